#include <algorithm>

#include "engine/ui/RectTransform.h"
#include "game/interface/CoinsGenerator.h"
#include "game/interface/MoveCoins.h"
#include "tests/game/interface/InterfaceWorld.h"

namespace dd::game {
namespace {

// Frames of 1/64 s add up exactly, so the burst's timing can be checked to the frame.
constexpr float kDt = 1.0f / 64.0f;

class CoinsGeneratorTest : public InterfaceWorld {
 protected:
  // A generator at the origin with `pool` coins; they fly to a counter 100 units to the right.
  CoinsGenerator* Make(int pool, AnimationCurve curve = AnimationCurve({{0, 0}, {1, 1}})) {
    counter = world.CreateObject("Counter");
    counter->transform().SetPosition({100, 0, 0});
    SceneObject* hud = world.CreateObject("Hud");
    world.BeginBuild();
    SceneObject* tpl = world.CreateObject("CoinTemplate", hud);
    tpl->SetActive(false);
    auto* coin = tpl->AddComponent<MoveCoins>();
    coin->RT = tpl->AddComponent<RectTransform>();
    coin->speed = 2.0f;  // half a second of flight
    coin->behavior = std::move(curve);
    world.EndBuild();
    CoinsGenerator* g = Add<CoinsGenerator>(
        "Generator",
        [&](CoinsGenerator& c) {
          c.endingPosition = counter;
          c.coin1 = coin;
          c.randomDifference = 0;
          c.PollingArray.resize(static_cast<std::size_t>(pool));
          c.OnComplete = [this] { ++completions; };
        },
        hud);
    world.Frame(kDt);  // the pool is filled on the first frame
    return g;
  }
  int Busy(const CoinsGenerator& g) const {
    return static_cast<int>(
        std::count_if(g.PollingArray.begin(), g.PollingArray.end(),
                      [](const Ref<MoveCoins>& c) { return c->gameObject().activeInHierarchy(); }));
  }

  SceneObject* counter = nullptr;
  int completions = 0;
};

TEST_F(CoinsGeneratorTest, OneCoinLeavesAfterTheIntervalAndTheBurstEndsTwoSecondsLater) {
  CoinsGenerator& g = *Make(4);
  g.Generate(nullptr, 1);
  Frames(7, kDt);
  EXPECT_EQ(Busy(g), 0);
  Frames(1, kDt);  // 0.125 s
  EXPECT_EQ(Busy(g), 1);
  EXPECT_EQ(g.PollingArray[0]->target.get(), counter);
  Frames(127, kDt);  // 2.109 s
  EXPECT_EQ(completions, 0);
  Frames(1, kDt);  // 2.125 s
  EXPECT_EQ(completions, 1);
}

TEST_F(CoinsGeneratorTest, MinusOneRepeatsTheLastCount) {
  CoinsGenerator& g = *Make(6);
  g.Generate(nullptr, 3);
  Frames(64 * 4, kDt);  // every coin home again
  ASSERT_EQ(Busy(g), 0);
  g.Generate(nullptr, -1);
  Frames(28, kDt);  // three launches by 0.375 s, none home before 1.6 s
  EXPECT_EQ(Busy(g), 3);
  EXPECT_EQ(g.totalNumOfCoins, 3);
}

TEST_F(CoinsGeneratorTest, ADryPoolShortensTheBurstButStillCompletesIt) {
  CoinsGenerator& g = *Make(2);
  g.Generate(nullptr, 5);
  Frames(64, kDt);
  EXPECT_EQ(Busy(g), 2);
  EXPECT_EQ(logs.Count(LogLevel::Warn, "pool of 2 coins used up"), 1);
  // Ended at the third launch (0.375 s): complete 2 s after it, once.
  Frames(64 * 2, kDt);
  EXPECT_EQ(completions, 1);
  Frames(64 * 3, kDt);
  EXPECT_EQ(completions, 1);
}

TEST_F(CoinsGeneratorTest, ACurveAboveOneOvershootsTheCounterAndComesBack) {
  CoinsGenerator& g = *Make(1, AnimationCurve({{0, 0, 0, 0}, {0.5f, 1.5f, 0, 0}, {1, 1, 0, 0}}));
  g.Generate(nullptr, 1);
  float furthest = 0;
  for (int i = 0; i < 64 * 2; ++i) {
    world.Frame(kDt);
    if (g.PollingArray[0]->gameObject().activeInHierarchy())
      furthest = std::max(furthest, g.PollingArray[0]->transform().position().x);
  }
  EXPECT_GT(furthest, 140.0f);
  EXPECT_EQ(Busy(g), 0);
  // Home again under the generator, free for the next burst.
  EXPECT_EQ(g.PollingArray[0]->gameObject().parent(), &g.gameObject());
}

TEST_F(CoinsGeneratorTest, TheCounterChangesWhenACoinArrivesNotWhenTheBurstStarts) {
  CoinsGenerator& g = *Make(2);
  GameData::SetCoins(70);
  cashText->text = "50";
  g.Generate(nullptr, 1);
  // Launched at 0.125 s: pop 0.1 s, rest 0.5 s, fly 0.5 s.
  Frames(64, kDt);
  EXPECT_EQ(cashText->text, "50");
  Frames(20, kDt);
  EXPECT_EQ(cashText->text, "70");
  const Vec3 landed = g.PollingArray[0]->transform().position();
  EXPECT_NEAR(landed.x, 100.0f, 1e-3f);
}

}  // namespace
}  // namespace dd::game
