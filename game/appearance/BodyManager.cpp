/*
 * Stretches, tints and restores a character's body, and keeps its fire and toilet paper. The part
 * updates work out a target from the current scale, start half-second tweens towards it and set
 * the IsNormal flags at once, so IsBodyNormal answers by the last change asked for and not by the
 * scale on screen. Leg changes also tween the runner's height. At level start, fire and toilet
 * paper go through one shared routine that updates the stored values by level number and then
 * shows what is stored; the fixes write zero back.
 */
#include "game/appearance/BodyManager.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenSystem.h"
#include "game/appearance/SetColor.h"
#include "game/appearance/WearableManager.h"
#include "game/appearance/WearableManagerImproved.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/runner/PlayerManager.h"
#include "game/runner/PlayerMovement.h"

namespace dd::game {
namespace {

constexpr PlayerType kAllTypes[] = {PlayerType::Boy, PlayerType::Girl, PlayerType::Baby};
// Short legs lower the body by the scale over this many times the smallest leg scale.
constexpr float kShortLegDivisor = 1.75f;
constexpr float kHappyDanceAfter = 2.0f;
constexpr float kHappyRunOnAfter = 5.0f;

// The fire and paper lists interlock: level 0 clears both, levels 5 and 8 set fire and clear the
// paper, level 3 does the reverse. Level 6 sets the paper but leaves a stored fire alone, so both
// can show there.
constexpr int kFireResetLevels[] = {0, 3};
constexpr int kFireSetLevels[] = {1, 5, 8};
constexpr int kPaperResetLevels[] = {0, 5, 8};
constexpr int kPaperSetLevels[] = {3, 6};

float Clamped(float v, const BodyPartInfo& bounds) { return std::clamp(v, bounds.MinValue, bounds.MaxValue); }

Transform& T(const BodyPartInfo& part) { return part.Part->transform(); }

// Falls back on the game's player, so the fixes can still find a runner when the reference is
// unset. Null when there is neither.
PlayerManager* GamePlayer(const Ref<PlayerManager>& player) {
  if (player) return player.get();
  return GameManager::Instance ? GameManager::Instance->Player.get() : nullptr;
}

}  // namespace

std::string BodyManager::FireKey(PlayerType type) { return std::string(EnumName(type)) + std::string(kFireKey); }

std::string BodyManager::ToiletPaperKey(PlayerType type) {
  return std::string(EnumName(type)) + std::string(kToiletPaperKey);
}

void BodyManager::Fields(FieldVisitor& f) {
  f("CharacterType", CharacterType);
  f("movement", movement);
  f("_Spine", _Spine);
  f("_Left_Shoulder", _Left_Shoulder);
  f("_Left_Arm", _Left_Arm);
  f("_Right_Shoulder", _Right_Shoulder);
  f("_Right_Arm", _Right_Arm);
  f("_Neck", _Neck);
  f("_Head", _Head);
  f("_Left_Leg", _Left_Leg);
  f("_Right_Leg", _Right_Leg);
  f("player", player);
  f("wearableManager", wearableManager);
  f("DefaultFaceColor", DefaultFaceColor);
  f("IsOnFire", IsOnFire);
  f("HeadFire", HeadFire);
  f("ExtinguisherSmoke", ExtinguisherSmoke);
  f("HasToiletRolls", HasToiletRolls);
  f("ToiletPaper", ToiletPaper);
  f("Anim", Anim);
}

void BodyManager::OnFirstFrame() {
  // The order matters: movement comes from the character's own runner before player is replaced by
  // the game's. Height changes then stay with this character, while halts and dances go to the
  // player.
  movement = player ? player->MovementManager.get() : nullptr;
  if (GameManager::Instance) player = GameManager::Instance->Player.get();
}

// ---- deformation ----------------------------------------------------------------------------

void BodyManager::ScalePart(Transform& t, const Vec3& to, Ease ease) {
  Tweens(world()).Scale(t, to, kPartSeconds).SetEase(ease);
}

void BodyManager::ScalePartY(Transform& t, float y, Ease ease) {
  // The setter reads the whole scale again at each step and replaces only y, so changes made to x
  // and z while the tween runs are kept.
  Transform* target = &t;
  Tweens(world())
      .To(t.gameObject(), [target] { return target->localScale().y; },
          [target](float v) {
            Vec3 s = target->localScale();
            s.y = v;
            target->SetLocalScale(s);
          },
          y, kPartSeconds)
      .SetEase(ease);
}

void BodyManager::TweenHeight(float to, bool negate) {
  PlayerMovement* m = movement.get();
  if (!m) return;  // a body without a runner (a reference doll) has no height to change
  Tweens(world()).To(*m, [m] { return m->desireHight; },
                     [m, negate](float v) { m->desireHight = negate ? -v : v; }, to, kPartSeconds);
}

void BodyManager::UpdateBodyPart(BodyPart part, bool IsEnhancer, float value) {
  switch (part) {
    case BodyPart::Torso: UpdateTorso(IsEnhancer, value); break;
    case BodyPart::Shoulders: UpdateShoulders(IsEnhancer, value); break;
    case BodyPart::Arms: UpdateArms(IsEnhancer, value); break;
    case BodyPart::Neck: UpdateNeck(IsEnhancer, value); break;
    case BodyPart::Head: UpdateHead(IsEnhancer, value); break;
    case BodyPart::Legs: UpdateLegs(IsEnhancer, value); break;
  }
}

void BodyManager::UpdateTorso(bool enhance, float value) {
  if (enhance) {
    // Only x is read because the torso is scaled evenly. From 1.2, a value of 1.5 asks for 1.8,
    // and a MaxValue of 1.6 holds it at 1.6. A second gate within the half second multiplies the
    // scale reached so far, not the first gate's target.
    const float s = Clamped(T(_Spine).localScale().x * value, _Spine);
    ScalePart(T(_Spine), Vec3(s), Ease::OutBack);
    // The head rides on the spine; halving it keeps it from growing with the torso.
    ScalePart(T(_Head), T(_Head).localScale() * 0.5f, Ease::OutBack);
  } else {
    ScalePart(T(_Spine), Vec3(1.0f), Ease::InBack);
    // The head goes all the way back to 1, so a size given to it by a head gate is undone here
    // too.
    ScalePart(T(_Head), Vec3(1.0f), Ease::InBack);
  }
  _Spine.IsNormal = !enhance;
}

void BodyManager::UpdateShoulders(bool enhance, float value) {
  // Both arms must have a parent, even when the shoulders are only being restored.
  Transform& leftArmParent = *T(_Left_Arm).parent();
  Transform& rightArmParent = *T(_Right_Arm).parent();
  if (enhance) {
    // The left shoulder stands for both sides. From 1 with a value of 3, and bounds that allow it,
    // s is 3: the shoulders go to 1.5 and the arms' parents to 1.2. The bounds limit s, not the
    // scale finally shown.
    const float s = Clamped(T(_Left_Shoulder).localScale().x * value, _Left_Shoulder);
    ScalePart(T(_Left_Shoulder), Vec3(s * 0.5f), Ease::OutBack);
    ScalePart(T(_Right_Shoulder), Vec3(s * 0.5f), Ease::OutBack);
    ScalePart(leftArmParent, Vec3(s / 2.5f), Ease::OutBack);
    ScalePart(rightArmParent, Vec3(s / 2.5f), Ease::OutBack);
  } else {
    ScalePart(T(_Left_Shoulder), Vec3(1.0f), Ease::OutBack);
    ScalePart(T(_Right_Shoulder), Vec3(1.0f), Ease::OutBack);
    ScalePart(leftArmParent, Vec3(1.0f), Ease::OutBack);
    ScalePart(rightArmParent, Vec3(1.0f), Ease::OutBack);
  }
  _Left_Shoulder.IsNormal = _Right_Shoulder.IsNormal = !enhance;
}

void BodyManager::UpdateArms(bool enhance, float value) {
  // Both arms get the scale worked out from the left one, so they end equal even if they differed
  // before.
  const float s = enhance ? Clamped(T(_Left_Arm).localScale().x * value, _Left_Arm) : 1.0f;
  ScalePart(T(_Left_Arm), Vec3(s), Ease::OutBack);
  ScalePart(T(_Right_Arm), Vec3(s), Ease::OutBack);
  _Left_Arm.IsNormal = _Right_Arm.IsNormal = !enhance;
}

void BodyManager::UpdateNeck(bool enhance, float value) {
  if (enhance) {
    // An enhancer stretches the neck in height only, so y is the axis read, where the other parts
    // read x.
    const float s = Clamped(T(_Neck).localScale().y * value, _Neck);
    ScalePartY(T(_Neck), s, Ease::OutBack);
    // The head hangs on the neck: dividing its height keeps the head the size it was.
    ScalePartY(T(_Head), T(_Head).localScale().y / s, Ease::OutBack);
  } else {
    // Restoring sets all three axes of neck and head, not just the height.
    ScalePart(T(_Neck), Vec3(1.0f), Ease::InBack);
    ScalePart(T(_Head), Vec3(1.0f), Ease::InBack);
  }
  _Neck.IsNormal = !enhance;
}

void BodyManager::UpdateHead(bool enhance, float value) {
  if (enhance)
    ScalePart(T(_Head), Vec3(Clamped(T(_Head).localScale().x * value, _Head)), Ease::OutBack);
  else
    ScalePart(T(_Head), Vec3(1.0f), Ease::InBack);
  _Head.IsNormal = !enhance;
}

void BodyManager::UpdateLegs(bool enhance, float value) {
  if (enhance) {
    const float s = Clamped(T(_Left_Leg).localScale().x * value, _Left_Leg);
    ScalePart(T(_Left_Leg), Vec3(s), Ease::OutBack);
    ScalePart(T(_Right_Leg), Vec3(s), Ease::OutBack);
    // Long legs lift the body by up to 1; short ones lower it.
    const bool shorter = s < 1.0f;
    // With a MaxValue of 2, a leg scale of 1.5 gives a height of 0.75. With a MinValue of 0.5 the
    // divisor is 0.875, so a scale of 0.7 gives 0.8, which the setter negates to -0.8. A scale of
    // exactly 1 counts as long.
    const float d = shorter ? _Left_Leg.MinValue * kShortLegDivisor : _Left_Leg.MaxValue;
    TweenHeight(s / d, shorter);
  } else {
    ScalePart(T(_Left_Leg), Vec3(1.0f), Ease::OutBack);
    ScalePart(T(_Right_Leg), Vec3(1.0f), Ease::OutBack);
    TweenHeight(0.0f, false);
  }
  _Left_Leg.IsNormal = _Right_Leg.IsNormal = !enhance;
}

// ---- colour -----------------------------------------------------------------------------------

void BodyManager::UpdateBodyColor(const Color& color, bool isEnhancer) {
  const Color c = isEnhancer ? color : Color::White();
  // Needs wearableManager and its ImprovedManager to be set, for a baby as well.
  WearableManagerImproved& outfit = *wearableManager->ImprovedManager;
  if (SetColor* face = outfit._Face.get()) {
    // Set takes no argument, so the colour has to be in the field before it is called.
    face->color = c;
    face->Set();
  }
  if (outfit.IsBaby) return;
  for (SetColor* body : outfit.BodyVariants()) {
    if (!body) continue;
    body->color = c;
    body->Set();
  }
}

bool BodyManager::IsBodyNormal() const {
  // One side speaks for each pair, since the updates set the left and right flags together.
  if (!_Spine.IsNormal || !_Neck.IsNormal || !_Head.IsNormal || !_Left_Leg.IsNormal || !_Left_Arm.IsNormal ||
      !_Left_Shoulder.IsNormal)
    return false;
  const WearableManagerImproved& outfit = *wearableManager->ImprovedManager;
  // A body no variant has been chosen for shows its untinted skin.
  const Color shown = outfit._CurrentActiveBody ? outfit._CurrentActiveBody->color : Color::White();
  const Level* level = GameManager::Instance ? GameManager::Instance->Levels->CurrentLevel.get() : nullptr;
  // The measure is the level's own colour, not white: in a level with a red BodyColor a red body
  // is normal and a white one is not. Without a level, white is expected.
  return shown == (level ? level->BodyColor : Color::White());
}

bool BodyManager::IsBodyColorNormal() const {
  const WearableManagerImproved& outfit = *wearableManager->ImprovedManager;
  if (outfit._Face && outfit._Face->color != Color::White()) return false;
  if (outfit.IsBaby) return true;
  for (SetColor* body : outfit.BodyVariants()) {
    if (!body || !body->_renderer) continue;
    // The face is judged by its SetColor field, the bodies by the material in the slot MatIndex
    // names. A variant with no renderer or no material is passed over and does not make the answer
    // false.
    const Material* own = body->_renderer->material(body->MatIndex);
    if (own && own->color != Color::White()) return false;
  }
  return true;
}

// ---- fixes ------------------------------------------------------------------------------------

void BodyManager::FixBody() {
  UpdateBodyColor(Color::White(), false);
  // The value 1 has no effect when restoring; the false alone sends each part back to scale 1.
  UpdateTorso(false, 1);
  UpdateShoulders(false, 1);
  UpdateArms(false, 1);
  UpdateNeck(false, 1);
  UpdateHead(false, 1);
  UpdateLegs(false, 1);
  if (movement) movement->desireHight = 0.0f;
  // True leaves the runner going, with no halt and no happy dance.
  FixFire(true);
  FixToiletRoll();
}

void BodyManager::FixFire(bool IsEnding) {
  // Smoke, halt and dance need a burning fire; the stored value, the flag and the flames are
  // cleared below either way.
  if (IsOnFire) {
    if (ExtinguisherSmoke) ExtinguisherSmoke->SetActive(true);
    if (!IsEnding) {
      // Released by the second delayed call in HappyAnimation, so a halt made here must be
      // followed by that call or the run stays stopped.
      if (PlayerManager* runner = GamePlayer(player)) runner->MovementManager->TempStop = true;
      HappyAnimation();
    }
  }
  PlayerType type;
  // Uses the level's type, the same key that CheckCondition sets to 1. Outside a level nothing is
  // written, but the flag and the effect are still cleared.
  if (LevelType(type)) GameData::WriteInt(FireKey(type), 0);
  IsOnFire = false;
  if (HeadFire) HeadFire->SetActive(false);
}

void BodyManager::FixToiletRoll() {
  PlayerType type;
  if (LevelType(type)) GameData::WriteInt(ToiletPaperKey(type), 0);
  HasToiletRolls = false;
  if (ToiletPaper) ToiletPaper->SetActive(false);
}

void BodyManager::HappyAnimation() {
  PlayerManager* runner = GamePlayer(player);
  if (!runner) return;
  runner->SwitchAnimation(AnimationsName::Idle);
  // The callbacks hold a Ref and test it when they fire, because the player may be gone by then.
  Ref<PlayerManager> held = runner;
  DelayedCall([held] {
    if (held) held->SwitchAnimation(AnimationsName::RampDance);
  }, kHappyDanceAfter);
  // Both delays count from now, so the dance from 2 s has 3 s before the halt ends at 5 s.
  DelayedCall([held] {
    if (held) held->MovementManager->TempStop = false;
  }, kHappyRunOnAfter);
}

// ---- level start ------------------------------------------------------------------------------

bool BodyManager::LevelType(PlayerType& out) const {
  const GameManager* gm = GameManager::Instance;
  const Level* level = gm && gm->Levels ? gm->Levels->CurrentLevel.get() : nullptr;
  // On false, out is left as it was, so callers must check the result before using it.
  if (!level) return false;
  out = level->LevelPlayerType;
  return true;
}

// Take fire in a girl's level. Level 1 zeroes the key of all three types, then sets Girl_IsOnFire
// to 1, so a girl's body burns and a boy's does not. Level 2 is in neither list: nothing is
// written and a fire still stored shows again. Level 3 clears it for all types.
void BodyManager::CheckCondition(std::string_view keySuffix, std::span<const int> resetLevels,
                                 std::span<const int> setLevels, bool& flag, SceneObject* effect) {
  const auto key = [keySuffix](PlayerType t) { return std::string(EnumName(t)) + std::string(keySuffix); };
  const int levelNo = GameData::LevelNo();
  const auto listed = [levelNo](std::span<const int> levels) {
    return std::find(levels.begin(), levels.end(), levelNo) != levels.end();
  };
  PlayerType levelType = PlayerType::Girl;  // read only when inLevel
  const bool inLevel = LevelType(levelType);
  if (listed(resetLevels))
    for (PlayerType t : kAllTypes) GameData::WriteInt(key(t), 0);
  if (listed(setLevels)) {
    flag = true;
    for (PlayerType t : kAllTypes) GameData::WriteInt(key(t), 0);
    if (inLevel) GameData::WriteInt(key(levelType), 1);
  }
  const int v = GameData::ReadInt(key(CharacterType), 0);
  // Every path ends here, so the flag and the effect follow the value stored for this body's own
  // type, whatever the editor had set. Values other than 1 count as off.
  flag = v == 1;
  if (effect) effect->SetActive(v == 1);
}

void BodyManager::CheckForFire() {
  CheckCondition(kFireKey, kFireResetLevels, kFireSetLevels, IsOnFire, HeadFire.get());
}

void BodyManager::CheckForToiletPaper() {
  CheckCondition(kToiletPaperKey, kPaperResetLevels, kPaperSetLevels, HasToiletRolls, ToiletPaper.get());
}

}  // namespace dd::game
