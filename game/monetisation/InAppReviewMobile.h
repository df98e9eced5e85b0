#pragma once
// The store's own review sheet: a request is prepared on the first frame, and launching uses it
// up. When the sheet cannot be shown, the game's store page opens instead.
#include <optional>

#include "engine/scene/Component.h"
#include "engine/services/ReviewService.h"
#include "engine/services/Subscription.h"

namespace dd::game {

class InAppReviewMobile : public Component {
  DD_COMPONENT(InAppReviewMobile)
 public:
  static constexpr const char* kStorePage =
      "https://play.google.com/store/apps/details?id=com.dolldash.game";

  void OnFirstFrame() override;
  void OnDestroy() override;
  // The launch sequence: nothing without a prepared request.
  void Launch();
  [[nodiscard]] bool HasPreparedRequest() const { return playReviewInfo.has_value(); }

  static void RedirectStore();

 private:
  void OnMainThread(std::function<void()> work);

  std::optional<ReviewInfo> playReviewInfo;
  CallHandle request_;
  CallHandle launch_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace dd::game
