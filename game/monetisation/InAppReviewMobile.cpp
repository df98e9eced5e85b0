/*
 * Asks the store for a review request on the first frame and keeps it until Launch spends it. Both
 * answers pass through the ThreadDispatcher queue before they touch the component. A launch that
 * reports an error opens the store page in the browser service instead.
 */
#include "game/monetisation/InAppReviewMobile.h"

#include "engine/device/Application.h"
#include "engine/scene/World.h"
#include "engine/services/BrowserService.h"
#include "game/monetisation/AdSdkNames.h"
#include "game/monetisation/AdsLog.h"
#include "game/monetisation/GameServices.h"
#include "game/monetisation/SharedRef.h"
#include "game/monetisation/ThreadDispatcher.h"

namespace dd::game {

void InAppReviewMobile::OnFirstFrame() {
  ReviewService* review = GameServices::Get().review;
  if (!review) return;
  request_ = review->RequestReviewFlow(
      [self = SharedRef<InAppReviewMobile>(this)](const ReviewRequestResult& result) {
        // The component may be destroyed while the task waits, so self is looked up when it runs,
        // and result is copied into it.
        ThreadDispatcher::Enqueue([self, result] {
          InAppReviewMobile* me = self.get();
          if (!me) return;
          AdsLog::Info("InAppReview RequestError : {}", ToString(result.error));
          // After an error playReviewInfo stays empty, and Launch returns without opening
          // anything.
          if (result.error == ReviewError::NoError) me->playReviewInfo = result.info;
        });
      });
}

void InAppReviewMobile::Launch() {
  ReviewService* review = GameServices::Get().review;
  if (!review || !playReviewInfo) return;
  launch_ = review->LaunchReviewFlow(
      *playReviewInfo, [self = SharedRef<InAppReviewMobile>(this)](const ReviewError& error) {
        ThreadDispatcher::Enqueue([self, error] {
          InAppReviewMobile* me = self.get();
          if (!me) return;
          AdsLog::Info("InAppReview LaunchError : {}", ToString(error));
          // A request serves one launch, successful or not. None is prepared afterwards, so a
          // later Launch on this component does nothing.
          me->playReviewInfo.reset();
          if (error != ReviewError::NoError) RedirectStore(me->world());
        });
      });
}

std::string InAppReviewMobile::StorePage(const World& world) {
  const Application* app = world.GetSystem<Application>();
  std::string url(ad_sdk_names::kStorePagePrefix);
  // Without an Application system the default identifier from AppInfo completes the address.
  url += app ? app->identifier() : AppInfo{}.identifier;
  return url;
}

void InAppReviewMobile::RedirectStore(const World& world) {
  if (BrowserService* browser = GameServices::Get().browser) browser->OpenUrl(StorePage(world));
}

void InAppReviewMobile::OnDestroy() {
  request_.Cancel();
  launch_.Cancel();
}

}  // namespace dd::game
