// The runners in the real main scene: the first touch, the character models, the carried-over
// smell, surfing, the rival's path, the camera rig and the washing patch.
#include <cmath>
#include <functional>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Transform.h"
#include "engine/store/KeyValueStore.h"
#include "game/appearance/BodyManager.h"
#include "game/appearance/JeweleryManager.h"
#include "game/appearance/WearableManager.h"
#include "game/appearance/WearableManagerImproved.h"
#include "game/ending/EndingManager.h"
#include "game/runner/AiManager.h"
#include "game/runner/CamFollow.h"
#include "game/runner/FixedTouchField.h"
#include "game/runner/PlayerManager.h"
#include "game/runner/PlayerMovement.h"
#include "game/runner/References.h"
#include "game/runner/TerrainPatch.h"
#include "tests/game/core/GameFixture.h"

namespace dd::game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class RunnerFlowTest : public GameFixture {
 protected:
  // Boots onto authored level `levelNo` (0: girl, 1: boy with a rival, 2: surfing girl).
  void PlayLevel(int levelNo, const std::function<void(KeyValueStore&)>& more = {}) {
    Boot([&](KeyValueStore& s) {
      s.SetInt("VisibleLevelId", levelNo + 1);
      s.SetInt("LevelNo", levelNo);
      if (more) more(s);
    });
    ReachMainScene();
  }
  GameManager& gm() { return *GameManager::Instance; }
  PlayerManager& player() { return *gm().Player; }
  PlayerManager& rival() { return *gm().AI->Manager; }
  Vec3 PlayerAt() { return player().transform().position(); }
  Vec3 RivalAt() { return rival().transform().position(); }
  Level& level() { return *gm().Levels->CurrentLevel; }

  // Play pressed; on a rival level the 3 s preview is waited out.
  void PressPlay() {
    Press("Canvas/MainMenu/PlayButton");
    Run(level().HasAI ? 3.1 : 0.1);
  }
  // A finger on the lower half of the screen (the touch field; no button there).
  void Down(float x = 270, float y = 300) { Queue(PointerPhase::Down, x, y); }
  void MoveTo(float x, float y = 300) { Queue(PointerPhase::Move, x, y); }
  void Up(float x = 270, float y = 300) { Queue(PointerPhase::Up, x, y); }
  void Queue(PointerPhase phase, float x, float y) {
    app->world().GetSystem<Input>()->Queue(PointerEvent{phase, x, y, 0});
  }
  // A tap: the first touch starts the run.
  void Touch() {
    Down();
    Run(0.05);
    Up();
    Run(0.05);
  }
  void StartRun() {
    PressPlay();
    Touch();
  }
  static bool Shown(const Ref<ParticleSystem>& fx) { return fx && fx->gameObject().activeSelf(); }
  static bool Bool(PlayerManager& runner, const char* name) {
    return runner._Anim && runner._Anim->GetBool(name);
  }
};

TEST_F(RunnerFlowTest, TheFirstTouchStartsBothRunnersButOnlyThePlayerReportsIt) {
  PlayLevel(1);
  EXPECT_TRUE(player()._AllowInput);
  EXPECT_TRUE(rival()._IsAI);
  EXPECT_FALSE(rival().MovementManager->CanCameraFollow);
  EXPECT_FALSE(rival().MovementManager->CanMoveHorizontal);
  EXPECT_TRUE(Bool(rival(), "HasAI"));
  EXPECT_TRUE(Bool(player(), "HasAI"));

  // A touch during the rival preview is refused: the run cannot begin then.
  Press("Canvas/MainMenu/PlayButton");
  Run(1.0);
  Down();
  Run(0.1);
  EXPECT_FALSE(FixedTouchField::Pressed);
  EXPECT_FALSE(player()._IsMoving);
  Up();
  Run(2.1);
  ASSERT_TRUE(FixedTouchField::AllowTouch);
  EXPECT_TRUE(player().MovementManager->TempStop);
  EXPECT_EQ(Events("GameData"), std::vector<std::string>{});

  const Vec3 player0 = PlayerAt(), rival0 = RivalAt();
  Down();
  Run(0.05);
  EXPECT_TRUE(player()._IsMoving);
  EXPECT_TRUE(rival()._IsMoving);
  EXPECT_FALSE(player().MovementManager->TempStop);
  // The path moves the rival; its own movement stays halted.
  EXPECT_TRUE(rival().MovementManager->TempStop);
  Up();
  Run(1.0);
  EXPECT_GT(PlayerAt().z, player0.z + 7.0f);
  EXPECT_GT(RivalAt().z, rival0.z + 7.0f);
  EXPECT_EQ(Events("GameData"), std::vector<std::string>{R"({"LVL_2":"Start"})"});
}

