/*
 * Tests the bar that fills towards the next unlocked item after a level. Make builds a bar from a
 * table of steps, Setup picks the step for the level just completed and puts the bar in its
 * starting state, and the entrance, the fill and possibly the popup then follow in time. The
 * stored visible level selects the step, so it is set before Setup; it is already one ahead of the
 * completed level.
 */
#include "engine/ui/Image.h"
#include "game/interface/NextUnlock.h"
#include "tests/game/interface/InterfaceWorld.h"

namespace dd::game {
namespace {

class NextUnlockTest : public InterfaceWorld {
 protected:
  NextUnlock* Make(std::vector<NextUnlockAdapter> table) {
    world.BeginBuild();
    SceneObject* obj = world.CreateObject("NextUnlock");
    bar = obj->AddComponent<NextUnlock>();
    // A straight line, so the fill is proportional to the time passed and halfway values can be
    // worked out.
    bar->Behavior = AnimationCurve({{0, 0}, {1, 1}});
    bar->Main_Icon = world.CreateObject("Main_Icon", obj)->AddComponent<Image>();
    bar->BG_Icon = world.CreateObject("BG_Icon", obj)->AddComponent<Image>();
    bar->Percent = world.CreateObject("Percent", obj)->AddComponent<Text>();
    SceneObject* popup = world.CreateObject("PopUp", obj);
    bar->PopUp = popup;
    bar->ClaimButton = world.CreateObject("ClaimButton", popup);
    bar->NoThanksButton = world.CreateObject("NoThanksButton", popup);
    // Kept in the order of fillBarType, so that an item's type matches its position.
    for (const char* name : {"Dress_1", "Dress_2", "Dress_3"})
      bar->AllItems.emplace_back(world.CreateObject(name, obj));
    for (int k = 0; k < 3; ++k) {
      barFillingType d;
      d.Bar_Type = static_cast<fillBarType>(k);
      // The k in the path makes the three icons differ, which lets a test tell whose icon the bar
      // took.
      d.Icon = Asset<Sprite>("sprite:icon?glyph=gift&color=#FF0000FF&k=" + std::to_string(k));
      bar->Data.push_back(d);
    }
    bar->Next_Unlock = std::move(table);
    world.EndBuild();
    return bar;
  }
  // Both bounds are fractions of a full bar, so 1 means that the item is complete.
  static NextUnlockAdapter Step(fillBarType item, float from, float to) {
    NextUnlockAdapter s;
    s.Bar_Type = item;
    s.MinMax = {from, to};
    return s;
  }
  // After the 0.65 s entrance, the 2 s fill.
  void Fill() { Seconds(0.7 + 2.05); }
  float Filled() const { return bar->Main_Icon->fillAmount(); }
  // Looks the item up by path from the root, so it expects a single NextUnlock object in the
  // world.
  bool Shown(const char* item) const {
    return world.Find(std::string("NextUnlock/") + item)->activeSelf();
  }

