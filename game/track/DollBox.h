#pragma once
// The box the winning doll is packed into: the doll shrinks into it, the doors close, the box
// turns half a turn to show its front, and hearts and the logo appear. The player may dress the
// box in a skin (numbered from 1; 0 is the plain box).
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/track/CharacterInfo.h"

namespace dd {
class ParticleSystem;
class Rigidbody;
class ValidatorReport;
}  // namespace dd

namespace dd::game {

class DefaultBox;
class PlayerManager;

class DollBox : public Component {
  DD_COMPONENT(DollBox)
 public:
  static constexpr float kShrinkTime = 1.0f;  // seconds
  static constexpr float kTurnTime = 1.0f;

  Ref<DefaultBox> Box;
  Ref<PlayerManager> Doll;
  Ref<ParticleSystem> HeartBurtsFX;
  float DoorClosingDelay = 0.0f;
  Ref<SceneObject> PlacementSprite;
  Ref<SceneObject> Logo;
  std::vector<CharacterInfo> AllCharacters;
  Ref<SceneObject> CurrentActiveSkin;
  int CurrentSkinIndex = 0;
  // Resource paths of the skin templates; skin number n is entry n - 1.
  std::vector<std::string> AllSkins;
  Ref<Rigidbody> RB;
  Ref<ParticleSystem> DollBoxConfetti_1;
  Ref<ParticleSystem> DollBoxConfetti_2;
  Ref<SceneObject> newBox;

  void Fields(FieldVisitor& f) override;
  void OnFirstFrame() override;

  // Dresses the decorative dolls in their saved outfits; when the ending is set up.
  void SetupCharacters();
  // Packs `doll` (the player) into the box.
  void PackDoll(PlayerManager& doll);
  // Shows the skin stored as the current doll-box skin. The same skin again changes nothing;
  // 0 brings the plain box back; a number beyond the skin list is refused with a warning.
  void SetSkin();

  // Every skin must name an existing template, for the content validator.
  static void Validate(Component& component, dd::ValidatorReport& report);

  // The doll's scale inside the box: smaller by its height offset, and by its stretched spine.
  [[nodiscard]] static Vec3 PackedScale(PlayerManager& doll);

 private:
  void AfterDoorsClosed();
  void Pulse(SceneObject& skin);
  void RemoveSkin();
};

}  // namespace dd::game
