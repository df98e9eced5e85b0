#pragma once
// The store review behind the main menu's rate button. A review request is prepared ahead; the
// button launches the store's review sheet with it, and when the sheet cannot be shown the
// game's store page opens instead. The first instance serves the whole run.
#include <cstdint>
#include <optional>

#include "engine/scene/Component.h"
#include "engine/services/ReviewService.h"
#include "engine/services/Subscription.h"

namespace dd::game {

class AppRating : public Component {
  DD_COMPONENT(AppRating)
 public:
  static inline AppRating* instance = nullptr;

  void OnFirstFrame() override;
  void OnDestroy() override;

  // Prepares a review request anew.
  void Init();
  // Launches the store's review sheet, preparing a request first when none is ready.
  void RateAndReview();
  // Opens the game's store page.
  void DirectlyOpen();

  [[nodiscard]] bool HasPreparedRequest() const { return _playReviewInfo.has_value(); }

 private:
  Sequence InitReview(bool force);
  Sequence Review();
  void StartPreparation(bool force);

  std::optional<ReviewInfo> _playReviewInfo;
  SequenceHandle preparation_{};
  // Each preparation and launch answers to its own number; a stopped one's answer is ignored.
  std::uint32_t prepareAttempt_ = 0;
  std::uint32_t launchAttempt_ = 0;
  std::optional<ReviewRequestResult> prepared_;
  std::optional<ReviewError> launched_;
  CallHandle request_, launch_;
  bool reviewing_ = false;
};

}  // namespace dd::game
