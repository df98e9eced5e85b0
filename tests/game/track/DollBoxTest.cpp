/*
 * Checks the two places where a finished doll ends up. The box tests change its skin through the
 * saved setting and then follow the packing step by step: the doll shrinks, moves in, the doors
 * shut and the box turns. The house tests set an ending's character index and the saved item list,
 * call Init or SetupCharacter, and read which dolls, items and confetti are shown and what was
 * saved. Both fixtures place a prefab in the track world and rely on its store, player and log
 * capture.
 */
#include "game/appearance/SavingData.h"
#include "game/appearance/Wearable.h"
#include "game/ending/EndingManager.h"
#include "game/track/DefaultBox.h"
#include "game/track/DollBox.h"
#include "game/track/DollHouse.h"
#include "tests/game/track/TrackWorld.h"

namespace dd::game {
namespace {

class DollBoxTest : public TrackWorld {
 protected:
  void SetUp() override {
    TrackWorld::SetUp();
    box = PlaceWith<DollBox>("track/doll_box", 40);
    ASSERT_NE(box, nullptr);
    // One frame lets the box finish its own start before a test looks at it or changes it.
    Frames();
  }
  // True only when all the plain box's items are active; a single hidden one makes it false.
  bool DecorationShown() const {
    for (const Ref<SceneObject>& item : box->Box->AllItems)
      if (!item->activeSelf()) return false;
    return true;
  }
  // The skin is not passed on: SetSkin takes it from the saved value, so that has to be written
  // first.
  void Pick(int skin) {
    GameData::SetCurrentDollBoxSkin(skin);
    box->SetSkin();
  }