TEST_F(RunnerFlowTest, AStoppedRunnerCannotBeRestartedByTouch) {
  PlayLevel(0);
  StartRun();
  ASSERT_TRUE(player()._IsMoving);
  player().StopMoving();
  EXPECT_FALSE(player()._AllowInput);
  EXPECT_TRUE(player().MovementManager->TempStop);
  const Vec3 at = PlayerAt();
  Down();
  Run(0.2);
  MoveTo(400);
  Run(0.2);
  Up();
  Run(0.2);
  EXPECT_FALSE(player()._IsMoving);
  EXPECT_EQ(PlayerAt(), at);
  EXPECT_EQ(Events("GameData").size(), 1u);
}

TEST_F(RunnerFlowTest, TheLevelsCharacterIsTheOneModelBound) {
  PlayLevel(1);  // a boy level
  for (PlayerManager* runner : {&player(), &rival()}) {
    ASSERT_TRUE(runner->Boy) << runner->gameObject().name;
    EXPECT_TRUE(runner->Boy->gameObject().activeSelf());
    EXPECT_FALSE(runner->Girl && runner->Girl->gameObject().activeSelf());
    EXPECT_FALSE(runner->Baby && runner->Baby->gameObject().activeSelf());
    const References& boy = *runner->Boy;
    EXPECT_EQ(runner->Refs.get(), &boy);
    EXPECT_EQ(runner->_Anim.get(), boy._Anim.get());
    EXPECT_EQ(runner->BodyManager.get(), boy.BodyManager.get());
    EXPECT_EQ(runner->WearableManager.get(), boy.WearableManager.get());
    EXPECT_EQ(runner->StinkyCloudsFX.get(), boy.StinkyCloudsFX.get());
    EXPECT_EQ(runner->Tears_Left.get(), boy.Tears_Left.get());
    EXPECT_FALSE(Shown(runner->StarFillFX));
    EXPECT_FALSE(Shown(runner->Tears_Right));
  }
  // The jewellery goes on the doll that runs.
  ASSERT_TRUE(player().JewManager);
  EXPECT_TRUE(player().JewManager->transform().IsChildOf(player().Boy->transform()));
}

TEST_F(RunnerFlowTest, ASmellKeyCountsOnlyForItsOwnCharacter) {
  struct Case {
    int levelNo;
    const char* key;
    bool smelly;
  };
  for (const Case c : {Case{0, "Girl_Smelly", true}, Case{1, "Girl_Smelly", false},
                       Case{1, "Boy_Smelly", true}, Case{0, "Baby_Smelly", false}}) {
    PlayLevel(c.levelNo, [&](KeyValueStore& s) { s.SetInt(c.key, 1); });
    SCOPED_TRACE(std::string(c.key) + " on level " + std::to_string(c.levelNo + 1));
    EXPECT_EQ(player().IsDirty, c.smelly);
    EXPECT_EQ(Shown(player().StinkyCloudsFX), c.smelly);
    EXPECT_EQ(Bool(player(), "IsSmelly"), c.smelly);
    app.reset();
  }
}

