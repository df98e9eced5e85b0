/*
 * Takes a star rating and submits it once, sharing the stored rated flag with InAppReviewManager.
 * Rate stores the count and either reveals the submit button or submits directly.
 * OnSubmitFakeRating sets the flag, brings up the thanks popup or closes the panel, reports the
 * count and may ask the manager for the store sheet.
 */
#include "game/monetisation/FakeReviewPanel.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "game/monetisation/AdsManager.h"
#include "game/monetisation/AnalyticsManager.h"
#include "game/monetisation/InAppReviewManager.h"

namespace dd::game {

namespace {
// Null when the advert layer has no instance or no review manager; callers must check.
InAppReviewManager* Manager() {
  return AdsManager::Instance ? AdsManager::Instance->InAppReview.get() : nullptr;
}
}  // namespace

bool FakeReviewPanel::HasRated() { return InAppReviewManager::HasRated(); }

void FakeReviewPanel::Fields(FieldVisitor& f) {
  f("RatingPopup", RatingPopup);
  f("Stars", Stars);
  f("ThanksPopup", ThanksPopup);
  f("SubmitBtn", SubmitBtn);
  f("StarButtons", StarButtons);
  f("StarsCount", StarsCount);
}

void FakeReviewPanel::OnFirstFrame() {
  StarsCount = 0;
  for (std::size_t i = 0; i < StarButtons.size(); ++i) {
    if (!StarButtons[i]) {
      LogWarn("FakeReviewPanel '{}': StarButtons.{} is not set", gameObject().Path(), i);
      continue;
    }
    StarButtons[i]->AddListener(
        [self = Ref<FakeReviewPanel>(this), count = static_cast<int>(i) + 1] {
          if (self) self->Rate(count);
        });
  }
  if (SubmitBtn) {
    SubmitBtn->gameObject().SetActive(false);
    SubmitBtn->AddListener([self = Ref<FakeReviewPanel>(this)] {
      if (self) self->OnSubmitFakeRating();
    });
  }
}

void FakeReviewPanel::Rate(int count) {
  StarsCount = count;
  for (std::size_t i = 0; i < Stars.size(); ++i)
    if (Stars[i]) Stars[i]->SetActive(static_cast<int>(i) < count);
  if (SubmitBtn)
    SubmitBtn->gameObject().SetActive(true);
  else
    OnSubmitFakeRating();
}

void FakeReviewPanel::OnSubmitFakeRating() {
  // Without a submit button each star tap lands here, so this check lets only the first one be
  // reported.
  if (HasRated()) return;
  InAppReviewManager::SetHasRated(true);
  // With a thanks popup the panel object stays up and only its contents are swapped after the
  // delay; without one the whole panel goes.
  if (ThanksPopup)
    DelayedCall([this] { DelayResponse(); }, kThanksDelay);
  else
    ReviewPanel_Hide();
  AnalyticsManager::ReportCustomEvent(AnalyticsType::Monetization,
                                      {"Rating", std::to_string(StarsCount)});
  // A count of 4 passes and 3 does not. LaunchReview still does nothing if the manager has no
  // store review component.
  if (StarsCount > 3)
    if (InAppReviewManager* manager = Manager()) manager->LaunchReview();
}

void FakeReviewPanel::DelayResponse() {
  if (RatingPopup) RatingPopup->SetActive(false);
  if (ThanksPopup) ThanksPopup->SetActive(true);
}

void FakeReviewPanel::ReviewPanel_Hide() {
  InAppReviewManager* manager = Manager();
  // A panel the manager created is removed through the manager, so that its Panel reference is
  // cleared too; one placed any other way destroys its own object.
  if (manager && manager->Panel.get() == &gameObject())
    manager->HidePanel();
  else
    world().Destroy(&gameObject());
}

}  // namespace dd::game
