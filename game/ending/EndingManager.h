#pragma once
// A level's staged ending. The runners jump from the finish onto the judging stage (the rival
// never before the player), turn to the camera and are judged; on a win the player kicks the
// rival off, poses as winner under confetti, may pick jewellery, back-flips to the winning spot
// and is packed into the doll box, and the level completes or the customisation panel opens. On
// item levels the collected items fly onto their stands. The ending sequence is the clock of a
// won level's last seconds.
//
// Timeline of EndingSequence without a rival and without the jewellery step (seconds): 0.5
// winner pose and outfit saved; 4.85 back flip, doll packed; 7.0 level complete (or the
// customisation panel); 8.0 confetti off. With a rival everything is 2 s later.
#include <functional>
#include <vector>

#include "engine/scene/Component.h"

namespace dd {
class ValidatorReport;
}

namespace dd::game {

class AiManager;
class DollBox;
class DollChecker;
class DollHouse;
class GameManager;
class PlayerManager;

class EndingManager : public Component {
  DD_COMPONENT(EndingManager)
 public:
  Ref<SceneObject> JudgePoint_Player, JudgePoint_AI, JudgePoint_SinglePlayer;
  Ref<SceneObject> WinningPoint;
  Ref<SceneObject> EndingCam_SP, EndingCam_MP;
  Ref<SceneObject> WinningCam;
  Ref<dd::game::DollBox> DollBox;
  Ref<dd::game::DollHouse> DollHouse;
  Ref<SceneObject> ConfettiFX;
  // Indexed by collected item number.
  std::vector<Ref<SceneObject>> Items_JudgePoints, Items_WinningPoints;
  Ref<dd::game::DollChecker> DollChecker;
  // The rival's move to the stage, held until the player arrives.
  std::function<void()> onReached;
  bool isPlayerReached = false;
  bool isAIReached = false;
  bool IsItemLevel = false;
  // 1 saves into the outfit's first record, any other value into the second.
  int SavingSlot = 1;
  int CharacterIndex = 0;
  // Set while the sequence waits for the jewellery panel; its done button clears it.
  bool CheckForJewel = false;
  Ref<GameManager> gameManager;
  Ref<PlayerManager> player;
  Ref<AiManager> ai;
  Vec3 point{0, 0, 0};

  void Fields(FieldVisitor& f) override;

  // When the level is set up.
  void Init();
  // A runner stopped at the finish; the player's arrival waits for the doll checker's approval.
  void EndingReached(bool isAI);
  void ItemsEnding();
  void TransferPlayerToJudgePoint();
  void TransferAiToJudgePoint();
  // Started on this component by the comparison on a win.
  Sequence EndingSequence();
  void TransferItemsToWinningPoint();
  // Entry points for editor-bound events; nothing in the code calls them.
  void TransferToWinningPoint();
  void PlayerBackFlips();

  // Whether the customisation panel can take over: a panel without its manager would never
  // clear CheckForJewel nor complete the level, so the ending then goes on as if no list were
  // enabled.
  [[nodiscard]] static bool IsCustomizationAvailable();

  // The stage spots, cameras, confetti and doll box an ending cannot play without.
  static void Validate(Component& component, dd::ValidatorReport& report);

 private:
  // The player's vertical offset from stretched or shortened legs.
  [[nodiscard]] float PlayerHeight() const;
  [[nodiscard]] bool HasAI() const;
  void JumpToStage(PlayerManager& runner, const Vec3& target);
  void ShowWinningView();
  // The wait to `seconds` after `mark` (which it advances): the sequence keeps to its timeline
  // instead of each wait adding the part of a frame the one before it overshot.
  [[nodiscard]] Wait Until(double& mark, double seconds) const;
};

}  // namespace dd::game
