/*
 * Tests the arrow gauge that multiplies a level's cash and the payout that follows. The fixture
 * wires a CashMultiplier to a real CoinsGenerator, so a payout runs through the coin burst and its
 * completion. Init fills the texts and starts the swing, StopAt freezes the arrow at a chosen
 * angle, and OnRewarded or the decline button starts the burst; balance and scene are checked once
 * it has ended. Temp_Coins is the cash being multiplied, and the tests set it before Init because
 * Init shows it.
 */
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/interface/CashMultiplier.h"
#include "game/interface/CoinsGenerator.h"
#include "game/interface/MoveCoins.h"
#include "tests/game/interface/InterfaceWorld.h"

namespace dd::game {
namespace {

class CashMultiplierTest : public InterfaceWorld {
 protected:
  void SetUp() override {
    InterfaceWorld::SetUp();
    // Until EndBuild no hook runs, so the components below find their references in place when
    // they start.
    world.BeginBuild();
    SceneObject* panel = world.CreateObject("Panel");
    SceneObject* tpl = world.CreateObject("Coin", panel);
    tpl->SetActive(false);
    coin = tpl->AddComponent<MoveCoins>();
    coin->RT = tpl->AddComponent<RectTransform>();
    coin->behavior = AnimationCurve({{0, 0}, {1, 1}});
    SceneObject* counter = world.CreateObject("Counter", panel);
    SceneObject* genObj = world.CreateObject("CoinsGen", panel);
    gen = genObj->AddComponent<CoinsGenerator>();
    gen->coin1 = coin;
    gen->endingPosition = counter;
    // Twelve coins cover the longest burst here, the ten after a reward. A pool that runs dry ends
    // the burst early, which would shift the timings the tests rely on.
    gen->PollingArray.resize(12);
    SceneObject* obj = world.CreateObject("Multiplier", panel);
    cm = obj->AddComponent<CashMultiplier>();
    cm->Arrow = world.CreateObject("Arrow", obj);
    cm->WonCash = world.CreateObject("WonCash", obj);
    claim = Button(obj, "MultiplierButton");
    decline = Button(obj, "NoThanksButton");
    cm->MultiplierButton = &claim->gameObject();
    cm->NoThanksButton = &decline->gameObject();
    cm->WonCashText = world.CreateObject("WonCashText", obj)->AddComponent<Text>();
    cm->MultiplierCashText = world.CreateObject("MultiplierCashText", obj)->AddComponent<Text>();
    cm->CoinsGen = gen;
    // The panel's content binds these; here the test does.
    claim->AddListener([this] { cm->BUTTON_MultipliedCash(); });
    decline->AddListener([this] { cm->BUTTON_NoThanks(); });
    cm->MaxValue = 30;
    cm->Duration = 1;
    world.EndBuild();
    // The generator fills its pool on the first frame, so a burst must not be started before this.
    Frames(1);
  }
  // The method's name hides the engine type inside this class, so the type has to be written
  // dd::Button.
  dd::Button* Button(SceneObject* parent, const char* name) {
    return world.CreateObject(name, parent)->AddComponent<dd::Button>();
  }
  // The arrow stopped at `z` degrees (negative swings read 360 - |z|).
  void StopAt(float z) {
    // A running swing would overwrite the angle on the next frame, so its tween goes first. The
    // multiplier is then read by a direct call, without waiting for a frame.
    Tweens(world).KillTweensOf(cm->Arrow->transform());
    cm->Arrow->transform().SetLocalEulerAngles({0, 0, z});
    cm->CheckForMultiplier();
  }

