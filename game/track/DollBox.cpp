/*
 * Runs the packing of the doll as a chain of tweens and callbacks, and swaps the box's skin.
 * PackDoll starts the shrink and the door closing side by side; the doors' callback leads to
 * AfterDoorsClosed, which straightens the dolls, starts the half turn and switches on the hearts
 * and logo. SetSkin works apart from that chain: it compares the stored skin number with
 * CurrentSkinIndex and replaces either the decoration or the previous skin.
 */
#include "game/track/DollBox.h"

#include "engine/content/ComponentValidators.h"
#include "engine/content/Instantiate.h"
#include "engine/content/ResourceLibrary.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"
#include "game/appearance/BodyManager.h"
#include "game/appearance/BodyPartInfo.h"
#include "game/appearance/WearableManager.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/runner/PlayerManager.h"
#include "game/runner/PlayerMovement.h"
#include "game/runner/References.h"
#include "game/track/CartLine.h"
#include "game/track/DefaultBox.h"

namespace dd::game {

namespace {
constexpr float kPulseScale = 1.1f;
constexpr float kPulseTime = 0.15f;
}  // namespace

void DollBox::Fields(FieldVisitor& f) {
  f("Box", Box);
  f("Doll", Doll);
  f("HeartBurtsFX", HeartBurtsFX);
  f("DoorClosingDelay", DoorClosingDelay);
  f("PlacementSprite", PlacementSprite);
  f("Logo", Logo);
  f("AllCharacters", AllCharacters);
  f("CurrentActiveSkin", CurrentActiveSkin);
  f("CurrentSkinIndex", CurrentSkinIndex);
  f("AllSkins", AllSkins);
  f("RB", RB);
  f("DollBoxConfetti_1", DollBoxConfetti_1);
  f("DollBoxConfetti_2", DollBoxConfetti_2);
  f("newBox", newBox);
}

// The hearts and logo stay hidden until AfterDoorsClosed, and the placement sprite stays up until
// PackDoll.
void DollBox::OnFirstFrame() {
  HeartBurtsFX->gameObject().SetActive(false);
  Logo->SetActive(false);
  DollBoxConfetti_1->gameObject().SetActive(false);
  DollBoxConfetti_2->gameObject().SetActive(false);
  PlacementSprite->SetActive(true);
}

void DollBox::SetupCharacters() {
  for (CharacterInfo& c : AllCharacters)
    c.Character->wearableManager->GetSavedItems(c.CharactersType, c.SavingSlot);
}

// Worked on one axis: local scale 1 with desireHight 0.5 loses 0.1 and gives 0.9; a spine that is
// not normal, with its part at scale 1.2, takes off another 0.06 and leaves 0.84.
Vec3 DollBox::PackedScale(PlayerManager& doll) {
  Vec3 scale = doll.transform().localScale() - Vec3(doll.MovementManager->desireHight / 5.0f);
  const BodyPartInfo& spine = doll.BodyManager->_Spine;
  if (!spine.IsNormal) scale -= spine.Part->transform().localScale() / 20.0f;
  return scale;
}

void DollBox::PackDoll(PlayerManager& doll) {
  Doll = &doll;
  TweenSystem& tweens = Tweens(world());
  // Both callbacks run later, so they hold a Ref and test it rather than capture a bare this.
  Ref<DollBox> self(this);
  // The target scale is worked out under the doll's present parent, so the parent changes after
  // the shrink ends. The doll has to be a child of the box before the half turn to go round with
  // it: with DoorClosingDelay 0.5 it joins at about 1 s and the turn starts at about 1.5 s.
  tweens.Scale(doll.transform(), PackedScale(doll), kShrinkTime)
      .SetEase(Ease::Linear)
      .OnComplete([self] {
        if (self && self->Doll) self->Doll->transform().SetParent(&self->transform(), true);
      });
  PlacementSprite->SetActive(false);
  Box->CloseDoors(
      [self] {
        if (self) self->AfterDoorsClosed();
      },
      DoorClosingDelay);
}

void DollBox::AfterDoorsClosed() {
  if (Doll) Doll->transform().SetLocalRotation(Quat{1, 0, 0, 0});
  const GameManager* gm = GameManager::Instance;
  const bool itemLevel =
      gm && gm->Levels && gm->Levels->CurrentLevel && gm->Levels->CurrentLevel->HasItems;
  if (itemLevel && Doll && Doll->Refs && Doll->Refs->Cart) {
    // The items face the box's back now; the half turn below brings them round with the doll.
    for (Ref<SceneObject>& item : Doll->Refs->Cart->CollectedItems)
      if (item) item->transform().Rotate(Vec3{0, 180, 0}, Space::Self);
  }
  for (CharacterInfo& c : AllCharacters)
    if (c.Character) c.Character->transform().SetLocalRotation(Quat{1, 0, 0, 0});
  Tweens(world()).RotateLocal(transform(), Vec3{0, 180, 0}, kTurnTime).SetEase(Ease::Linear);
  HeartBurtsFX->gameObject().SetActive(true);
  Logo->SetActive(true);
}

void DollBox::SetSkin() {
  const int stored = GameData::CurrentDollBoxSkin();
  if (stored == CurrentSkinIndex) return;
  // The list size itself is a valid number, since skins count from 1: with four skins, 4 reads
  // AllSkins[3] and 5 is refused.
  if (stored < 0 || stored > static_cast<int>(AllSkins.size())) {
    LogWarn("DollBox {}: stored {} is {}, but the box has skins 1 to {}; the box is left as it is",
            gameObject().Path(), GameData::kCurrentDollBoxSkin, stored, AllSkins.size());
    return;
  }
  if (stored == 0) {
    // Back to the plain box: the skin goes and the default decoration returns.
    RemoveSkin();
    Box->EnableBox();
    CurrentSkinIndex = 0;
    return;
  }
  // The new skin is made before the old look is touched, so a failure here leaves the box as it
  // was. CurrentSkinIndex is unchanged too, and the next call tries again.
  SceneObject* skin = Instantiate(world(), AllSkins[stored - 1], &gameObject());
  if (!skin) {
    LogWarn("DollBox {}: AllSkins[{}] names no template at '{}'; the box is left as it is",
            gameObject().Path(), stored - 1, AllSkins[stored - 1]);
    return;
  }
  Box->DisableBox();
  RemoveSkin();
  Transform& t = skin->transform();
  t.SetLocalPosition(Vec3{0, 0, 0});
  t.SetLocalScale(Vec3{1, 1, 1});
  t.SetLocalRotation(Quat{1, 0, 0, 0});
  CurrentActiveSkin = skin;
  newBox = skin;
  CurrentSkinIndex = stored;
  Pulse(*skin);
}

// With no skin on, this just clears two empty references, so SetSkin can call it when coming from
// the plain box.
void DollBox::RemoveSkin() {
  if (CurrentActiveSkin) world().Destroy(CurrentActiveSkin.get());
  CurrentActiveSkin.Reset();
  newBox.Reset();
}

void DollBox::Pulse(SceneObject& skin) {
  TweenSystem& tweens = Tweens(world());
  Transform& t = skin.transform();
  tweens.KillTweensOf(t);
  t.SetLocalScale(Vec3{1, 1, 1});
  // Two yoyo loops go from 1 up to 1.1 and back to 1, 0.15 s each way, so the skin ends at its
  // normal size.
  tweens.Scale(t, kPulseScale, kPulseTime).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
}

void DollBox::Validate(Component& component, ValidatorReport& report) {
  auto& box = static_cast<DollBox&>(component);
  for (std::size_t i = 0; i < box.AllSkins.size(); ++i)
    if (!ResourceLibrary::Global().Exists(box.AllSkins[i]))
      report.Error("AllSkins[" + std::to_string(i) + "]",
                   "no skin template at '" + box.AllSkins[i] + "'");
}

}  // namespace dd::game
