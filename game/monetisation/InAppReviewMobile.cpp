#include "game/monetisation/InAppReviewMobile.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/services/BrowserService.h"
#include "game/monetisation/GameServices.h"
#include "game/monetisation/MonetizationLogger.h"
#include "game/monetisation/ThreadDispatcher.h"

namespace dd::game {

void InAppReviewMobile::OnMainThread(std::function<void()> work) {
  ThreadDispatcher::Enqueue([alive = alive_, work = std::move(work)] {
    if (*alive) work();
  });
}

void InAppReviewMobile::OnFirstFrame() {
  ReviewService* review = GameServices::Get().review;
  if (!review) return;
  request_ = review->RequestReviewFlow([this](const ReviewRequestResult& result) {
    OnMainThread([this, result] {
      LogInfo("InAppReview RequestError : {}", ToString(result.error));
      if (result.error == ReviewError::NoError) playReviewInfo = result.info;
    });
  });
}

void InAppReviewMobile::Launch() {
  ReviewService* review = GameServices::Get().review;
  if (!review || !playReviewInfo) return;
  const ReviewInfo info = *playReviewInfo;
  launch_ = review->LaunchReviewFlow(info, [this](const ReviewError& error) {
    OnMainThread([this, error] {
      LogInfo("InAppReview LaunchError : {}", ToString(error));
      playReviewInfo.reset();
      if (error != ReviewError::NoError) RedirectStore();
    });
  });
}

void InAppReviewMobile::RedirectStore() {
  if (BrowserService* browser = GameServices::Get().browser) browser->OpenUrl(kStorePage);
}

void InAppReviewMobile::OnDestroy() {
  request_.Cancel();
  launch_.Cancel();
  *alive_ = false;
}

}  // namespace dd::game
