/*
 * Wires the star and submit buttons of the rating popup. A star tap stores the count, lights the
 * stars and reveals submit; submitting records the rating, closes the popup and may call on
 * AppRating. The static instance points to the newest component created, and the stored rated flag
 * stops ShowFakeRatingPanel from opening the popup again.
 */
#include "game/monetisation/FakeRating.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "game/core/GameData.h"
#include "game/monetisation/AdsLog.h"
#include "game/monetisation/AnalyticsManager.h"
#include "game/monetisation/AppRating.h"

namespace dd::game {

namespace {
constexpr std::string_view kRating = "Rating";
}

bool FakeRating::onetime() { return GameData::IsRated() == 1; }

void FakeRating::Fields(FieldVisitor& f) {
  f("Popup", Popup);
  f("stars", stars);
  f("Submit", Submit);
  f("starButtons", starButtons);
  f("StarsCount", StarsCount);
}

void FakeRating::OnCreate() {
  // The newcomer wins: an older instance is destroyed and its place taken.
  if (instance && instance != this) world().Destroy(instance);
  instance = this;
  if (!gameObject().parent()) world().KeepAcrossLoads(&gameObject());
}

void FakeRating::OnDestroy() {
  // A replaced instance may be destroyed after the new one has registered, and must not clear the
  // newcomer's pointer.
  if (instance == this) instance = nullptr;
}

void FakeRating::OnFirstFrame() {
  StarsCount = 0;
  for (std::size_t i = 0; i < starButtons.size(); ++i) {
    if (!starButtons[i]) {
      LogWarn("FakeRating '{}': starButtons.{} is not set", gameObject().Path(), i);
      // An unset slot still counts: with starButtons.1 missing, the button at index 2 still rates
      // 3.
      continue;
    }
    starButtons[i]->AddListener([self = Ref<FakeRating>(this), count = static_cast<int>(i) + 1] {
      if (self) self->Rate(count);
    });
  }
  Submit->gameObject().SetActive(false);
  Submit->AddListener([self = Ref<FakeRating>(this)] {
    if (self) self->OnSubmitFakeRating();
  });
}

void FakeRating::Rate(int count) {
  StarsCount = count;
  // A count of 3 lights stars 0, 1 and 2 and turns the rest off, so a lower second choice also
  // shows correctly.
  for (std::size_t i = 0; i < stars.size(); ++i)
    if (stars[i]) stars[i]->SetActive(static_cast<int>(i) < count);
  Submit->gameObject().SetActive(true);
}

void FakeRating::OnSubmitFakeRating() {
  GameData::SetIsRated(1);
  AnalyticsManager::ReportCustomEvent(AnalyticsType::Extras, {"Rate", std::to_string(StarsCount)});
  GameData::WriteInt(kRating, StarsCount);
  Popup->SetActive(false);
  if (GameData::ReadInt(kRating, 0) > 3) {
    AdsLog::Error("Rate Original");
    if (AppRating::instance) AppRating::instance->RateAndReview();
  }
}

void FakeRating::ShowFakeRatingPanel() {
  if (!onetime()) Popup->SetActive(true);
}

}  // namespace dd::game
