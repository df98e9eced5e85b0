#pragma once
// The store's own review sheet: a request is prepared on the first frame, and launching uses it
// up. When the sheet cannot be shown, the game's store page opens instead.
#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/services/ReviewService.h"
#include "engine/services/Subscription.h"

namespace dd::game {

class InAppReviewMobile : public Component {
  DD_COMPONENT(InAppReviewMobile)
 public:
  void OnFirstFrame() override;
  void OnDestroy() override;
  // The launch sequence: nothing without a prepared request.
  void Launch();
  [[nodiscard]] bool HasPreparedRequest() const { return playReviewInfo.has_value(); }

  // The store's product page of this application.
  [[nodiscard]] static std::string StorePage(const World& world);
  static void RedirectStore(const World& world);

 private:
  std::optional<ReviewInfo> playReviewInfo;
  CallHandle request_;
  CallHandle launch_;
};

}  // namespace dd::game