  DollBox* box = nullptr;
};

TEST_F(DollBoxTest, AtFirstTheBoxWaitsForItsDoll) {
  EXPECT_TRUE(box->PlacementSprite->activeSelf());
  EXPECT_FALSE(box->Logo->activeSelf());
  EXPECT_FALSE(box->HeartBurtsFX->gameObject().activeSelf());
  EXPECT_FALSE(box->DollBoxConfetti_1->gameObject().activeSelf());
  EXPECT_FALSE(box->DollBoxConfetti_2->gameObject().activeSelf());
}

TEST_F(DollBoxTest, SkinsReplaceTheDecorationAndTheSameSkinChangesNothing) {
  Pick(2);
  ASSERT_TRUE(box->CurrentActiveSkin);
  SceneObject* skin = box->CurrentActiveSkin.get();
  EXPECT_EQ(skin->name, "DollBoxSkin_2");
  EXPECT_EQ(skin->parent(), &box->gameObject());
  EXPECT_EQ(box->newBox.get(), skin);
  EXPECT_EQ(box->CurrentSkinIndex, 2);
  EXPECT_FALSE(DecorationShown());
  Frames(3);
  EXPECT_GT(skin->transform().localScale().x, 1.0f) << "the spawn pulse";
  // Enough time for both loops of the pulse. The scale must come back to 1, or repeated skin
  // changes would leave the box larger.
  Seconds(0.4);
  EXPECT_NEAR(skin->transform().localScale().x, 1.0f, 1e-4f)
      << "two yoyo loops end where they began";

  Pick(2);
  EXPECT_EQ(box->CurrentActiveSkin.get(), skin) << "no re-spawn";
  Frames(3);
  EXPECT_FALSE(Tweens(*world).IsTweening(skin->transform())) << "no pulse";

  // A Ref tests false once its object is destroyed, whereas the raw pointer would dangle. The
  // frame after Pick gives the destruction time to happen.
  Ref<SceneObject> old(skin);
  Pick(1);
  Frames();
  EXPECT_FALSE(static_cast<bool>(old)) << "the earlier skin is destroyed";
  EXPECT_EQ(box->CurrentActiveSkin->name, "DollBoxSkin_1");
}

TEST_F(DollBoxTest, SkinZeroBringsThePlainBoxBackAndUnknownSkinsAreRefused) {
  Pick(3);
  Ref<SceneObject> skin(box->CurrentActiveSkin.get());
  Pick(0);
  Frames();
  EXPECT_FALSE(static_cast<bool>(skin));
  EXPECT_FALSE(box->CurrentActiveSkin);
  EXPECT_EQ(box->CurrentSkinIndex, 0);
  // The decoration hidden by skin 3 has to come back as a whole, since no skin covers the box now.
  EXPECT_TRUE(DecorationShown());

  Pick(1);
  SceneObject* shown = box->CurrentActiveSkin.get();
  // With 0 standing for the plain box, skins count from 1, so the first number too high is the
  // size plus one. A refused number keeps the shown skin and its index, though Pick has already
  // written the bad value to the saved setting.
  for (int bad : {static_cast<int>(box->AllSkins.size()) + 1, -1}) {
    Pick(bad);
    EXPECT_EQ(box->CurrentActiveSkin.get(), shown) << bad;
    EXPECT_EQ(box->CurrentSkinIndex, 1) << bad;
  }
  EXPECT_EQ(logs.Count(LogLevel::Warn, "CurrentDollBoxSkin"), 2);
}

TEST_F(DollBoxTest, PackingShrinksTheDollIntoTheBoxAndTurnsIt) {
  player->MovementManager->desireHight = 0.5f;
  player->BodyManager->_Spine.IsNormal = false;
  player->BodyManager->_Spine.Part->transform().SetLocalScale({1.2f, 1.4f, 1.2f});
  // Works out to 1 - 0.1 - 0.06 = 0.84 for x and z, and 1 - 0.1 - 0.07 = 0.83 for y. The spine's
  // scale goes in per axis, so a doll with a thicker body is shrunk further.
  const Vec3 expected = Vec3(1) - Vec3(0.1f) - Vec3(1.2f, 1.4f, 1.2f) / 20.0f;
  EXPECT_NEAR(glm::distance(DollBox::PackedScale(*player), expected), 0.0f, 1e-5f);

  box->PackDoll(*player);
  EXPECT_FALSE(box->PlacementSprite->activeSelf());
  Seconds(DollBox::kShrinkTime + 0.05);
  EXPECT_NEAR(glm::distance(player->transform().localScale(), expected), 0.0f, 1e-3f);
  EXPECT_EQ(player->transform().parent(), &box->transform()) << "the doll moves into the box";
  // Doors shut after the delay and a second; then the box turns round.
  Seconds(box->DoorClosingDelay + DefaultBox::kDoorTime - DollBox::kShrinkTime + 0.1);
  EXPECT_NEAR(box->Box->LeftDoor->transform().localEulerAngles().y, 0.0f, 1e-2f);
  EXPECT_TRUE(box->Logo->activeSelf());
  EXPECT_TRUE(box->HeartBurtsFX->gameObject().activeSelf());
  Seconds(DollBox::kTurnTime + 0.1);
  EXPECT_NEAR(box->transform().localEulerAngles().y, 180.0f, 1e-2f);
}

class DollHouseTest : public TrackWorld {
 protected:
  void SetUp() override {
    TrackWorld::SetUp();
    // The house takes the number of dolls won from the level's ending, so the ending is in place
    // before the house is created.
    ending = Dormant<EndingManager>("Ending");
    level->Ending = ending;
    house = PlaceWith<DollHouse>("track/doll_house", 60);
    ASSERT_NE(house, nullptr);
  }
  std::vector<int> ItemsShown() const {
    std::vector<int> out;
    for (std::size_t i = 0; i < house->Items.size(); ++i)
      if (house->Items[i]->activeSelf()) out.push_back(static_cast<int>(i));
    return out;
  }

