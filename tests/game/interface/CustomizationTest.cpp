#include "tests/game/interface/CustomizationWorld.h"

namespace dd::game {
namespace {

using Kind = DollBoxOption::SkinType;
using Unlock = DollBoxOption::BtnType;

class CustomizationTest : public CustomizationWorld {
 protected:
  void Enable(bool jewellery, bool pose, bool dollBox) {
    GameData::SetEnableJeweleryCustom(jewellery);
    GameData::SetEnablePoseCustom(pose);
    GameData::SetEnableDollBoxCustom(dollBox);
  }
  // The press animation takes 0.1 s before the option is applied.
  void Press(DollBoxOption* option) {
    option->Btn->Click();
    Seconds(0.15);
  }
  bool Visible(const Ref<SceneObject>& obj) const { return obj->activeSelf(); }
};

TEST(DollBoxOptionNames, RecordsAndPlacementsFollowTheKindAndIndex) {
  struct Case {
    Kind kind;
    int index;
    const char* key;
    const char* placement;
  };
  const Case cases[] = {
      {Kind::DollBox, 2, "DollBox_2Unlocked", "Choice_DollBox_3"},
      {Kind::Jewelery, 1, "Jewelery_1Unlocked", "Choice_Jewelery_2"},
      {Kind::Pose, 0, "Pose_0Unlocked", "Choice_Pose_1"},
      {Kind::Pose, 11, "Pose_11Unlocked", "Choice_Pose_12"},
  };
  for (const Case& c : cases) {
    DollBoxOption o;
    o.CurrentSkinType = c.kind;
    o.SkinIndex = c.index;
    EXPECT_EQ(o.UnlockKey(), c.key);
    EXPECT_EQ(o.Placement(), c.placement);
  }
}

TEST_F(CustomizationTest, BuyingForCashNeedsTheWholePriceAndUnlocksForGood) {
  Enable(false, false, true);
  Show();
  DollBoxOption* option = Option(cm->DollBoxSkinPanel.get(), Kind::DollBox, 2, Unlock::OnCash, 100);
  Frames(1);
  EXPECT_TRUE(Visible(option->Cash));
  EXPECT_FALSE(Visible(option->AdIcon));
  EXPECT_EQ(option->CashText->text, "100");

  GameData::SetCoins(99);
  Press(option);
  EXPECT_TRUE(Visible(cm->NotEnoughCoins));
  EXPECT_EQ(logs.Count(LogLevel::Info, "NotEnough Coins"), 1);
  EXPECT_EQ(GameData::Coins(), 99);
  EXPECT_FALSE(store.HasKey("DollBox_2Unlocked"));
  EXPECT_EQ(GameData::CurrentDollBoxSkin(), 0);
  // A second try while the popup is up changes nothing more.
  Press(option);
  EXPECT_TRUE(Visible(cm->NotEnoughCoins));
  EXPECT_EQ(GameData::Coins(), 99);

  cm->NotEnoughCoins->SetActive(false);
  GameData::SetCoins(100);
  Press(option);
  EXPECT_FALSE(Visible(cm->NotEnoughCoins));
  EXPECT_EQ(GameData::Coins(), 0);
  EXPECT_EQ(cashText->text, "0");
  EXPECT_EQ(store.GetInt("DollBox_2Unlocked"), 1);
  EXPECT_EQ(GameData::CurrentDollBoxSkin(), 2);
  EXPECT_FALSE(Visible(option->Cash));

  // On a later visit the option is free: no tag, no badge, no charge.
  DollBoxOption* again = Option(cm->DollBoxSkinPanel.get(), Kind::DollBox, 2, Unlock::OnCash, 100);
  Frames(1);
  EXPECT_FALSE(Visible(again->Cash));
  EXPECT_FALSE(Visible(again->AdIcon));
  GameData::SetCurrentDollBoxSkin(0);
  Press(again);
  EXPECT_EQ(GameData::Coins(), 0);
  EXPECT_EQ(GameData::CurrentDollBoxSkin(), 2);
  EXPECT_FALSE(Visible(cm->NotEnoughCoins));
}

TEST_F(CustomizationTest, LockedOptionsShowHowTheyUnlock) {
  Enable(false, false, true);
  Show();
  DollBoxOption* free = Option(cm->DollBoxSkinPanel.get(), Kind::DollBox, 0, Unlock::Free);
  DollBoxOption* advert = Option(cm->DollBoxSkinPanel.get(), Kind::DollBox, 3, Unlock::OnReward);
  Frames(1);
  EXPECT_FALSE(Visible(free->Cash));
  EXPECT_FALSE(Visible(free->AdIcon));
  EXPECT_FALSE(Visible(advert->Cash));
  EXPECT_TRUE(Visible(advert->AdIcon));
  // A free option is applied at once and never recorded.
  GameData::SetCurrentDollBoxSkin(1);
  Press(free);
  EXPECT_EQ(GameData::CurrentDollBoxSkin(), 0);
  EXPECT_FALSE(store.HasKey("DollBox_0Unlocked"));
}

TEST_F(CustomizationTest, TheListHighlightsThePressedOptionAlone) {
  Enable(false, false, true);
  world.BeginBuild();
  auto* list = cm->DollBoxSkinPanel->AddComponent<ItemListUpdate>();
  world.EndBuild();
  DollBoxOption* a = Option(cm->DollBoxSkinPanel.get(), Kind::DollBox, 0, Unlock::Free);
  DollBoxOption* b = Option(cm->DollBoxSkinPanel.get(), Kind::DollBox, 1, Unlock::Free);
  list->AllBtns = {a, b};
  Show();  // the list hands itself to its options on its first frame
  ASSERT_EQ(a->BtnHightligher.get(), list);
  Press(a);
  Press(b);
  Seconds(0.3);
  EXPECT_EQ(list->SelectedBtn.get(), b);
  EXPECT_TRUE(Visible(b->selectedBg));
  EXPECT_FALSE(Visible(a->selectedBg));
  EXPECT_NEAR(b->transform().localPosition().y, DollBoxOption::kSelectedLift, 1e-3f);
  EXPECT_NEAR(a->transform().localPosition().y, 0.0f, 1e-3f);
  EXPECT_NEAR(b->transform().localScale().x, 1.0f, 1e-4f);
}

TEST_F(CustomizationTest, BoyAndBabyLevelsGetOnlyTheDollBoxAndCloseAtOnce) {
  for (PlayerType type : {PlayerType::Boy, PlayerType::Baby}) {
    level->LevelPlayerType = type;
    Enable(true, true, true);
    GameData::SetVisibleLevelId(10);
    store.DeleteKey("Customization_Tutorial");
    ending->CheckForJewel = true;  // the winner pose asks for jewellery first
    Show();
    EXPECT_FALSE(ending->CheckForJewel);  // no jewellery step: the ending goes on
    EXPECT_FALSE(Showing(cm->JewelerySkinPanel));
    panel->SetActive(false);

    Show();  // after packing
    EXPECT_TRUE(Showing(cm->DollBoxSkinPanel));
    EXPECT_FALSE(Showing(cm->FaceSkinPanel));
    EXPECT_FALSE(Showing(cm->JewelerySkinPanel));
    Seconds(5.6);
    doneButton->Click();
    EXPECT_TRUE(box->HeartBurtsFX->isPlaying());
    EXPECT_TRUE(box->DollBoxConfetti_1->gameObject().activeSelf());
    Seconds(1.9);
    EXPECT_EQ(GameData::VisibleLevelId(), 10);
    Seconds(0.2);
    EXPECT_EQ(GameData::VisibleLevelId(), 11);  // the level completed
    EXPECT_FALSE(Showing(cm->DollBoxSkinPanel));
    // The hint's key is left for a girl's level.
    EXPECT_FALSE(store.HasKey("Customization_Tutorial"));
    panel->SetActive(false);
    // A fresh panel for the next case.
    world.DestroyImmediate(panel);
    BuildPanel();
  }
}

TEST_F(CustomizationTest, AGirlStepsThroughJewelleryPoseAndDollBox) {
  level->LevelPlayerType = PlayerType::Girl;
  Enable(true, true, true);
  GameData::SetVisibleLevelId(10);
  ending->CheckForJewel = true;
  Show();
  EXPECT_TRUE(Showing(cm->JewelerySkinPanel));
  EXPECT_TRUE(jeweleryCam->activeSelf());
  EXPECT_TRUE(Visible(tutorial));
  Seconds(5.6);
  doneButton->Click();
  // The panel goes, the ending resumes, the pose list waits in the hidden panel.
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(ending->CheckForJewel);
  EXPECT_FALSE(jeweleryCam->activeSelf());
  EXPECT_EQ(store.GetInt("Customization_Tutorial"), 1);
  EXPECT_TRUE(cm->FaceSkinPanel->activeSelf());

  Show();  // after packing: ready at once this time
  EXPECT_TRUE(Showing(cm->FaceSkinPanel));
  EXPECT_NEAR(done->transform().localScale().x, 1.0f, 1e-4f);
  doneButton->Click();
  EXPECT_TRUE(Showing(cm->DollBoxSkinPanel));
  EXPECT_FALSE(Showing(cm->FaceSkinPanel));
  doneButton->Click();
  Seconds(2.1);
  EXPECT_EQ(GameData::VisibleLevelId(), 11);
  EXPECT_FALSE(Visible(tutorial));
}

TEST_F(CustomizationTest, TheDoneButtonIsOutOfReachForFiveSecondsAndTheHintWaitsForItsKey) {
  Enable(false, false, true);
  Show();
  EXPECT_TRUE(Visible(tutorial));
  Seconds(4.9);
  // Still scaled to nothing: no finger can hit it.
  EXPECT_EQ(done->transform().localScale().x, 0.0f);
  Seconds(0.7);
  EXPECT_NEAR(done->transform().localScale().x, 1.0f, 1e-4f);

  // With the hint's key stored, a new load of the scene shows no hint.
  store.SetInt("Customization_Tutorial", 1);
  world.DestroyImmediate(panel);
  BuildPanel();
  Show();
  EXPECT_FALSE(Visible(tutorial));
}

}  // namespace
}  // namespace dd::game