TEST_F(RunnerFlowTest, OnASurfingLevelBothRunnersSurf) {
  PlayLevel(2);
  const auto surfing = [](PlayerManager& runner) {
    SCOPED_TRACE(runner.gameObject().name);
    EXPECT_FLOAT_EQ(runner.MovementManager->ForwordSpeed, 23.0f);
    ASSERT_TRUE(runner.SurfingBoard);
    EXPECT_TRUE(runner.SurfingBoard->activeInHierarchy());
    EXPECT_NEAR(EulerAngles(runner.BodyManager->transform().localRotation()).y, 25.0f, 1e-3f);
    EXPECT_TRUE(Bool(runner, "IsSurfing"));
  };
  surfing(player());
  // The authored surfing levels have no rival; give this one a rival as the level set-up would.
  level().HasAI = true;
  gm().AI->gameObject().SetActive(true);
  gm().AI->Init();
  surfing(rival());
  StartRun();
  const float z = PlayerAt().z;
  Run(1.0);
  EXPECT_NEAR(PlayerAt().z - z, 23.0f, 0.5f);
}

TEST_F(RunnerFlowTest, ElsewhereNoBoardAndAStraightBody) {
  PlayLevel(0);
  EXPECT_FALSE(player().SurfingBoard && player().SurfingBoard->activeInHierarchy());
  EXPECT_EQ(player().BodyManager->transform().localRotation(), kQuatIdentity);
  EXPECT_FALSE(Bool(player(), "IsSurfing"));
}

TEST_F(RunnerFlowTest, TheRivalKeepsOneSpeedOverUnequalSegments) {
  PlayLevel(1);
  PressPlay();  // the preview shows the rival elsewhere and then puts it back
  // A short segment, then one four times as long, then a turn to the side.
  const Vec3 start = RivalAt();
  std::vector<Ref<SceneObject>> path;
  for (const Vec3 offset : {Vec3{0, 0, 2}, Vec3{0, 0, 10}, Vec3{-3, 0, 14}}) {
    SceneObject* p = app->world().CreateObject("Point");
    p->transform().SetPosition(start + offset);
    path.emplace_back(p);
  }
  gm().AI->AINavPoints = path;
  const float speed = rival().MovementManager->ForwordSpeed *
                      rival().MovementManager->MoveBehavior.Evaluate(1.0f);
  ASSERT_GT(speed, 0.0f);

  Down();
  // Find the frame the path starts moving the rival, then time it from there.
  int frames = 0;
  while (RivalAt() == start && frames < 10) {
    app->Frame(kFrame);
    ++frames;
  }
  ASSERT_LT(frames, 10);
  Up();
  const float travelled0 = glm::length(RivalAt() - start);
  const auto travelledAfter = [&](float seconds) {
    app->RunSeconds(seconds);
    const Vec3 at = RivalAt();
    const float along = std::min(glm::length(at - start), 10.0f);
    return along + (at.z > start.z + 10.0f ? glm::length(at - (start + Vec3{0, 0, 10})) : 0.0f);
  };
  // 2 units in the first segment, 8 in the second: distance grows at one rate throughout.
  const float t1 = 0.15f;
  EXPECT_NEAR(travelledAfter(t1) - travelled0, speed * t1, speed * kFrame);
  EXPECT_NEAR(travelledAfter(0.6f) - travelled0, speed * (t1 + 0.6f), speed * kFrame);
  // A height set by another part (grown legs) applies while the rival runs.
  rival().MovementManager->desireHight = 0.4f;
  app->Frame(kFrame);
  app->Frame(kFrame);
  EXPECT_FLOAT_EQ(rival().transform().localPosition().y, 0.4f);
  // At the last point it stays.
  Run(3.0);
  EXPECT_NEAR(RivalAt().x, start.x - 3, 1e-4f);
  EXPECT_NEAR(RivalAt().z, start.z + 14, 1e-4f);
  Run(0.5);
  EXPECT_NEAR(RivalAt().z, start.z + 14, 1e-4f);
}

TEST_F(RunnerFlowTest, ARivalWithoutAPathStaysWhereItIs) {
  PlayLevel(1);
  gm().AI->AINavPoints.clear();
  PressPlay();
  const Vec3 at = RivalAt();
  Touch();
  ASSERT_TRUE(rival()._IsMoving);
  Run(1.0);
  EXPECT_EQ(RivalAt(), at);
  EXPECT_GT(PlayerAt().z, 5.0f);
}