  // Points to the bar made last, and dangles once a test has destroyed that bar, until the next
  // Make.
  NextUnlock* bar = nullptr;
};

TEST(NextUnlockSteps, EachLevelMapsToAStepOfACycleOfNine) {
  struct Case {
    int visible, length, index;
  };
  // Below 18 the cases fit the visible level minus 2, less nine where that runs past the table: 11
  // gives 9, then 0, and 9 with three steps gives 7 - 9 = -2. From 18 on they fit the remainder by
  // nine, so 26 gives 8. The round that ends at 17 therefore stops at step 6 and the next starts
  // at 0.
  const Case cases[] = {
      {2, 9, 0},  {3, 9, 1},   {10, 9, 8}, {11, 9, 0},   {17, 9, 6},  // completed 1, 2, 9, 10, 16
      {18, 9, 0}, {26, 9, 8},  {27, 9, 0}, {12, 12, 10}, {12, 3, 1},
      {9, 3, -2}, {10, 3, -1},  // a short table leaves holes
  };
  for (const Case& c : cases)
    EXPECT_EQ(NextUnlock::StepIndex(c.visible, c.length), c.index) << c.visible << "/" << c.length;
}

TEST_F(NextUnlockTest, CompletingTheFirstLevelFillsStepZeroInTwoSeconds) {
  GameData::SetVisibleLevelId(2);
  Make({Step(fillBarType::Dress_2, 0.2f, 0.5f), Step(fillBarType::Dress_3, 0.5f, 0.8f)});
  bar->Setup();
  // Checked before any frame runs: Setup itself hides the bar by scale and sets the fill to the
  // step's lower bound.
  EXPECT_EQ(bar->transform().localScale(), Vec3(0, 0, 0));
  EXPECT_EQ(bar->Item, fillBarType::Dress_2);
  EXPECT_FLOAT_EQ(Filled(), 0.2f);
  EXPECT_EQ(bar->Main_Icon->sprite.path, bar->Data[1].Icon.path);
  EXPECT_TRUE(Shown("Dress_2"));
  EXPECT_FALSE(Shown("Dress_1"));
  EXPECT_FALSE(bar->PopUp->activeSelf());
  Seconds(0.7 + 1.0);  // half the fill
  // With 0.65 s of entrance, 1.05 s of the 2 s fill have passed: 0.2 + 0.3 * 0.525 is about 0.358,
  // within the tolerance.
  EXPECT_NEAR(Filled(), 0.35f, 0.02f);
  Seconds(1.05);
  EXPECT_FLOAT_EQ(Filled(), 0.5f);
  EXPECT_EQ(bar->Percent->text, "50%");
  // Waits well past the end of the fill, so a popup that came late would be noticed.
  Seconds(2);
  EXPECT_FALSE(bar->PopUp->activeSelf());  // not a full step
}

TEST_F(NextUnlockTest, AFullStepEndsAtOneHundredAndShowsThePopup) {
  GameData::SetVisibleLevelId(2);
  Make({Step(fillBarType::Dress_1, 0.66f, 1.0f)});
  bar->Setup();
  Fill();
  EXPECT_EQ(bar->Percent->text, "100%");
  ASSERT_TRUE(bar->PopUp->activeSelf());
  EXPECT_EQ(bar->NoThanksButton->transform().localScale().x, 0.0f);
  // The fill ends at about 2.65 s and brings the popup, so this stops about 0.9 s after it, just
  // before the percentage disappears.
  Seconds(0.8);
  EXPECT_TRUE(bar->Percent->gameObject().activeSelf());
  Seconds(0.3);  // a second after the popup
  EXPECT_FALSE(bar->Percent->gameObject().activeSelf());
  Seconds(1.2);  // the decline button grows in from 2 s after the popup
  EXPECT_NEAR(bar->NoThanksButton->transform().localScale().x, 1.0f, 1e-4f);
  EXPECT_GT(bar->ClaimButton->transform().localScale().x, 1.0f);
}

TEST_F(NextUnlockTest, JustBelowOneNeverShowsThePopupAndFractionsAreDropped) {
  struct Case {
    float to;
    const char* percent;
  };
  // 99.9 becomes 99 and 66.67 becomes 66. The text is cut, not rounded, so 100% is not shown for a
  // step that falls short of the popup.
  for (const Case c : {Case{0.999f, "99%"}, Case{2.0f / 3.0f, "66%"}}) {
    GameData::SetVisibleLevelId(2);
    Make({Step(fillBarType::Dress_1, 0.0f, c.to)});
    bar->Setup();
    Fill();
    Seconds(1);
    EXPECT_EQ(bar->Percent->text, c.percent) << c.to;
    EXPECT_FALSE(bar->PopUp->activeSelf()) << c.to;
    world.DestroyImmediate(&bar->gameObject());
  }
}

TEST_F(NextUnlockTest, AnEmptySlotOrAHoleInAShortTableHidesTheBar) {
  NextUnlockAdapter empty;
  empty.IsEmpty = true;
  GameData::SetVisibleLevelId(3);  // completing level 2: step 1
  // The empty slot stands at step 1, which is where visible level 3 leads: 3 - 2 = 1.
  Make({Step(fillBarType::Dress_1, 0, 0.5f), empty, Step(fillBarType::Dress_1, 0.5f, 1)});
  bar->Setup();
  EXPECT_FALSE(bar->gameObject().activeSelf());
  world.DestroyImmediate(&bar->gameObject());

  GameData::SetVisibleLevelId(10);  // three steps: level 9 would read step -1
  Make({Step(fillBarType::Dress_1, 0, 0.5f), Step(fillBarType::Dress_1, 0.5f, 1),
        Step(fillBarType::Dress_2, 0, 1)});
  bar->Setup();
  EXPECT_FALSE(bar->gameObject().activeSelf());
  // The warning names the completed level, 9, not the visible one, 10.
  EXPECT_EQ(logs.Count(LogLevel::Warn, "Next_Unlock has 3 steps, none for level 9"), 1);
}

}  // namespace
}  // namespace dd::game
