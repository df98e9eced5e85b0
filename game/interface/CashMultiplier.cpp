#include "game/interface/CashMultiplier.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/GameData.h"
#include "game/feedback/SoundManager.h"
#include "game/interface/CoinsGenerator.h"
#include "game/monetisation/AdLoadingPanel.h"
#include "game/monetisation/AdsManager.h"

namespace dd::game {

void CashMultiplier::Fields(FieldVisitor& f) {
  f("Arrow", Arrow);
  f("MaxValue", MaxValue);
  f("Duration", Duration);
  f("MultiplierValue", MultiplierValue);
  f("WonCash", WonCash);
  f("MultiplierButton", MultiplierButton);
  f("NoThanksButton", NoThanksButton);
  f("WonCashText", WonCashText);
  f("MultiplierCashText", MultiplierCashText);
  f("CoinsGen", CoinsGen);
  f("btn", btn);
}

void CashMultiplier::Init() {
  ArrowAnimation();
  ButtonsTransitions();
  WonCashText->text = std::to_string(GameData::Temp_Coins);
}

void CashMultiplier::ArrowAnimation() {
  TweenSystem& tweens = Tweens(world());
  Transform& arrow = Arrow->transform();
  tweens.RotateLocal(arrow, {0, 0, MaxValue}, Duration * 0.5f)
      .SetEase(Ease::InSine)
      .OnUpdate([this] { CheckForMultiplier(); })
      .SetLink(*this);
  // Made at the same moment; its delay lets the first one end before it takes over, so from
  // then on the arrow swings from +MaxValue to -MaxValue and back for good.
  tweens.RotateLocal(arrow, {0, 0, -MaxValue}, Duration)
      .SetEase(Ease::InOutSine)
      .SetLoops(-1, LoopType::Yoyo)
      .OnUpdate([this] { CheckForMultiplier(); })
      .SetDelay(Duration * 0.5f)
      .SetLink(*this);
}

int CashMultiplier::MultiplierFor(float z, int current) {
  if (z > 19.5f && z <= 30.0f) return 2;
  if (z > 6.5f && z <= 19.5f) return 3;
  if ((z >= 0.0f && z <= 6.5f) || (z >= 354.0f && z <= 360.0f)) return 5;
  if (z > 340.5f && z < 354.0f) return 3;
  if (z > 330.0f && z <= 340.5f) return 2;
  return current;
}

std::int64_t CashMultiplier::Multiplied(int multiplier) {
  return static_cast<std::int64_t>(multiplier) * GameData::Temp_Coins;
}

void CashMultiplier::CheckForMultiplier() {
  MultiplierValue = MultiplierFor(Arrow->transform().localEulerAngles().z, MultiplierValue);
  // Runs every frame of the swing: the text is written only when the amount changes.
  const std::int64_t amount = Multiplied(MultiplierValue);
  if (amount == shownAmount_) return;
  shownAmount_ = amount;
  MultiplierCashText->text = std::to_string(amount);
}

void CashMultiplier::ButtonsTransitions() {
  const Vec3 zero{0, 0, 0};
  NoThanksButton->transform().SetLocalScale(zero);
  MultiplierButton->transform().SetLocalScale(zero);
  WonCash->transform().SetLocalScale(zero);
  transform().SetLocalScale(zero);
  NoThanksButton->SetActive(false);

  TweenSystem& tweens = Tweens(world());
  Transform& claim = MultiplierButton->transform();
  tweens.NewSequence()
      .Append(tweens.Scale(WonCash->transform(), 1.0f, 0.5f).SetEase(Ease::OutBack))
      .Append(tweens.Scale(transform(), 1.0f, 0.5f).SetEase(Ease::OutBack))
      .Append(tweens.Scale(claim, 1.0f, 0.75f).SetEase(Ease::OutBack))
      .OnComplete([this] {
        Tweens(world())
            .Scale(MultiplierButton->transform(), 1.1f, 1.0f)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Yoyo);
      })
      .SetTarget(gameObject())
      .SetLink(*this);
  // The decline button stays hidden, and so unpressable, for the first seconds.
  tweens.Scale(NoThanksButton->transform(), 1.0f, 0.5f)
      .SetEase(Ease::OutBack)
      .SetDelay(kNoThanksDelay)
      .OnStart([this] { NoThanksButton->SetActive(true); })
      .SetLink(*this);
}

void CashMultiplier::BUTTON_MultipliedCash() {
  PlayButtonClick();
  if (BurstStarted()) return;
  // With an advert to show the arrow stops here: the multiplier stays as it reads now.
  if (AdsManager::Instance && AdsManager::Instance->HasRewarded())
    Tweens(world()).KillTweensOf(Arrow->transform());
  Ref<CashMultiplier> self(this);
  AdLoadingPanel::Instance->ShowRewarded(
      [self] {
        if (self) self->OnRewarded();
      },
      "Multiplier_Reward");
}

void CashMultiplier::OnRewarded() {
  if (burst_ == Burst::Claim) return;
  const bool declining = burst_ == Burst::Decline;
  burst_ = Burst::Claim;
  LockButtons();
  // A reward that arrives after the decline burst began (the advert was asked for just before)
  // still pays: the running burst ends in the payout instead of the plain continuation.
  if (!declining) {
    CoinsGen->transform().SetPosition(MultiplierButton->transform().position());
    CoinsGen->Generate(nullptr, 10);
  }
  CoinsGen->OnComplete = [self = Ref<CashMultiplier>(this)] {
    if (self) self->Payout();
  };
}

void CashMultiplier::Payout() {
  // The level's cash (already counted during the run) is replaced by its multiple, in one step:
  // stored cash below the level's (some spent on customisation) must not first be cut off at 0.
  const std::int64_t paid = static_cast<std::int64_t>(GameData::Coins()) - GameData::Temp_Coins +
                            Multiplied(MultiplierValue);
  GameData::SetCoins(static_cast<std::int32_t>(
      std::clamp<std::int64_t>(paid, 0, std::numeric_limits<std::int32_t>::max())));
  // The claim always continues in the main scene, never in the idle scene.
  SceneLoader& scenes = world().scenes();
  scenes.LoadScene(scenes.activeSceneIndex());
}

void CashMultiplier::BUTTON_NoThanks() {
  PlayButtonClick();
  if (BurstStarted()) return;
  burst_ = Burst::Decline;
  CoinsGen->transform().SetPosition(WonCash->transform().position());
  CoinsGen->Generate(nullptr, 5);
  LockButtons();
  // The picked-up cash was already added during the run: nothing to pay here.
  CoinsGen->OnComplete = [self = Ref<CashMultiplier>(this)] {
    if (self) self->LoadScene();
  };
}

void CashMultiplier::LockButtons() {
  for (const Ref<SceneObject>& obj : {MultiplierButton, NoThanksButton}) {
    btn = obj->GetComponent<Button>();
    if (btn) btn->interactable = false;
  }
}

void CashMultiplier::LoadScene() {
  SceneLoader& scenes = world().scenes();
  const int visible = GameData::VisibleLevelId();
  if (visible < 6 || visible % 3 != 0) {
    scenes.LoadScene(scenes.activeSceneIndex());
    return;
  }
  GameData::SendIdleEvents = true;
  scenes.LoadScene(scenes.activeSceneIndex() + 1);
}

}  // namespace dd::game