TEST_F(RunnerFlowTest, AMissingModelOrPathPointIsNamedAndTheRunnerStaysPut) {
  PlayLevel(1);
  // A rival path whose second point is gone: the rival stops at the first.
  SceneObject* gone = app->world().CreateObject("Gone");
  std::vector<Ref<SceneObject>> path = gm().AI->AINavPoints;
  ASSERT_GE(path.size(), 2u);
  path[1] = gone;
  gm().AI->AINavPoints = path;
  app->world().DestroyImmediate(gone);
  // A player whose boy model was never authored.
  player().Boy = nullptr;
  player()._AllowInput = false;
  logs.Clear();
  player().Init();
  EXPECT_EQ(logs.Count(LogLevel::Error, "no Boy model to bind"), 1);
  EXPECT_FALSE(player()._AllowInput);

  StartRun();
  Run(2.0);
  EXPECT_FALSE(player()._IsMoving);
  EXPECT_TRUE(rival()._IsMoving);
  EXPECT_EQ(logs.Count(LogLevel::Warn, "path point 1 of level 'Level_2' is missing"), 1);
  EXPECT_NEAR(RivalAt().z, path[0]->transform().position().z, 1e-4f);
}

TEST_F(RunnerFlowTest, ALevelWithoutARivalNeverMovesIt) {
  PlayLevel(0);
  EXPECT_FALSE(gm().AI->gameObject().activeSelf());
  EXPECT_FALSE(rival()._AllowInput);
  const Vec3 at = RivalAt();
  StartRun();
  Run(1.0);
  EXPECT_FALSE(rival()._IsMoving);
  EXPECT_EQ(RivalAt(), at);
}

TEST_F(RunnerFlowTest, TheRigSwaysTwoThirdsAsFarAsThePlayer) {
  PlayLevel(0);
  CamFollow& rig = *gm().MovingCamera;
  ASSERT_EQ(rig.Target.get(), &player().gameObject());
  PressPlay();
  Down();
  Run(0.1);
  for (int i = 0; i < 20; ++i) {
    MoveTo(270 + 6.0f * static_cast<float>(i));
    app->Frame(kFrame);
  }
  Up(390);
  Run(0.1);
  const Vec3 p = PlayerAt();
  ASSERT_GT(p.x, 0.3f);
  const Vec3 r = rig.transform().position();
  EXPECT_NEAR(r.x, (p.x + rig.offset.x) / 1.5f, 1e-4f);
  EXPECT_NEAR(r.z, p.z + rig.offset.z, 1e-4f);
  EXPECT_NEAR(r.y, p.y + rig.offset.y, 1e-4f);
}

TEST_F(RunnerFlowTest, AtTheFinishLineEachRunnerStopsAndHandsOverToTheEnding) {
  PlayLevel(1);
  StartRun();
  // The player is held back (as a rewarded fix would), so the rival arrives first.
  player().MovementManager->TempStop = true;
  double waited = 0;
  while (rival()._AllowInput && waited < 15) {
    app->Frame(kFrame);
    waited += kFrame;
  }
  ASSERT_FALSE(rival()._AllowInput) << "the rival never reached the finish line";
  EXPECT_FALSE(rival()._IsMoving);
  EXPECT_TRUE(level().Ending->isAIReached);
  EXPECT_FALSE(level().Ending->isPlayerReached);

  player().MovementManager->TempStop = false;
  while (player()._AllowInput && waited < 30) {
    app->Frame(kFrame);
    waited += kFrame;
  }
  ASSERT_FALSE(player()._AllowInput) << "the player never reached the finish line";
  EXPECT_FALSE(player()._IsMoving);
  EXPECT_TRUE(player().MovementManager->TempStop);
  // Stopped where its collider first met the line's volume.
  EXPECT_NEAR(PlayerAt().z, 66.0f - 0.5f - 0.35f, 0.2f);
  EXPECT_EQ(Events("GameData"), std::vector<std::string>{R"({"LVL_2":"Start"})"});
}