  EndingManager* ending = nullptr;
  DollHouse* house = nullptr;
};

TEST_F(DollHouseTest, InitShowsTheDollsAlreadyWonAndTheSavedItems) {
  ending->CharacterIndex = 2;
  store.SetString("SavedItems", "1,3");
  house->Init();
  EXPECT_EQ(house->manager.get(), gm);
  for (int i = 0; i < 3; ++i) {
    // CharacterIndex 2 means that dolls 0 and 1 are won; doll 2 is the one still to come and stays
    // hidden.
    EXPECT_EQ(house->Characters[i].Doll->gameObject().activeSelf(), i < 2) << i;
    EXPECT_FALSE(house->Characters[i].Confetti->activeSelf()) << i;
  }
  EXPECT_EQ(ItemsShown(), (std::vector<int>{1, 3}));
}

TEST_F(DollHouseTest, SavedItemsHoldOnlyTheLatestItemLevelsItems) {
  house->IsItemLevel = true;
  house->ItemsIndexes = {2, 5};
  house->SetupCharacter(0);
  // The indexes are stored as text with commas, the same form that Init reads back.
  EXPECT_EQ(store.GetString("SavedItems"), "2,5");
  EXPECT_EQ(ItemsShown(), (std::vector<int>{2, 5}));
  EXPECT_TRUE(house->Characters[0].Confetti->activeSelf());
  EXPECT_EQ(house->ActiveCharacter.get(), house->Characters[0].Doll.get());

  // The list is replaced and not added to: "2,5" becomes "1", not "2,5,1".
  house->ItemsIndexes = {1};
  house->SetupCharacter(1);
  EXPECT_EQ(store.GetString("SavedItems"), "1") << "a later item level replaces the list";

  house->IsItemLevel = false;
  house->SetupCharacter(2);
  EXPECT_EQ(store.GetString("SavedItems"), "1") << "a level without items leaves it";
}

TEST_F(DollHouseTest, TheNewDollIsSavedInThePlayersOutfitAndConditions) {
  ItemInfo hair;
  hair.ItemCategory = WearableCategory::Hair;
  hair.ItemIndex = 2;
  // Only the hair is changed, so the other entries checked below are what the player wears by
  // default.
  player->WearableManager->UpdateItems(hair, nullptr, false);
  player->BodyManager->IsOnFire = true;
  auto playerRecord = std::make_shared<SavingData>();
  playerRecord->Slot = 77;
  // The player's outfit is saved into a record of its own. The doll's record is a different one,
  // which SetupCharacter fills.
  player->WearableManager->ImprovedManager->SaveData(false, playerRecord.get());
  house->SetupCharacter(1);
  SavingData* record = house->Characters[1].SaveFile.get();
  ASSERT_NE(record, nullptr);
  // Hair 2 and the default top and bottom, as the player wears them.
  ASSERT_EQ(record->ItemIndex.size(), 5u);
  EXPECT_EQ(record->ItemIndex[0], 2);
  EXPECT_EQ(record->ItemIndex[1], 1);
  EXPECT_EQ(record->ItemIndex[2], 0);
  EXPECT_EQ(record->ItemIndex[3], 1);
  EXPECT_TRUE(record->IsOnFire) << "the doll carries the player's fire";
  EXPECT_TRUE(house->Characters[1].Doll->HeadFire->activeSelf());
  // The player has no toilet paper, so a doll showing it would mean that conditions are switched
  // on without being looked at.
  EXPECT_FALSE(house->Characters[1].Doll->ToiletPaper->activeSelf());
}

TEST_F(DollHouseTest, BadIndexesAreWarnedAboutAndSkipped) {
  ending->CharacterIndex = 1;
  // Index 0 is valid and 17 has no item. The bad entry is dropped alone, without losing the good
  // one beside it.
  store.SetString("SavedItems", "0,17");
  house->Init();
  EXPECT_EQ(ItemsShown(), std::vector<int>{0});
  house->SetupCharacter(9);
  EXPECT_FALSE(house->ActiveCharacter);
  // At least one warning each for the saved item 17 and for character 9.
  EXPECT_GE(logs.Count(LogLevel::Warn, "DollHouse"), 2);
}

}  // namespace
}  // namespace dd::game
