#include "game/idle/UnlockObject.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/content/ComponentValidators.h"
#include "engine/content/InvokeHandlers.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameConstants.h"
#include "game/core/GameData.h"
#include "game/idle/IdleManager.h"
#include "game/monetisation/AdsManager.h"

namespace dd::game {

namespace {

constexpr int kDefaultCost = 100;
constexpr float kDefaultDuration = 5.0f;
// A whole coin is due once the carried amount is within this of it: sums of frame times
// rounded to floats must not hold the last coin back by a frame.
constexpr double kCoinTolerance = 1e-6;

bool IsPlayer(const Collider& c) { return c.gameObject().tag == GameConstants::Tag_Player; }

}  // namespace

void UnlockObject::Fields(FieldVisitor& f) {
  f("progressImage", progressImage);
  f("ObjectParent", ObjectParent);
  f("objectsToEnable", objectsToEnable);
  f("useCashToUnlock", useCashToUnlock);
  f("unlockCost", unlockCost);
  f("cashText", cashText);
  f("deductionDuration", deductionDuration);
  f("stopTimeThreshold", stopTimeThreshold);
  f("isFilling", isFilling);
  f("stopTime", stopTime);
  f("tempCost", tempCost);
  f("OnUnlock", OnUnlock);
}

void UnlockObject::MakeKeys() {
  unlockedKey_ = gameObject().name + kUnlockedSuffix;
  remainingKey_ = gameObject().name + kRemainingSuffix;
}

void UnlockObject::OnFirstFrame() {
  MakeKeys();
  if (unlockCost <= 0) {
    LogWarn("unlock zone '{}': UnlockObject.unlockCost is {}; using {}", gameObject().Path(),
            unlockCost, kDefaultCost);
    unlockCost = kDefaultCost;
  }
  if (!(deductionDuration > 0.0f)) {
    LogWarn("unlock zone '{}': UnlockObject.deductionDuration is {}; using {}", gameObject().Path(),
            deductionDuration, kDefaultDuration);
    deductionDuration = kDefaultDuration;
  }
  progressImage->SetFillAmount(0.0f);
  KeyValueStore& store = GameData::Store();
  if (store.HasKey(unlockedKey_)) {
    EnableAndScaleObjects();
    return;
  }
  if (store.HasKey(remainingKey_)) {
    tempCost = StoredRemaining();
    ShowProgress();
  } else {
    tempCost = unlockCost;
  }
  cashText->text = useCashToUnlock ? std::to_string(tempCost) : "AD";
}

int UnlockObject::StoredRemaining() const {
  const int stored = GameData::ReadInt(remainingKey_, unlockCost);
  if (stored >= 0 && stored <= unlockCost) return stored;
  // A price raised or lowered in a release, or a damaged store: never ask more than the price.
  const int clamped = std::clamp(stored, 0, unlockCost);
  LogWarn("stored setting '{}' holds {}, outside 0..{} (the zone's price); using {}", remainingKey_,
          stored, unlockCost, clamped);
  return clamped;
}

void UnlockObject::ShowProgress() {
  progressImage->SetFillAmount(1.0f -
                               static_cast<float>(tempCost) / static_cast<float>(unlockCost));
}

void UnlockObject::OnTriggerInside(Collider& other) {
  if (!IsPlayer(other)) return;
  if (!useCashToUnlock && !(AdsManager::Instance && AdsManager::Instance->HasRewarded())) return;
  if (!rb_) rb_ = other.attachedRigidbody();
  if (!rb_) return;
  if (glm::length(rb_->velocity()) < kStillSpeed) {
    stopTime += time().fixedDeltaTime;
    if (stopTime >= stopTimeThreshold && !isFilling) {
      isFilling = true;
      StartUnlocking();
    }
  } else {
    stopTime = 0.0f;
  }
}

void UnlockObject::OnTriggerEnd(Collider& other) {
  if (!IsPlayer(other)) return;
  rb_.Reset();
  stopTime = 0.0f;
  isFilling = false;
  if (!useCashToUnlock) {
    TweenSystem& tweens = Tweens(world());
    tweens.KillTweensOf(*progressImage);
    tweens.To(*progressImage, &Image::fillAmount, &Image::SetFillAmount, 0.0f, kAdvertFallBackTime)
        .SetEase(Ease::Linear);
  }
  // What was paid is stored already; the next stay resumes from it.
  if (deductionCoroutine_.IsSet()) {
    StopSequence(deductionCoroutine_);
    deductionCoroutine_ = {};
  }
}

void UnlockObject::StartUnlocking() {
  if (!useCashToUnlock) {
    StartAdvertFill();
    return;
  }
  if (GameData::Coins() > 0)
    deductionCoroutine_ = StartSequence(DeductCashOverTime(deductionDuration));
}

bool UnlockObject::IsDraining() const {
  return deductionCoroutine_.IsSet() && IsSequenceRunning(deductionCoroutine_);
}

// Drains the price over `duration` seconds at any frame rate, whole coins at a time. Each frame
// owes rate x frame time; the fraction not yet taken carries to the next frame (a price of 100
// over 5 s owes a third of a coin a frame at 60 frames per second), and no frame takes more
// than the price still to pay. The pass that runs as the drain starts owes nothing yet.
Sequence UnlockObject::DeductCashOverTime(float duration) {
  const double rate = static_cast<double>(unlockCost) / static_cast<double>(duration);
  double owed = 0.0;
  bool started = false;
  while (true) {
    if (tempCost <= 0) {
      GameData::Store().SetInt(unlockedKey_, 1);
      EnableAndScaleObjects();
      co_return;
    }
    const int coins = GameData::Coins();
    if (coins <= 0) co_return;  // the zone stays partly paid
    if (started) owed += rate * static_cast<double>(time().deltaTime);
    started = true;
    const double due = std::floor(owed + kCoinTolerance);
    const int amount = static_cast<int>(
        std::min({due, static_cast<double>(coins), static_cast<double>(tempCost)}));
    owed -= amount;
    GameData::SetCoins(coins - amount);
    tempCost -= amount;
    if (IdleManager::Instance) IdleManager::Instance->UpdateCoins();
    cashText->text = std::to_string(tempCost);
    ShowProgress();
    GameData::Store().SetInt(remainingKey_, tempCost);
    co_await NextFrame{};
  }
}

void UnlockObject::StartAdvertFill() {
  TweenSystem& tweens = Tweens(world());
  tweens.KillTweensOf(*progressImage);
  progressImage->SetFillAmount(0.0f);
  Ref<UnlockObject> self(this);
  tweens.To(*progressImage, &Image::fillAmount, &Image::SetFillAmount, 1.0f, kAdvertFillTime)
      .OnComplete([self] {
        if (self) self->ShowAdvert();
      });
}

void UnlockObject::ShowAdvert() {
  if (!AdsManager::Instance) return;
  // The reward may arrive after the scene was left: the stored key still unlocks the zone at the
  // next visit.
  Ref<UnlockObject> self(this);
  AdsManager::Instance->ShowRewarded(
      [self, key = unlockedKey_] {
        GameData::Store().SetInt(key, 1);
        if (self) self->EnableAndScaleObjects();
      },
      unlockedKey_);
}

void UnlockObject::EnableAndScaleObjects() {
  ObjectParent->SetActive(true);
  TweenSystem& tweens = Tweens(world());
  for (const Ref<SceneObject>& obj : objectsToEnable) {
    if (!obj) continue;
    obj->SetActive(true);
    Transform& t = obj->transform();
    const Vec3 authored = t.localScale();
    t.SetLocalScale(Vec3(0.0f));
    tweens.Scale(t, authored, kScaleInTime).SetEase(Ease::OutBack);
  }
  if (!OnUnlock.empty()) InvokeHandlers(world(), OnUnlock);
  gameObject().SetActive(false);
}

void UnlockObject::Validate(Component& component, ValidatorReport& report) {
  auto& zone = static_cast<UnlockObject&>(component);
  if (zone.useCashToUnlock && zone.unlockCost <= 0)
    report.Error("unlockCost",
                 "a cash zone needs a price above 0, got " + std::to_string(zone.unlockCost));
  if (zone.useCashToUnlock && !(zone.deductionDuration > 0.0f))
    report.Error("deductionDuration", "must be above 0 seconds");
  // The stored progress is keyed by the object's name alone: a second zone of that name would
  // share it. The first zone of a name is the one kept; each later one is reported.
  std::vector<UnlockObject*> zones;
  component.world().FindObjectsOfType<UnlockObject>(zones, true);
  for (UnlockObject* other : zones) {
    if (other == &zone) break;
    if (other->gameObject().name == zone.gameObject().name) {
      report.Error("", "another unlock zone is named '" + zone.gameObject().name + "' (" +
                           other->gameObject().Path() +
                           "); zones keep their progress under their name, so each needs its own");
      break;
    }
  }
}

}  // namespace dd::game