TEST_F(RunnerFlowTest, APaintPoolDiveColoursTheClothesOnceAtTheBottom) {
  PlayLevel(0);
  StartRun();
  WearableManagerImproved& outfit = *player().WearableManager->ImprovedManager;
  const auto shirt = [&] { return outfit.Worn(WearableCategory::Shirt)->Info.ColorToApply; };
  ASSERT_TRUE(outfit.Worn(WearableCategory::Shirt)->Item);
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  ASSERT_FALSE(shirt() == red);
  SceneObject* pool = app->world().CreateObject("Pool");
  pool->transform().SetPosition({1.0f, 0, PlayerAt().z + 4});
  Transform& model = player().Refs->transform();

  player().MoveThroughPool(red, pool->transform());
  EXPECT_FALSE(player().MovementManager->CanMoveHorizontal);
  Run(0.3);
  EXPECT_NEAR(PlayerAt().x, 1.0f, 1e-4f);  // centred on the pool
  EXPECT_LT(model.localPosition().y, 0.0f);
  EXPECT_FALSE(shirt() == red);
  // The colour goes on in the frame the model turns at the bottom, within a frame's travel of it.
  int frames = 0;
  while (!(shirt() == red) && frames++ < 120) app->Frame(kFrame);
  ASSERT_TRUE(shirt() == red);
  EXPECT_NEAR(model.localPosition().y, -3.5f, 8.0f / 2.75f * kFrame);

  // Paint on the way up (a spray can) stays: the dive does not colour again.
  outfit.Worn(WearableCategory::Shirt)->Info.ColorToApply = blue;
  Run(1.5);
  EXPECT_NEAR(model.localPosition().y, 0.0f, 1e-4f);
  EXPECT_TRUE(shirt() == blue);
  EXPECT_TRUE(player().MovementManager->CanMoveHorizontal);
}

TEST_F(RunnerFlowTest, AWashingPatchWashesBothRunnersButStoresOnlyThePlayersWash) {
  PlayLevel(1, [](KeyValueStore& s) { s.SetInt("Boy_Smelly", 1); });
  ASSERT_TRUE(player().IsDirty);
  ASSERT_TRUE(Shown(rival().StinkyCloudsFX));
  // A shower across the whole track, a few units ahead of both runners.
  SceneObject* patch = app->world().CreateObject("Shower");
  patch->transform().SetPosition({0, 0.5f, 6});
  auto* box = patch->AddComponent<BoxCollider>();
  box->SetSize({12, 2, 1});
  box->SetTrigger(true);
  patch->AddComponent<TerrainPatch>();

  StartRun();
  Run(1.5);
  ASSERT_GT(PlayerAt().z, 8.0f);
  ASSERT_GT(RivalAt().z, 8.0f);
  EXPECT_FALSE(app->store().HasKey("Boy_Smelly"));
  EXPECT_FALSE(player().IsDirty);
  EXPECT_FALSE(Shown(player().StinkyCloudsFX));
  EXPECT_FALSE(Bool(player(), "IsSmelly"));
  EXPECT_FALSE(Shown(rival().StinkyCloudsFX));
  EXPECT_FALSE(Bool(rival(), "IsSmelly"));

  // The next level of the same character starts clean.
  GameManager::Instance->LevelRestart(true);
  Run(0.2);
  ASSERT_TRUE(GameManager::Instance);
  EXPECT_FALSE(player().IsDirty);
  EXPECT_FALSE(Shown(player().StinkyCloudsFX));
}

TEST_F(RunnerFlowTest, TheRivalsWashLeavesTheStoredSmell) {
  PlayLevel(1, [](KeyValueStore& s) { s.SetInt("Boy_Smelly", 1); });
  PressPlay();
  // Only the rival's lane gets the shower.
  SceneObject* patch = app->world().CreateObject("Shower");
  patch->transform().SetPosition({RivalAt().x, 0.5f, 6});
  auto* box = patch->AddComponent<BoxCollider>();
  box->SetSize({1, 2, 1});
  box->SetTrigger(true);
  patch->AddComponent<TerrainPatch>();
  Touch();
  Run(1.5);
  EXPECT_FALSE(Shown(rival().StinkyCloudsFX));
  EXPECT_TRUE(app->store().HasKey("Boy_Smelly"));
  EXPECT_TRUE(player().IsDirty);
}

}  // namespace
}  // namespace dd::game
