#pragma once
// The hub of the main scene: sets the scene up for the level to be played, holds what every
// other part reaches (interface, player, rival, levels, cameras) and carries out the four level
// events, each reported to analytics. Two seconds after the scene starts it asks for the banner.
#include <string_view>

#include "engine/scene/Component.h"

namespace dd {
class Camera;
class World;
}  // namespace dd

namespace dd::game {

class AiManager;
class CamFollow;
class LevelsManager;
class PlayerManager;
class UIManager;

class GameManager : public Component {
  DD_COMPONENT(GameManager)
 public:
  // The game manager of the scene now loaded.
  static inline GameManager* Instance = nullptr;
  // A device counts as low on memory at this much system memory or less.
  static constexpr int kLowMemoryMB = 2048;

  Ref<UIManager> UI;
  Ref<CamFollow> MovingCamera;
  Ref<PlayerManager> Player;
  Ref<AiManager> AI;
  Ref<LevelsManager> Levels;
  Ref<Camera> MainCamera;
  Ref<Camera> UICamera;
  // Camera set-ups: each takes over the view while its object is active.
  Ref<SceneObject> AIPreviewCam, FollowCam, JudgeCam, WinCam;

  void Fields(FieldVisitor& f) override;

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override;

  void SetupGameManager();
  // The runner has started moving.
  void LevelStart();
  void LevelComplete();
  void LevelFail();
  // Reloads the scene for the same level; a restart during play (not a retry after a failure)
  // asks for an interstitial from level 2 on.
  void LevelRestart(bool IsFailed);
  // On low-memory devices the 3D view is switched off behind full-screen panels.
  void EnableDisableCam(bool isOn);

  // 2048 MB of system memory or less; a world without device facts is not low on memory.
  [[nodiscard]] static bool IsLowMemoryDevice(const World& world);

 private:
  Sequence BannerSequence();
  static void Report(std::string_view eventName);
};

}  // namespace dd::game
