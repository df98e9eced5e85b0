#pragma once
// The condition of a character's body beside its clothes: gates stretch and shrink its parts and
// tint its skin, some levels start it with fire on the head or wrapped in toilet paper, and fixes
// put everything back. Fire and toilet paper are kept in the stored settings per character type
// ("Girl_IsOnFire", "Girl_HasToiletRolls"), so a fire the player did not put out burns on into
// the next levels.
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/tween/Ease.h"
#include "game/appearance/BodyPart.h"
#include "game/appearance/BodyPartInfo.h"
#include "game/core/PlayerType.h"

namespace dd {
class Animator;
class Transform;
}  // namespace dd

namespace dd::game {

class PlayerManager;
class PlayerMovement;
class WearableManager;

class BodyManager : public Component {
  DD_COMPONENT(BodyManager)
 public:
  static constexpr std::string_view kFireKey = "_IsOnFire";
  static constexpr std::string_view kToiletPaperKey = "_HasToiletRolls";
  // Every change of a part's scale or of the height takes this long.
  static constexpr float kPartSeconds = 0.5f;

  // Names the stored settings this body reads.
  PlayerType CharacterType = PlayerType::Girl;
  // Taken on the first frame from the editor-set `player`.
  Ref<PlayerMovement> movement;
  BodyPartInfo _Spine, _Left_Shoulder, _Left_Arm, _Right_Shoulder, _Right_Arm, _Neck, _Head, _Left_Leg,
      _Right_Leg;
  // In the editor the character's own runner; from the first frame on the game's player, for
  // every body (the fixes halt and release the player's run).
  Ref<PlayerManager> player;
  Ref<dd::game::WearableManager> wearableManager;
  Color DefaultFaceColor = Color::White();
  bool IsOnFire = false;
  Ref<SceneObject> HeadFire;
  Ref<SceneObject> ExtinguisherSmoke;
  bool HasToiletRolls = false;
  Ref<SceneObject> ToiletPaper;
  Ref<Animator> Anim;

  // "Girl_IsOnFire" for a girl.
  [[nodiscard]] static std::string FireKey(PlayerType type);
  [[nodiscard]] static std::string ToiletPaperKey(PlayerType type);

  void Fields(FieldVisitor& f) override;
  void OnFirstFrame() override;

  // ---- deformation: an enhancer multiplies the part's scale by `value` within its bounds (so
  // gates compound), a regulator brings it back to 1 ----
  void UpdateBodyPart(BodyPart part, bool IsEnhancer, float value);
  void UpdateTorso(bool enhance, float value);
  void UpdateShoulders(bool enhance, float value);
  void UpdateArms(bool enhance, float value);
  void UpdateNeck(bool enhance, float value);
  void UpdateHead(bool enhance, float value);
  void UpdateLegs(bool enhance, float value);

  // Tints the face and every body variant (hidden ones too, so the tint survives a change of
  // clothes) with `color`, or white for a regulator. A baby's body keeps its skin; only the face.
  void UpdateBodyColor(const Color& color, bool isEnhancer);

  // Every part at rest and the shown body variant in the level's body colour.
  [[nodiscard]] bool IsBodyNormal() const;
  // The face is white and every body variant's own material is white.
  [[nodiscard]] bool IsBodyColorNormal() const;

  // Everything back to normal: colour, parts, height, fire and toilet paper.
  void FixBody();
  // Puts the fire out; during the run (`IsEnding` false) the runner halts for the happy dance.
  void FixFire(bool IsEnding);
  void FixToiletRoll();
  // The player idles, dances from 2 s, and runs on at 5 s.
  void HappyAnimation();

  // Level start: clears or sets the stored fire (toilet paper) by level number, then shows what
  // the stored value for this body's type says.
  void CheckForFire();
  void CheckForToiletPaper();

 private:
  void ScalePart(Transform& t, const Vec3& to, Ease ease);
  void ScalePartY(Transform& t, float y, Ease ease);
  void TweenHeight(float to, bool negate);
  // The level's character type, or none outside a level.
  [[nodiscard]] bool LevelType(PlayerType& out) const;
  void CheckCondition(std::string_view keySuffix, std::span<const int> resetLevels,
                      std::span<const int> setLevels, bool& flag, SceneObject* effect);
};

}  // namespace dd::game
