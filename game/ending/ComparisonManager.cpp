/*
 * Scores the player, and the AI where there is one, against the level's reference in timed steps,
 * then declares a win or a loss. Init fetches the outfits and the reference, StartComparing
 * chooses the sequences, and each match raises a count, a percentage and the score text. The
 * player's sequence ends in CheckForScore, which starts the ending or FailureFlow; both schedule
 * CloseStep. Init has to run first, because the steps dereference what it stores.
 */
#include "game/ending/ComparisonManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/appearance/BodyManager.h"
#include "game/appearance/WearableManager.h"
#include "game/appearance/WearableManagerImproved.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/core/ReferenceManager.h"
#include "game/ending/EndingManager.h"
#include "game/feedback/SoundManager.h"
#include "game/interface/UIManager.h"
#include "game/runner/AiManager.h"
#include "game/runner/PlayerManager.h"
#include "game/runner/References.h"
#include "game/track/CartLine.h"

namespace dd::game {

namespace {

// Without a SoundManager the game goes on silently.
void PlaySound(SoundType type) {
  if (SoundManager::Instance) SoundManager::Instance->PlayOnShot(type, 1.0f);
}

// The effect's object is activated first, so an effect kept hidden in the scene becomes visible
// when it plays. An unassigned effect is skipped.
void ShowAndPlay(const Ref<ParticleSystem>& fx) {
  if (!fx) return;
  fx->gameObject().SetActive(true);
  fx->Play();
}

// Looked up again on each call, so it follows a level change. The GameManager, its Levels and the
// current level must all exist.
Level& CurrentLevel() { return *GameManager::Instance->Levels->CurrentLevel; }

// Interface elements lay themselves out against their anchors when first shown; doing that now
// keeps the position written here from being replaced then.
void PlaceLocally(SceneObject& element, const Vec3& position) {
  if (const RectTransform* rect = element.GetComponent<RectTransform>())
    (void)rect->anchoredPosition();
  element.transform().SetLocalPosition(position);
}

}  // namespace

void ComparisonManager::Fields(FieldVisitor& f) {
  f("ReferenceItems", ReferenceItems);
  f("ReferenceOutfit", ReferenceOutfit);
  f("ReferenceBodyColor", ReferenceBodyColor);
  f("player", player);
  f("ai", ai);
  f("PlayerPercentage", PlayerPercentage);
  f("AIPercentage", AIPercentage);
  f("PlayerPercentageText", PlayerPercentageText);
  f("AIPercentageText", AIPercentageText);
  f("PlayerScore", PlayerScore);
  f("AIScore", AIScore);
}

// The AI's manager is read even when the level has no AI, so it must be present there too.
void ComparisonManager::Init() {
  GameManager& gm = *GameManager::Instance;
  player = gm.Player->WearableManager;
  ai = gm.AI->Manager->WearableManager;
  const Level& level = CurrentLevel();
  ReferenceOutfit = level.ItemToWear;
  ReferenceBodyColor = level.BodyColor;
  ReferenceItems = level.ItemToCollect;
  SetupUI();
}

void ComparisonManager::SetupUI() {
  PlayerScore->SetActive(true);
  // Two scores sit 180 either side of the centre; a lone player's score takes the middle.
  if (CurrentLevel().HasAI) {
    AIScore->SetActive(true);
    PlaceLocally(*PlayerScore, {180, 330, 0});
    PlaceLocally(*AIScore, {-180, 330, 0});
  } else {
    AIScore->SetActive(false);
    PlaceLocally(*PlayerScore, {0, 330, 0});
  }
}

void ComparisonManager::StartComparing() {
  const Level& level = CurrentLevel();
  // Runs beside the player's sequence. On an outfit level both have the same steps, and the
  // player's verdict comes one wait after its last item, when the AI's last item has been scored
  // too.
  if (level.HasAI) StartSequence(CompareAI());
  // Item levels judge the cart's contents instead of the player's body and outfit.
  if (level.HasItems) {
    StartSequence(CompareItems());
    return;
  }
  if (gameObject().activeInHierarchy()) StartSequence(ComparePlayer());
}

// ---- the steps ------------------------------------------------------------------------------

Wait ComparisonManager::NextStep(double& mark) const {
  // The mark advances by a fixed step instead of restarting from the current time, so late frames
  // do not add up. With a one-second step and a mark of 10, resuming at 11.02 makes the next wait
  // 0.98 s.
  mark += waitForOneSecond.seconds;
  return Wait{static_cast<float>(mark - time().time)};
}

// Percentage of steps matched: 3 of 6 gives 50. `steps` must not be 0.
float ComparisonManager::StepScore(int scored, int steps) const {
  return static_cast<float>(scored) * 100.0f / static_cast<float>(steps);
}

bool ComparisonManager::IsMatching(const WearableManagerImproved& outfit,
                                   const ItemInfo& reference) {
  const Wearable* worn = outfit.Worn(reference.ItemCategory);
  if (!worn) return false;  // a category outside the five never matches
  if (worn->Info.ItemIndex != reference.ItemIndex) return false;
  // Paint recolours clothes freely; only the hair must also have the reference's colour.
  return reference.ItemCategory != WearableCategory::Hair ||
         worn->Info.ColorToApply == reference.ColorToApply;
}

void ComparisonManager::Score(bool IsAI) {
  // The extra step is the body check: five reference items make six steps, each worth about 16.7
  // percent.
  const int steps = static_cast<int>(ReferenceOutfit.size()) + 1;
  if (IsAI)
    AIPercentage = StepScore(++aiScored_, steps);
  else
    PlayerPercentage = StepScore(++playerScored_, steps);
  UpdateUI(IsAI);
}

// The body has no reference item, so a blank ItemInfo is passed and the last argument marks the
// call as the body's. A mismatch is still highlighted but adds no score.
void ComparisonManager::CompareBody(PlayerManager& runner, bool IsAI) {
  const bool match = runner.BodyManager->IsBodyNormal();
  if (match) Score(IsAI);
  runner.WearableManager->HightLightItem(ItemInfo{}, match, true);
}

void ComparisonManager::ComparePlayerBody() { CompareBody(*GameManager::Instance->Player, false); }

void ComparisonManager::CompareAIBody() { CompareBody(*GameManager::Instance->AI->Manager, true); }

// `runner` and `IsAI` must mean the same contestant: the outfit is chosen by `IsAI`, while the
// star effect comes from `runner`.
void ComparisonManager::CompareItem(PlayerManager& runner, const ItemInfo& reference, bool IsAI) {
  WearableManager& outfit = IsAI ? *ai : *player;
  const bool match = IsMatching(*outfit.ImprovedManager, reference);
  if (match) {
    Score(IsAI);
    ShowAndPlay(runner.StarFillFX);
  }
  outfit.HightLightItem(reference, match, false);
  // Alone on the stage, the reference doll in the interface shows the same verdict.
  if (!IsAI && !CurrentLevel().HasAI) {
    const Ref<ReferenceManager>& doll = GameManager::Instance->UI->_BuildReference;
    if (doll && doll->ActiveBody)
      doll->ActiveBody->wearableManager->HightLightItem(reference, match, false);
  }
}

Sequence ComparisonManager::ComparePlayer() {
  double mark = time().time;
  ComparePlayerBody();
  co_await NextStep(mark);
  // Indexed, not ranged: the list belongs to the component and a re-initialised level may
  // replace it while this sequence waits.
  for (std::size_t i = 0; i < ReferenceOutfit.size(); ++i) {
    const ItemInfo reference = ReferenceOutfit[i];
    CompareItem(*GameManager::Instance->Player, reference, false);
    co_await NextStep(mark);
  }
  // Reached after the wait that follows the last item, so its highlight and score are seen before
  // the verdict.
  CheckForScore();
}

// Takes the same steps as ComparePlayer but gives no verdict; CheckForScore reads AIPercentage
// when the player's sequence ends.
Sequence ComparisonManager::CompareAI() {
  double mark = time().time;
  CompareAIBody();
  co_await NextStep(mark);
  for (std::size_t i = 0; i < ReferenceOutfit.size(); ++i) {
    const ItemInfo reference = ReferenceOutfit[i];
    CompareItem(*GameManager::Instance->AI->Manager, reference, true);
    co_await NextStep(mark);
  }
}

Sequence ComparisonManager::CompareItems() {
  double mark = time().time;
  // There is no body step here, so the divisor is the plain item count. An empty list skips the
  // loop and never divides by it.
  const int steps = static_cast<int>(ReferenceItems.size());
  PlayerManager& runner = *GameManager::Instance->Player;
  if (!runner.Refs || !runner.Refs->Cart)
    LogWarn(
        "ComparisonManager: the player's model on item level '{}' has no Cart; nothing "
        "collected counts",
        CurrentLevel().gameObject().name);
  for (std::size_t i = 0; i < ReferenceItems.size(); ++i) {
    // A collected number that occurs twice counts twice.
    if (const CartLine* cart = runner.Refs ? runner.Refs->Cart.get() : nullptr) {
      for (const int collected : cart->CollectedItemsIndex) {
        if (collected != ReferenceItems[i]) continue;
        // Repeated items can pass 100: five hits on four references give 125, which ScoreText
        // shows as 100%. The stored percentage is not capped.
        PlayerPercentage = StepScore(++playerScored_, steps);
        UpdateUI(false);
        ShowAndPlay(runner.StarFillFX);
      }
    }
    co_await NextStep(mark);
  }
  CheckForScore();
}

// ---- the score display ----------------------------------------------------------------------

std::string ComparisonManager::ScoreText(float percentage) {
  // The lower bound makes a score of 0 show as 1%; rounding up makes 16.67 show as 17%.
  const float shown = std::ceil(std::clamp(percentage, 1.0f, 100.0f));
  return std::to_string(static_cast<int>(shown)) + "%";
}

void ComparisonManager::UpdateUI(bool IsAI) {
  if (!IsAI) PlaySound(SoundType::StarPoint);
  Ref<Text> text = IsAI ? AIPercentageText : PlayerPercentageText;
  // The text grows and shrinks back; it takes the new value at the end of each half.
  Tweens(world())
      .Scale(text->transform(), Vec3{1.5f, 1.5f, 1.5f}, 0.35f)
      .SetEase(Ease::InCirc)
      .SetLoops(2, LoopType::Yoyo)
      .SetLink(*this)
      .OnStepComplete([this, text, IsAI] {
        // The percentage is read when each half ends, not when the tween is made, so a point
        // scored meanwhile is shown. The text may be gone by then, hence the test.
        if (text) text->text = ScoreText(IsAI ? AIPercentage : PlayerPercentage);
      });
}

// ---- the verdict ----------------------------------------------------------------------------

void ComparisonManager::CheckForScore() {
  GameManager& gm = *GameManager::Instance;
  Level& level = CurrentLevel();
  PlayerManager& runner = *gm.Player;
  // A tie with the AI counts as a win, and a lone player wins by reaching PassingScore exactly.
  const bool won = level.HasAI ? PlayerPercentage >= AIPercentage
                               : PlayerPercentage >= static_cast<float>(level.PassingScore);
  if (won) {
    if (!level.HasAI) runner.SwitchAnimation(AnimationsName::Winner);
    EndingManager& ending = *level.Ending;
    // Started on the ending's own component, so CloseStep hiding this object does not cut it
    // short.
    ending.StartSequence(ending.EndingSequence());
    DelayedCall([this] { CloseStep(); }, kCloseDelay);
    return;
  }
  runner.SwitchAnimation(AnimationsName::Loser);
  if (level.HasAI) gm.AI->Manager->SwitchAnimation(AnimationsName::Winner);
  FailureFlow();
}

void ComparisonManager::FailureFlow() {
  PlayerManager& runner = *GameManager::Instance->Player;
  ShowAndPlay(runner.Tears_Left);
  ShowAndPlay(runner.Tears_Right);
  // The level-failed call is scheduled first so that it runs first: the close step hides this
  // object, which ends every sequence of this component still waiting.
  DelayedCall(
      [] {
        // The manager may be gone by the time the delay has passed.
        if (GameManager::Instance) GameManager::Instance->LevelFail();
      },
      kCloseDelay);
  PlaySound(SoundType::Fail);
  DelayedCall([this] { CloseStep(); }, kCloseDelay);
}

void ComparisonManager::CloseStep() {
  GameManager& gm = *GameManager::Instance;
  const Ref<ReferenceManager>& doll = gm.UI->_BuildReference;
  // Hides the doll's parent, which takes the doll and everything else under that parent with it. A
  // missing doll or parent is skipped.
  if (doll && doll->gameObject().parent()) doll->gameObject().parent()->SetActive(false);
  if (gm.JudgeCam)
    Tweens(world()).MoveLocalX(gm.JudgeCam->transform(), 0.0f, 0.75f).SetEase(Ease::Linear);
  // Kept last, since hiding this object ends whatever sequences of this component are still
  // waiting.
  gameObject().SetActive(false);
}

}  // namespace dd::game