  MoveCoins* coin = nullptr;
  CoinsGenerator* gen = nullptr;
  CashMultiplier* cm = nullptr;
  dd::Button* claim = nullptr;
  dd::Button* decline = nullptr;
};

TEST(CashMultiplierGauge, TheZonesAreReadExactlyAsTabled) {
  struct Case {
    float z;
    int multiplier;  // 0: the previous multiplier stays
  };
  // The zones mirror around zero: x5 up to 6.5 degrees, x3 up to 19.5, x2 up to 30. The outer ends
  // differ, though: 30 still gives x2, while 330 already keeps the previous value.
  const Case cases[] = {
      {0, 5},      {6.5f, 5},   {354, 5},    {359.9f, 5}, {6.6f, 3},
      {19.5f, 3},  {353.9f, 3}, {340.6f, 3}, {19.6f, 2},  {30, 2},
      {340.5f, 2}, {330.1f, 2}, {30.1f, 0},  {330, 0},    {180, 0},
  };
  for (const Case& c : cases) {
    // No zone gives 7, so getting it back proves that the previous multiplier was kept.
    EXPECT_EQ(CashMultiplier::MultiplierFor(c.z, 7), c.multiplier ? c.multiplier : 7) << c.z;
  }
}

TEST_F(CashMultiplierTest, TheClaimTextFollowsTheArrow) {
  GameData::Temp_Coins = 40;
  cm->Init();
  EXPECT_EQ(cm->WonCashText->text, "40");
  struct Case {
    float z;
    const char* text;
  };
  // A negative swing reads as 360 minus its size.
  for (const Case c : {Case{10, "120"}, Case{-3, "200"}, Case{-25, "80"}, Case{-10, "120"}}) {
    // For example -3 reads as 357, which lies in the x5 zone: 5 * 40 = 200.
    StopAt(c.z);
    EXPECT_EQ(cm->MultiplierCashText->text, c.text) << c.z;
  }
  // Past the zones the last multiplier stays.
  StopAt(45);
  // The loop ended at -10, which is x3, and 45 lies in no zone.
  EXPECT_EQ(cm->MultiplierValue, 3);
}

TEST_F(CashMultiplierTest, WithNoCashBothTextsReadZeroAndThePayoutChangesNothing) {
  GameData::SetCoins(55);
  cm->Init();
  Frames(3);
  EXPECT_EQ(cm->WonCashText->text, "0");
  EXPECT_EQ(cm->MultiplierCashText->text, "0");
  const int loads = world.scenes().loadCount();
  cm->OnRewarded();
  // The burst ends after 10 * 0.125 + 2 = 3.25 s, so 3.4 s is just past it.
  Seconds(3.4);  // ten coins, one every 0.125 s, and 2 s more
  EXPECT_EQ(GameData::Coins(), 55);
  EXPECT_EQ(world.scenes().loadCount(), loads + 1);
  EXPECT_EQ(world.scenes().activeSceneIndex(), 1);
}

TEST_F(CashMultiplierTest, ThePayoutAddsTheMultipleOnTopOfCashSpentMeanwhile) {
  GameData::Temp_Coins = 40;
  GameData::SetCoins(30);  // 40 picked up, 100 of 110 spent on a doll-box skin
  cm->Init();
  Frames(1);
  StopAt(12);  // x3
  cm->OnRewarded();
  Seconds(3.4);
  // The 40 counts as already in the balance, so x3 adds 120 - 40 = 80 and the result is 110.
  EXPECT_EQ(GameData::Coins(), 30 + 2 * 40);
}

TEST_F(CashMultiplierTest, TheSwingUpdatesTheMultiplierAsItGoes) {
  GameData::Temp_Coins = 10;
  cm->Init();
  // Indexed by the multiplier itself, whose highest value is 5.
  bool seen[6] = {};
  for (int i = 0; i < 180; ++i) {
    Frames(1);
    seen[cm->MultiplierValue] = true;
    EXPECT_EQ(cm->MultiplierCashText->text, std::to_string(cm->MultiplierValue * 10));
    const float z = cm->Arrow->transform().localEulerAngles().z;
    EXPECT_TRUE(z <= 30.01f || z >= 329.99f) << z;
  }
  EXPECT_TRUE(seen[2] && seen[3] && seen[5]);
}

TEST_F(CashMultiplierTest, TheDeclineButtonShowsUpAfterThreeSeconds) {
  cm->Init();
  Seconds(2.9);
  EXPECT_FALSE(decline->IsInteractable());
  EXPECT_FALSE(decline->gameObject().activeSelf());
  Seconds(0.2);
  EXPECT_TRUE(decline->gameObject().activeSelf());
  EXPECT_TRUE(decline->IsInteractable());
  Seconds(0.5);
  EXPECT_NEAR(decline->transform().localScale().x, 1.0f, 1e-4f);
  // The claim button is in and pulsing by now.
  EXPECT_GE(claim->transform().localScale().x, 1.0f);
}

TEST_F(CashMultiplierTest, DecliningRoutesByTheLevelNumber) {
  struct Case {
    int visible;
    int scene;
  };
  // The multiples of three lead to scene 2, except 3 itself, which stays with scene 1.
  for (const Case c : {Case{3, 1}, Case{7, 1}, Case{8, 1}, Case{6, 2}, Case{9, 2}, Case{12, 2}}) {
    GameData::SetVisibleLevelId(c.visible);
    // A route to scene 2 turns this flag on, so it is cleared before the next case.
    GameData::SendIdleEvents = false;
    world.scenes().LoadSceneNow(1);
    ASSERT_EQ(world.scenes().activeSceneIndex(), 1);
    SceneObject* obj = world.CreateObject("Router");
    CashMultiplier* router = obj->AddComponent<CashMultiplier>();
    router->LoadScene();
    Frames(1);
    EXPECT_EQ(world.scenes().activeSceneIndex(), c.scene) << c.visible;
    EXPECT_EQ(GameData::SendIdleEvents, c.scene == 2) << c.visible;
  }
}

TEST_F(CashMultiplierTest, OnceABurstRunsNeitherButtonActsAgain) {
  GameData::Temp_Coins = 40;
  GameData::SetCoins(100);
  cm->Init();
  // The decline button can be pressed only after 3 s.
  Seconds(3.6);
  StopAt(10);  // x3
  decline->Click();
  EXPECT_TRUE(cm->BurstStarted());
  EXPECT_FALSE(claim->IsInteractable());
  EXPECT_FALSE(decline->IsInteractable());
  // A claim's reward that still arrives pays out through the running burst: one completion.
  cm->OnRewarded();
  // The declined burst ends at 5 * 0.125 + 2 = 2.625 s, between this check and the next. A new
  // burst of ten coins would not end before 3.25 s.
  Seconds(2.5);  // five coins, one every 0.125 s, and 2 s more
  EXPECT_EQ(GameData::Coins(), 100);
  Seconds(0.2);
  EXPECT_EQ(GameData::Coins(), 100 - 40 + 120);
  EXPECT_EQ(world.scenes().activeSceneIndex(), 1);
}

}  // namespace
}  // namespace dd::game
