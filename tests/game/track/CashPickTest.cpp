/*
 * Covers cash on the track: pickups that pay the player, the coin that flies to the cash counter,
 * and rows of items that sweep from side to side. A tagged runner is stepped through a trigger,
 * after which the tests read the coin totals, the pickup's state and the coin pool. The row tests
 * build their items first and then compare positions at chosen times with values worked out from
 * speed and delay.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/interface/CashMultiplier.h"
#include "game/interface/CoinsGenerator.h"
#include "game/interface/MoveCoins.h"
#include "game/track/CashPick.h"
#include "game/track/MoveCash.h"
#include "game/track/WaveMotion.h"
#include "tests/game/interface/InterfaceWorld.h"

namespace dd::game {
namespace {

class CashPickTest : public InterfaceWorld {
 protected:
  void SetUp() override {
    InterfaceWorld::SetUp();
    world.BeginBuild();
    SceneObject* hud = world.CreateObject("Hud");
    SceneObject* tpl = world.CreateObject("Coin", hud);
    // This coin is a template for the pool and is kept switched off, so it does not show as a
    // flying coin itself.
    tpl->SetActive(false);
    auto* coin = tpl->AddComponent<MoveCoins>();
    coin->RT = tpl->AddComponent<RectTransform>();
    coin->behavior = AnimationCurve({{0, 0}, {1, 1}});
    cash = world.CreateObject("CashOnCanvas", hud)->AddComponent<CoinsGenerator>();
    cash->coin1 = coin;
    cash->endingPosition = &cashText->gameObject();
    // Only the size is set here. CoinsFlying reads each entry without a check, so the pool has to
    // be filled before that is called.
    cash->PollingArray.resize(4);
    world.EndBuild();
    ui->CashOnCanvas = cash;
  }

  CashPick* Pickup(float z) {
    return Add<CashPick>("Cash", [&](CashPick& p) {
      p.transform().SetPosition({0, 0, z});
      p.gameObject().AddComponent<BoxCollider>()->SetTrigger(true);
    });
  }
  // A runner with the given collider tag, moved along z by its transform.
  SceneObject* Runner(const char* tag) {
    SceneObject* r = world.CreateObject("Runner");
    r->tag = tag;
    r->transform().SetPosition({0, 0, -3});
    auto* rb = r->AddComponent<Rigidbody>();
    // Kinematic, so the body goes where its transform is put and neither gravity nor contacts push
    // it.
    rb->SetKinematic(true);
    r->AddComponent<BoxCollider>();
    return r;
  }
  // Moves in steps of 0.25 with a physics-sized frame after each, so a trigger on the way is met
  // and not jumped over. From z = -3 to 6 this takes 36 frames.
  void RunTo(SceneObject* runner, float z) {
    while (runner->transform().position().z < z) {
      runner->transform().Translate({0, 0, 0.25f});
      Frames(1, 0.02f);
    }
  }
  int CoinsFlying() const {
    int n = 0;
    // Adds 1 for an active coin and 0 for another. A coin under a switched-off parent does not
    // count.
    for (const Ref<MoveCoins>& c : cash->PollingArray) n += c->gameObject().activeInHierarchy();
    return n;
  }

  CoinsGenerator* cash = nullptr;
};

TEST_F(CashPickTest, TwoPickupsOfTwentyGiveFortyAndThePanelShowsForty) {
  CashPick* first = Pickup(2);
  CashPick* second = Pickup(5);
  SceneObject* player = Runner("Player");
  RunTo(player, 6);
  // The same 40 must be in three places: the running total, the store, and Temp_Coins, from which
  // the panel's winnings are checked below.
  EXPECT_EQ(GameData::Coins(), 40);
  EXPECT_EQ(store.GetInt("Coins"), 40);
  EXPECT_EQ(GameData::Temp_Coins, 40);
  EXPECT_FALSE(first->gameObject().activeSelf());
  EXPECT_FALSE(second->gameObject().activeSelf());
  EXPECT_EQ(CoinsFlying(), 2);  // one coin per pickup

  // The level-complete panel's winnings are the level's pickups.
  world.BeginBuild();
  SceneObject* obj = world.CreateObject("Multiplier");
  auto* cm = obj->AddComponent<CashMultiplier>();
  // Goes over the addresses of the four fields so that each gets an object of its own before the
  // build ends.
  for (auto* field : {&cm->Arrow, &cm->WonCash, &cm->MultiplierButton, &cm->NoThanksButton})
    *field = world.CreateObject("Part", obj);
  cm->WonCashText = world.CreateObject("WonCashText", obj)->AddComponent<Text>();
  cm->MultiplierCashText = world.CreateObject("MultiplierCashText", obj)->AddComponent<Text>();
  world.EndBuild();
  cm->Init();
  EXPECT_EQ(cm->WonCashText->text, "40");
}

TEST_F(CashPickTest, TheRivalLeavesTheCashInPlace) {
  CashPick* pickup = Pickup(2);
  SceneObject* rival = Runner("AI");
  RunTo(rival, 4);
  EXPECT_TRUE(pickup->gameObject().activeSelf());
  EXPECT_EQ(GameData::Coins(), 0);
  EXPECT_EQ(GameData::Temp_Coins, 0);
  EXPECT_EQ(CoinsFlying(), 0);
}

TEST_F(CashPickTest, TheCoinStartsWhereThePickupIsOnScreen) {
  // The heads-up display is an overlay canvas: its world is the screen, in pixels.
  SceneObject* canvas = world.CreateObject("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  cash->gameObject().AddComponent<RectTransform>();
  cash->transform().SetParent(&canvas->transform(), false);
  CashPick* pickup = Pickup(2);
  pickup->transform().SetPosition({1.5f, 0.5f, 2});
  SceneObject* player = Runner("Player");
  // Same x and y as the moved pickup, because RunTo changes only z and the boxes would otherwise
  // miss each other.
  player->transform().SetPosition({1.5f, 0.5f, -1});
  RunTo(player, 3);
  // The expected place is the pickup's world position projected by the main camera, in pixels.
  const Vec3 screen = gm->MainCamera->WorldToScreenPoint({1.5f, 0.5f, 2});
  const Vec3 at = cash->transform().position();
  EXPECT_NEAR(at.x, screen.x, 1e-2f);
  EXPECT_NEAR(at.y, screen.y, 1e-2f);
  // Only x and y come from the projection; the depth that WorldToScreenPoint also returns must not
  // push the counter off the canvas plane.
  EXPECT_EQ(cash->transform().localPosition().z, 0.0f);
}

// Rows of three, 4 units each side, one sweep in 2 s.
template <class Row>
Row* MakeRow(World& world, std::vector<SceneObject*>& items) {
  items.clear();
  for (int i = 0; i < 3; ++i) items.push_back(world.CreateObject("Item"));
  // Items, XLimit and Speed are filled in while the build is open, so the row has them when it
  // starts.
  world.BeginBuild();
  Row* row = world.CreateObject("Row")->AddComponent<Row>();
  for (SceneObject* it : items) row->Items.emplace_back(it);
  row->XLimit = 4;
  row->Speed = 2;
  world.EndBuild();
  return row;
}

TEST_F(CashPickTest, ARowSweepsAsAWaveOneEntryAfterTheOther) {
  std::vector<SceneObject*> items;
  MoveCash* row = MakeRow<MoveCash>(world, items);
  // A power of two is exact in binary, so many frames add up to the stated times without rounding
  // drift.
  constexpr float kDt = 1.0f / 64.0f;
  const auto x = [&](int i) {
    return items[static_cast<std::size_t>(i)]->transform().position().x;
  };
  Seconds(1.35, kDt);
  // A full sweep covers 8 units in 2 s, which is 4 units per second: -4 + 0.35 * 4 = -2.6.
  EXPECT_NEAR(x(0), -2.6f, 0.15f);  // at the side after 1 s, now 0.35 s into the sweep back
  EXPECT_FLOAT_EQ(x(2), 0.0f);      // the third waits 1.4 s
  Seconds(0.55, kDt);               // 1.9 s: half way to the side
  EXPECT_NEAR(x(2), -2.0f, 0.15f);
  Seconds(0.5, kDt);  // 2.4 s: at the side after a further second
  EXPECT_NEAR(x(2), -4.0f, 0.15f);
  Seconds(2.0, kDt);  // a full sweep later, at the other side
  // The third item has now moved for 4.4 - 1.4 = 3 s: one to reach -4 and two to cross to 4.
  EXPECT_NEAR(x(2), 4.0f, 0.15f);

  // Disabling the row stops it where it is.
  row->SetEnabled(false);
  const float stopped = x(2);
  Seconds(0.5, kDt);
  EXPECT_FLOAT_EQ(x(2), stopped);
}

TEST_F(CashPickTest, AWaveStaggersByAQuarterSecondAndOutlivesItsComponent) {
  std::vector<SceneObject*> items;
  WaveMotion* wave = MakeRow<WaveMotion>(world, items);
  constexpr float kDt = 1.0f / 64.0f;
  const auto x = [&](int i) {
    return items[static_cast<std::size_t>(i)]->transform().position().x;
  };
  Seconds(1.5, kDt);  // the third started at 0.5 s and has gone a full second of two
  // Here the first leg of 4 units takes the full 2 s, so one second gives -2. MoveCash covers the
  // same leg in one second.
  EXPECT_NEAR(x(2), -2.0f, 0.15f);
  wave->SetEnabled(false);
  Seconds(0.5, kDt);
  // The component is off, yet the item goes on at 2 units per second and gains another unit in
  // half a second. A MoveCash row would have stopped.
  EXPECT_NEAR(x(2), -3.0f, 0.15f);
}

TEST_F(CashPickTest, AStillRowDoesNotMove) {
  world.BeginBuild();
  MoveCash* row = world.CreateObject("Row")->AddComponent<MoveCash>();
  SceneObject* item = world.CreateObject("Item");
  row->Items.emplace_back(item);
  // Set before the build ends, so the row never gets a chance to start moving.
  row->CanMove = false;
  world.EndBuild();
  Seconds(1);
  EXPECT_EQ(item->transform().position().x, 0.0f);
}

}  // namespace
}  // namespace dd::game
