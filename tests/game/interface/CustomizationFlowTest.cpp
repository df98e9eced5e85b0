/*
 * Plays the customisation step in the booted game, finding objects by their scene paths and
 * pressing them as a player would. BootAt starts a level with chosen stored values,
 * OpenAfterPacking brings up the panel, and the tests then press options or the done button and
 * let time run. Results are read from the stored settings, the analytics events and the doll box,
 * so a pass means that the panel, the store and the level agree.
 */
#include "engine/scene/SceneObject.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/ending/EndingManager.h"
#include "game/interface/DollBoxOption.h"
#include "game/monetisation/AnalyticsManager.h"
#include "game/track/DollBox.h"
#include "tests/game/interface/RewardFlowFixture.h"

namespace dd::game {
namespace {

class CustomizationFlowTest : public RewardFlowFixture {
 protected:
  static constexpr const char* kPanel = "Canvas/CustomizationPanel";
  static constexpr const char* kDone = "Canvas/CustomizationPanel/DoneButton";
  // The ending's second call for the panel, after the doll was packed.
  void OpenAfterPacking() {
    // The panel comes up with a delay, so the tests go on only once it is known to be active.
    GameManager::Instance->UI->SwitchPanel(Panel::Customization);
    Run(2.1);
    ASSERT_TRUE(Active(kPanel));
  }
  std::string List(const char* name) { return std::string(kPanel) + "/Lists/" + name; }
  // Looked up again on each call through the current level, so it needs a booted level that has an
  // ending and a doll box.
  DollBox& Box() { return *GameManager::Instance->Levels->CurrentLevel->Ending->DollBox; }
};

TEST_F(CustomizationFlowTest, AGirlsLevelOffersPosesThenSkinsThenCompletes) {
  // The third level, a girl's, with the poses already opened (they open from level 9 on).
  BootAt(3, 2, 0, [](KeyValueStore& s) { s.SetInt("IsPoseCustomization", 1); });
  ASSERT_EQ(GameManager::Instance->Levels->CurrentLevel->LevelPlayerType, PlayerType::Girl);
  OpenAfterPacking();
  EXPECT_TRUE(Active(List("FaceSkinPanel")));
  EXPECT_FALSE(Active(List("DollBoxSkinPanel")));
  EXPECT_FALSE(Active(List("JewelerySkinPanel")));
  EXPECT_TRUE(Active("Canvas/CustomizationPanel/Tutorial"));
  // The done button grows in only after 5 s.
  Run(4.8);
  // The button stays active while it waits; only its zero scale keeps it out of reach.
  EXPECT_EQ(Find(kDone)->transform().localScale().x, 0.0f);
  Run(0.8);
  Press(kDone);
  EXPECT_TRUE(Active(List("DollBoxSkinPanel")));
  EXPECT_FALSE(Active(List("FaceSkinPanel")));
  // The first press of the done button both hides the hint and stores its key, so the hint does
  // not come back.
  EXPECT_EQ(app->store().GetInt("Customization_Tutorial"), 1);
  EXPECT_FALSE(Active("Canvas/CustomizationPanel/Tutorial"));
  // The doll box is the last list, so this press completes the level, 2 s later: 1.9 s is still
  // before that and 2.1 s after.
  Press(kDone);
  Run(1.9);
  EXPECT_EQ(GameData::VisibleLevelId(), 3);
  Run(0.2);
  EXPECT_EQ(GameData::VisibleLevelId(), 4);
  // The event names the level just finished, 3, although the visible level has already moved on to
  // 4.
  EXPECT_EQ(Events("GameData").back(), R"({"LVL_3":"Complete"})");
  Run(4.1);
  EXPECT_TRUE(Active("Canvas/LevelCompletePanel"));
}

TEST_F(CustomizationFlowTest, AnAdvertUnlocksTheThirdSkinForGoodAndDressesTheBox) {
  BootAt(4, 1);  // a boy's level: skins only
  Run(5);        // a rewarded advert is loaded by now
  OpenAfterPacking();
  ASSERT_TRUE(Active(List("DollBoxSkinPanel")));
  EXPECT_FALSE(Active(List("FaceSkinPanel")));
  // Options and stored keys count from zero while advert placements count from one, so Option2
  // goes with DollBox_2Unlocked and Choice_DollBox_3.
  const std::string third = List("DollBoxSkinPanel") + "/Option2";
  EXPECT_TRUE(Active(third + "/AdIcon"));
  Press(third);
  EXPECT_EQ(AnalyticsManager::PlacementName, "Choice_DollBox_3");
  Run(1.5);  // the advert plays to the end
  EXPECT_EQ(app->services().AdvertsShown(AdKind::Rewarded), 1);
  EXPECT_EQ(app->store().GetInt("DollBox_2Unlocked"), 1);
  EXPECT_EQ(app->store().GetInt("CurrentDollBoxSkin"), 2);
  EXPECT_EQ(Box().CurrentSkinIndex, 2);
  EXPECT_FALSE(Active(third + "/AdIcon"));
}

TEST_F(CustomizationFlowTest, TooLittleCashShowsThePopupAndKeepsTheOptionLocked) {
  BootAt(4, 1, 99);
  OpenAfterPacking();
  const std::string second = List("DollBoxSkinPanel") + "/Option1";
  ASSERT_TRUE(Active(second + "/Cash"));
  Press(second);
  // An option is applied only after its 0.1 s press animation, so the popup cannot be checked
  // right after the press.
  Run(0.2);
  EXPECT_TRUE(Active("Canvas/CustomizationPanel/NotEnoughCoins"));
  EXPECT_EQ(app->store().GetInt("Coins"), 99);
  // Checks that the key is absent, since reading a value could not tell a missing record from a
  // stored zero.
  EXPECT_FALSE(app->store().HasKey("DollBox_1Unlocked"));
  Press("Canvas/CustomizationPanel/NotEnoughCoins/Window/OkButton");
  EXPECT_FALSE(Active("Canvas/CustomizationPanel/NotEnoughCoins"));
}

}  // namespace
}  // namespace dd::game
