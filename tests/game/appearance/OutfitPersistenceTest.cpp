/*
 * Checks how an outfit becomes stored text and how that text dresses a character again. A record
 * has four parts split by slashes: categories, item indexes, colours as RRGGBBAA, and the fire and
 * toilet roll flags. Saving goes from the worn items through a SavingData record into the store,
 * and loading goes back through UpdateItems-style conflicts between clothes. Most tests write the
 * store text themselves, then call GetData, where false reads Slot_1 and true reads Slot_2. The
 * doll house's list of shown items, a simpler comma list, is covered last.
 */
#include "AppearanceWorld.h"
#include "game/appearance/SavedItems.h"
#include "game/appearance/SavingData.h"

namespace dd::game {
namespace {

using C = WearableCategory;

// A girl with hair 3, dress 5 in pure red, shoes 2, and fire on the head.
constexpr const char* kExample = "0,1,2,3,4/3,0,5,0,2/FFFFFFFF,FFFFFFFF,FF0000FF,FFFFFFFF,FFFFFFFF/1,0";

class OutfitPersistenceTest : public AppearanceWorld {
 protected:
  SavingData& Slot1() { return *outfit->Slot_1.get(); }
  // Gives 0 when nothing is worn in that category.
  int Worn(C c) const { return outfit->Worn(c)->Info.ItemIndex; }
};

TEST(SavingDataTextTest, TheRecordTextReadsAndWritesBothWays) {
  LogCapture logs;
  SavingData record;
  // Key builds its name from this number, while ReadText is handed its key separately.
  record.Slot = 3;
  ASSERT_EQ(record.ReadText(kExample, "Slot_3"), SavingData::LoadResult::Loaded);
  // The numbers 0 to 4 in the text are the enum values in this order, so index column 2 belongs to
  // the dress.
  EXPECT_EQ(record.ItemCategory, (std::vector<C>{C::Hair, C::Shirt, C::Dress, C::Pent, C::Shoes}));
  EXPECT_EQ(record.ItemIndex, (std::vector<int>{3, 0, 5, 0, 2}));
  ASSERT_EQ(record.ColorToApply.size(), 5u);
  EXPECT_EQ(record.ColorToApply[2], Color(1, 0, 0, 1));
  EXPECT_EQ(record.ColorToApply[4], Color::White());
  EXPECT_TRUE(record.IsOnFire);
  EXPECT_FALSE(record.HasToiletRoll);
  // Writing must give back the exact characters that were read, since stored records are compared
  // as text.
  EXPECT_EQ(record.Format(), kExample);
  EXPECT_EQ(record.Key(), "Slot_3");
  EXPECT_EQ(logs.Count(LogLevel::Warn), 0);
}

TEST_F(OutfitPersistenceTest, SavingTheExampleOutfitWritesTheExampleText) {
  Spawn("girl");
  outfit->UpdateItems(Item(C::Hair, 3), nullptr, false);
  // The dress takes off the starting shirt and skirt. Their columns are still written, with index
  // 0, which is how 3,0,5,0,2 comes about.
  outfit->UpdateItems(Item(C::Dress, 5, Color(1, 0, 0, 1)), nullptr, false);
  outfit->UpdateItems(Item(C::Shoes, 2), nullptr, false);
  body->IsOnFire = true;
  runner->WearableManager->SaveWornItems(1);
  EXPECT_EQ(store.GetString("Slot_1"), kExample);
  runner->WearableManager->SaveWornItems(2);
  EXPECT_EQ(store.GetString("Slot_2"), kExample);
  EXPECT_EQ(outfit->GetSaveFile(), nullptr) << "only a record given explicitly is remembered";
}

TEST_F(OutfitPersistenceTest, ADollsRecordCarriesThePlayersFlags) {
  Spawn("girl");
  body->HasToiletRolls = true;
  SceneObject* doll = Instantiate(*world, "characters/girl");
  auto& dollOutfit = *doll->GetComponent<WearableManagerImproved>();
  // Player and doll carry opposite flags: the player has toilet rolls and no fire, the doll has
  // fire. An ending of 0,1 can therefore only describe the player; the doll's own flags would give
  // 1,0.
  doll->GetComponent<BodyManager>()->IsOnFire = true;
  SavingData* record = outfit->Slot_2.get();
  dollOutfit.SaveData(false, record);
  EXPECT_EQ(store.GetString("Slot_2").substr(store.GetString("Slot_2").size() - 3), "0,1");
  EXPECT_EQ(dollOutfit.GetSaveFile(), record);
}

TEST_F(OutfitPersistenceTest, LoadingAppliesTheSavedItemsInCategoryOrder) {
  store.SetString("Slot_1", kExample);
  Spawn("girl");
  // Kept because the load clears the worn slot, and the old shirt object must still be checked as
  // switched off.
  SceneObject* shirt = outfit->Worn_Shirt.Item.get();
  runner->WearableManager->GetSavedItems(PlayerType::Girl, 1);
  EXPECT_EQ(Worn(C::Hair), 3);
  EXPECT_EQ(Worn(C::Dress), 5);
  EXPECT_EQ(Worn(C::Shoes), 2);
  EXPECT_EQ(outfit->Worn_Dress.Info.ColorToApply, Color(1, 0, 0, 1));
  EXPECT_EQ(Worn(C::Shirt), 0) << "the dress's conflicts drop the shirt";
  EXPECT_FALSE(shirt->activeSelf());
  EXPECT_EQ(ShownVariant(), "_DressBody");
}

// Index 0 in a record means "no change", not "take it off".
TEST_F(OutfitPersistenceTest, EmptySlotsOfARecordLeaveWhatIsWorn) {
  store.SetString("Slot_1", "0,1,2,3,4/4,0,0,0,0/FFFFFFFF,FFFFFFFF,FFFFFFFF,FFFFFFFF,FFFFFFFF/0,0");
  Spawn("girl");
  // Shoes 3 differ from the shoes 1 she starts in, so finding 3 afterwards shows that the load
  // neither removed nor reset them.
  outfit->UpdateItems(Item(C::Shoes, 3), nullptr, false);
  outfit->GetData(false, nullptr);
  EXPECT_EQ(Worn(C::Hair), 4);
  EXPECT_EQ(Worn(C::Shirt), 1);
  EXPECT_EQ(Worn(C::Pent), 1);
  EXPECT_EQ(Worn(C::Shoes), 3);
}

TEST_F(OutfitPersistenceTest, ASlotNeverSavedLoadsTheAuthoredRecord) {
  Spawn("girl");
  // A copy, taken before loading, so the comparison does not depend on what the load does to the
  // record.
  const std::vector<int> authored = outfit->Slot_2->ItemIndex;
  ASSERT_EQ(authored.size(), 5u);
  outfit->GetData(true, nullptr);
  for (int k = 0; k < 5; ++k) {
    if (authored[k] == 0) continue;
    EXPECT_EQ(Worn(static_cast<C>(k)), authored[k]) << k;
  }
  // Loading the authored record must not write it to the store, or the slot would look saved from
  // then on.
  EXPECT_FALSE(store.HasKey("Slot_2"));
}

TEST_F(OutfitPersistenceTest, TheStoredFireSettingOverridesTheRecordsFlag) {
  store.SetString("Slot_1", kExample);  // says on fire
  store.SetInt("LevelNo", 4);           // a level that keeps the stored fire
  Spawn("girl");
  outfit->GetData(false, nullptr);
  // The record says 1 but Girl_IsOnFire is not stored, so the fire stays out. The second half
  // turns this round: the setting is 1, the record says 0, and the head burns.
  EXPECT_FALSE(body->IsOnFire);
  EXPECT_FALSE(body->HeadFire->activeSelf());
  store.SetInt("Girl_IsOnFire", 1);
  store.SetString("Slot_1", "0,1,2,3,4/3,0,5,0,2/FFFFFFFF,FFFFFFFF,FF0000FF,FFFFFFFF,FFFFFFFF/0,0");
  outfit->GetData(false, nullptr);
  EXPECT_TRUE(body->IsOnFire);
  EXPECT_TRUE(body->HeadFire->activeSelf());
}

class CorruptRecordTest : public OutfitPersistenceTest, public testing::WithParamInterface<const char*> {};

TEST_P(CorruptRecordTest, ARecordThatDoesNotParseIsLeftAsItWasAndLoadsNothing) {
  Spawn("girl");
  SavingData& record = Slot1();
  // The three lists are copied by value, so a parse that fails halfway and leaves some of its
  // values in the record would show up.
  const auto categories = record.ItemCategory;
  const auto items = record.ItemIndex;
  const auto colours = record.ColorToApply;
  const int hair = Worn(C::Hair);
  store.SetString("Slot_1", GetParam());
  outfit->GetData(false, nullptr);
  EXPECT_EQ(record.ItemCategory, categories);
  EXPECT_EQ(record.ItemIndex, items);
  EXPECT_EQ(record.ColorToApply.size(), colours.size());
  EXPECT_EQ(Worn(C::Hair), hair);
  EXPECT_EQ(Worn(C::Dress), 0);
  EXPECT_EQ(logs.Count(LogLevel::Warn, "saved outfit 'Slot_1'"), 1);
  // Together with the line above: one warning about the slot and no others, however many parts of
  // the text are bad.
  EXPECT_EQ(logs.Count(LogLevel::Warn), 1);
  EXPECT_EQ(store.GetString("Slot_1"), GetParam()) << "the stored text is kept for a look";
}

// Each text breaks one rule: no parts at all, no flags, a letter as an index, four colours for
// five items, a single flag, a flag that is not a number, an empty index, and a fifth part. The ZZ
// colours in the last must add no warnings of their own.
INSTANTIATE_TEST_SUITE_P(Texts, CorruptRecordTest,
                         testing::Values("rubbish", "0,1,2,3,4/3,0,5,0,2/FFFFFFFF,FFFFFFFF,FF0000FF,FFFFFFFF,FFFFFFFF",
                                         "0,1,2,3,4/3,0,x,0,2/FFFFFFFF,FFFFFFFF,FF0000FF,FFFFFFFF,FFFFFFFF/1,0",
                                         "0,1,2,3,4/3,0,5,0,2/FFFFFFFF,FF0000FF,FFFFFFFF,FFFFFFFF/1,0",
                                         "0,1,2,3,4/3,0,5,0,2/FFFFFFFF,FFFFFFFF,FF0000FF,FFFFFFFF,FFFFFFFF/1",
                                         "0,1,2,3,4/3,0,5,0,2/FFFFFFFF,FFFFFFFF,FF0000FF,FFFFFFFF,FFFFFFFF/yes,0",
                                         "0,1,2,3,4/3,0,5,,2/FFFFFFFF,FFFFFFFF,FF0000FF,FFFFFFFF,FFFFFFFF/1,0",
                                         "0,1,2,3,4/3,0,5,0,2/ZZ,ZZ,ZZ,ZZ,ZZ/1,0/9"));

// A bad colour is milder than the faults above: the item still goes on, in white, and the rest of
// the record is used.
TEST_F(OutfitPersistenceTest, AColourThatDoesNotParseReadsAsWhite) {
  store.SetString("Slot_1", "0,1,2,3,4/3,0,5,0,2/FFFFFFFF,FFFFFFFF,nope,FFFFFFFF,FFFFFFFF/0,0");
  Spawn("girl");
  outfit->GetData(false, nullptr);
  EXPECT_EQ(Worn(C::Dress), 5);
  EXPECT_EQ(outfit->Worn_Dress.Info.ColorToApply, Color::White());
  EXPECT_EQ(logs.Count(LogLevel::Warn, "colour 'nope' is not RRGGBBAA"), 1);
}

TEST_F(OutfitPersistenceTest, SavedItemsListTheDollHousesShownItems) {
  std::vector<int> shown;
  // False means nothing was ever saved. A saved empty list is different: further down it loads as
  // true with no items.
  EXPECT_FALSE(SavedItems::Load(shown));
  SavedItems::Save(std::vector<int>{0, 2, 5});
  EXPECT_EQ(store.GetString("SavedItems"), "0,2,5");
  store.SetString("SavedItems", "1,3");
  ASSERT_TRUE(SavedItems::Load(shown));
  EXPECT_EQ(shown, (std::vector<int>{1, 3}));
  SavedItems::Save(std::vector<int>{});
  ASSERT_TRUE(SavedItems::Load(shown));
  EXPECT_TRUE(shown.empty());
  // Text that breaks the format still counts as saved, so Load returns true with an empty list and
  // leaves the text in place. Even "-1" is refused, though it is a number.
  for (const char* bad : {"1,,3", "1;3", "-1", "1,", "a"}) {
    store.SetString("SavedItems", bad);
    EXPECT_TRUE(SavedItems::Load(shown));
    EXPECT_TRUE(shown.empty()) << bad;
    EXPECT_EQ(store.GetString("SavedItems"), bad);
  }
  // Five bad texts, one warning each; the good and empty lists add none.
  EXPECT_EQ(logs.Count(LogLevel::Warn, "stored 'SavedItems' holds"), 5);
}

}  // namespace
}  // namespace dd::game
