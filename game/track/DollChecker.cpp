#include "game/track/DollChecker.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/appearance/BodyManager.h"
#include "game/appearance/Wearable.h"
#include "game/appearance/WearableManager.h"
#include "game/appearance/WearableManagerImproved.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/interface/DollFixOffer.h"
#include "game/interface/UIManager.h"
#include "game/monetisation/AdLoadingPanel.h"
#include "game/runner/PlayerManager.h"
#include "game/track/TrackContact.h"

namespace dd::game {

namespace {

const Level& CurrentLevel() { return *GameManager::Instance->Levels->CurrentLevel; }

void RequestFinishInterstitial() {
  if (AdLoadingPanel::Instance)
    AdLoadingPanel::Instance->ShowInterstitial(DollChecker::kPlacement, nullptr);
}

}  // namespace

void DollChecker::Fields(FieldVisitor& f) {
  f("IsDollApproved", IsDollApproved);
  f("player", player);
  f("isMatched", isMatched);
  f("ReferenceOutfit", ReferenceOutfit);
}

void DollChecker::OnTriggerBegin(Collider& other) {
  if (!IsPlayer(other)) return;
  if (PlayerManager* runner = GamePlayer()) Check(*runner);
}

void DollChecker::Check(PlayerManager& runner) {
  if (runner.SurfingBoard) runner.SurfingBoard->SetActive(false);
  player = runner.WearableManager->ImprovedManager;
  const Level& level = CurrentLevel();
  ReferenceOutfit = level.ItemToWear;

  // Collected items are judged at the stage, not here: every item-level doll goes on.
  if (level.HasItems) {
    Approve();
    RequestFinishInterstitial();
    return;
  }

  const std::string bodyProblem = BodyProblem(runner);
  if (!bodyProblem.empty()) SetOfferTitle(bodyProblem);
  isMatched = OutfitMatches(!bodyProblem.empty()) && bodyProblem.empty();

  if (!isMatched) {
    DollFixOffer& offer = *GameManager::Instance->UI->DollFixOfferPanel;
    offer.FixAllDoll = true;
    offer.gameObject().SetActive(true);
    return;
  }
  Approve();
  if (GameData::VisibleLevelId() != 1) RequestFinishInterstitial();
}

std::string DollChecker::BodyProblem(PlayerManager& runner) {
  BodyManager& body = *runner.BodyManager;
  if (GameData::ReadInt(BodyManager::FireKey(body.CharacterType), 0) == 1) return "Remove Fire?";
  if (GameData::ReadInt(BodyManager::ToiletPaperKey(body.CharacterType), 0) == 1)
    return "Remove Toilet Paper?";
  if (GameData::Store().HasKey(PlayerManager::SmellyKey(CurrentLevel().LevelPlayerType)))
    return "Smelly!";
  if (!body.IsBodyNormal()) return "Not Matching!";
  // The white-skin test turns away every doll of a level whose reference skin is tinted, even one
  // that took the right colour gate; there IsBodyNormal has already compared the skin with the
  // reference.
  if (CurrentLevel().BodyColor == Color::White() && !body.IsBodyColorNormal())
    return "Not Matching!";
  return {};
}

bool DollChecker::OutfitMatches(bool firstOnly) const {
  for (const ItemInfo& wanted : ReferenceOutfit) {
    if (const Wearable* worn = player->Worn(wanted.ItemCategory)) {
      if (worn->Info.ItemIndex != wanted.ItemIndex ||
          !(worn->Info.ColorToApply == wanted.ColorToApply)) {
        SetOfferTitle("Not Matching!");
        return false;
      }
    }
    // With the body already failing, the title names the first reference item at most.
    if (firstOnly) break;
  }
  return true;
}

void DollChecker::SetOfferTitle(const std::string& title) {
  GameManager::Instance->UI->DollFixOfferPanel->PopupTitleText->text = title;
}

void DollChecker::Approve() {
  IsDollApproved = true;
  // Run once: a second approval (the offer after the checker) must not restart the ending.
  if (std::function<void()> resume = std::move(OnApprove)) {
    OnApprove = nullptr;
    resume();
  }
  gameObject().SetActive(false);
}

}  // namespace dd::game
