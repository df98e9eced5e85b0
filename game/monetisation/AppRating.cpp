/*
 * Runs the in-app review in two stages, each a sequence: preparing a request, then launching it
 * when the player asks to rate. Service callbacks go through the dispatcher and fill an optional
 * that the waiting sequence polls. When a launch or a forced preparation fails, the store page
 * opens instead.
 */
#include "game/monetisation/AppRating.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/monetisation/AdsLog.h"
#include "game/monetisation/GameServices.h"
#include "game/monetisation/InAppReviewMobile.h"
#include "game/monetisation/SharedRef.h"
#include "game/monetisation/ThreadDispatcher.h"

namespace dd::game {

void AppRating::OnFirstFrame() {
  if (instance && instance != this) {
    world().Destroy(&gameObject());
    return;
  }
  instance = this;
  if (!gameObject().parent()) world().KeepAcrossLoads(&gameObject());
  StartPreparation(false);
}

void AppRating::OnDestroy() {
  request_.Cancel();
  launch_.Cancel();
  // A duplicate destroyed on its first frame must not clear the pointer to the surviving instance.
  if (instance == this) instance = nullptr;
}

void AppRating::Init() { StartPreparation(false); }

// With force set, a failed preparation opens the store page; the early preparation at start-up
// fails silently.
void AppRating::StartPreparation(bool force) {
  if (IsSequenceRunning(preparation_)) StopSequence(preparation_);
  request_.Cancel();
  preparation_ = StartSequence(InitReview(force));
}

Sequence AppRating::InitReview(bool force) {
  ReviewService* review = GameServices::Get().review;
  if (!review) {
    if (force) DirectlyOpen();
    co_return;
  }
  const std::uint32_t attempt = ++prepareAttempt_;
  // Cleared before the request, or the wait below would end at once on an earlier result.
  prepared_.reset();
  request_ = review->RequestReviewFlow(
      [self = SharedRef<AppRating>(this), attempt](const ReviewRequestResult& result) {
        // The result is copied because the action runs later. An answer from attempt 1 arriving
        // after attempt 2 began is dropped by the number check, and one arriving after destruction
        // by the null check.
        ThreadDispatcher::Enqueue([self, attempt, result] {
          AppRating* me = self.get();
          if (me && me->prepareAttempt_ == attempt) me->prepared_ = result;
        });
      });
  co_await WaitUntil{[this] { return prepared_.has_value(); }};
  if (prepared_->error == ReviewError::NoError) {
    AdsLog::Info("Review Initialized");
    _playReviewInfo = prepared_->info;
  } else if (force) {
    DirectlyOpen();
  }
}

void AppRating::RateAndReview() {
  // A second tap while the sheet is on its way would launch a used request and open the store
  // page on top of the sheet.
  if (reviewing_) return;
  reviewing_ = true;
  StartSequence(Review());
}

Sequence AppRating::Review() {
  if (!_playReviewInfo) {
    StartPreparation(true);
    // Waits for the sequence to end, not for a result, so it also finishes when there is no review
    // service.
    co_await WaitUntil{[this] { return !IsSequenceRunning(preparation_); }};
    // A preparation that failed has opened the store page already; once is enough.
    if (!_playReviewInfo) {
      reviewing_ = false;
      co_return;
    }
  }
  ReviewService* review = GameServices::Get().review;
  AdsLog::Info("Launching Review");
  launched_.reset();
  const std::uint32_t attempt = ++launchAttempt_;
  launch_ = review->LaunchReviewFlow(
      *_playReviewInfo, [self = SharedRef<AppRating>(this), attempt](const ReviewError& error) {
        ThreadDispatcher::Enqueue([self, attempt, error] {
          AppRating* me = self.get();
          if (me && me->launchAttempt_ == attempt) me->launched_ = error;
        });
      });
  co_await WaitUntil{[this] { return launched_.has_value(); }};
  // The request is spent whatever the outcome, so the next call prepares a new one.
  _playReviewInfo.reset();
  reviewing_ = false;
  if (*launched_ != ReviewError::NoError) DirectlyOpen();
}

void AppRating::DirectlyOpen() { InAppReviewMobile::RedirectStore(world()); }

}  // namespace dd::game
