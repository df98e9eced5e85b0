/*
 * Checks the gate near the end of the track that compares the player's doll with what the level
 * asks for. Each test dresses the player, may spoil one thing, places the checker and runs the
 * player through it. A match approves the doll and hides the checker; a mismatch leaves it active
 * and opens the offer, titled after the fault. The table tests rebuild the whole world for each
 * case, so that no saved flag or outfit carries over.
 */
#include <functional>

#include "game/appearance/BodyManager.h"
#include "game/monetisation/AnalyticsManager.h"
#include "game/track/DollChecker.h"
#include "tests/game/track/TrackWorld.h"

namespace dd::game {
namespace {

class DollCheckerTest : public TrackWorld {
 protected:
  static ItemInfo Item(WearableCategory c, int index, Color color = Color::White()) {
    ItemInfo i;
    i.ItemCategory = c;
    i.ItemIndex = index;
    i.ColorToApply = color;
    return i;
  }
  // The level asks for hair 2 in red and shirt 2; the player is dressed in exactly that.
  void MatchingLevel() {
    level->ItemToWear = {Item(WearableCategory::Hair, 2, {1, 0, 0, 1}),
                         Item(WearableCategory::Shirt, 2)};
    // Dressing from the level's own list keeps the two equal if the list is changed.
    for (const ItemInfo& i : level->ItemToWear)
      player->WearableManager->UpdateItems(i, nullptr, false);
  }
  // The default z of 8 lies before the 10 that the tests run to, so a run passes through the
  // checker.
  DollChecker* Checker(float z = 8) { return PlaceWith<DollChecker>("track/doll_checker", z); }
  std::string Title() const { return offer->PopupTitleText->text; }
  bool OfferShown() const { return offer->gameObject().activeSelf(); }
};

TEST_F(DollCheckerTest, AMatchingDollIsApprovedAndAnArrivedPlayerHeldUntilThen) {
  MatchingLevel();
  DollChecker* checker = Checker();
  int resumed = 0;
  checker->OnApprove = [&] { ++resumed; };  // the ending found the player there first
  // The rival goes through first and must not use up the check or call OnApprove.
  RunTo(rival, 0, 10);
  EXPECT_FALSE(checker->IsDollApproved) << "only the player is checked";
  RunTo(player, 0, 10);
  EXPECT_TRUE(checker->IsDollApproved);
  EXPECT_TRUE(checker->isMatched);
  // The callback ran once, for the player. A second Approve must not call it again, so the count
  // stays at 1.
  EXPECT_EQ(resumed, 1);
  EXPECT_FALSE(checker->gameObject().activeSelf());
  EXPECT_FALSE(OfferShown());
  EXPECT_FALSE(player->SurfingBoard->activeSelf());
  checker->Approve();  // the offer approving too must not run the ending twice
  EXPECT_EQ(resumed, 1);
}

TEST_F(DollCheckerTest, ADollTintedLikeATintedReferenceIsApproved) {
  const Color tan(0.9f, 0.7f, 0.55f, 1);
  level->BodyColor = tan;
  MatchingLevel();
  // The same colour as the level's BodyColor. Skin is judged against the reference, so a tint is
  // no fault in itself; the same call with another colour fails in the next test.
  player->BodyManager->UpdateBodyColor(tan, true);  // the right skin gate
  DollChecker* checker = Checker();
  RunTo(player, 0, 10);
  EXPECT_TRUE(checker->IsDollApproved);
  EXPECT_FALSE(OfferShown());
}

TEST_F(DollCheckerTest, TheFirstFailingBodyConditionTitlesTheOffer) {
  struct Case {
    const char* name;
    // The lambdas capture the fixture and not the player, because SetUp makes a new player before
    // each case; the member is read when spoil is called.
    std::function<void()> spoil;
    const char* title;
  };
  const Case cases[] = {
      {"fire", [this] { store.SetInt("Girl_IsOnFire", 1); }, "Remove Fire?"},
      {"toilet paper", [this] { store.SetInt("Girl_HasToiletRolls", 1); }, "Remove Toilet Paper?"},
      {"fire before toilet paper",
       [this] {
         // Both faults are set, the paper first, and the title still names the fire: the order of
         // the checks decides, not the order in which the faults arose.
         store.SetInt("Girl_HasToiletRolls", 1);
         store.SetInt("Girl_IsOnFire", 1);
       },
       "Remove Fire?"},
      {"smell", [this] { store.SetInt("Girl_Smelly", 1); }, "Smelly!"},
      {"bulky arms", [this] { player->BodyManager->UpdateBodyPart(BodyPart::Arms, true, 1.5f); },
       "Not Matching!"},
      {"tinted skin",
       [this] {
         player->BodyManager->UpdateBodyColor({0.6f, 0.4f, 0.3f, 1}, true);
       },
       "Not Matching!"},
      {"wrong hair colour",
       [this] {
         // Same hair index, other colour: red is asked for and blue is worn, so an equal index
         // alone is no match.
         player->WearableManager->UpdateItems(Item(WearableCategory::Hair, 2, {0, 0, 1, 1}),
                                              nullptr, false);
       },
       "Not Matching!"},
      {"wrong shirt",
       [this] {
         player->WearableManager->UpdateItems(Item(WearableCategory::Shirt, 1), nullptr, false);
       },
       "Not Matching!"},
  };
  for (const Case& c : cases) {
    // The framework has already called SetUp once, so that world is taken down before a new one is
    // made. Without this the fire flag of the first case would still be in the store and title the
    // toilet paper case "Remove Fire?".
    TearDown();
    SetUp();
    MatchingLevel();
    // After MatchingLevel, which would otherwise dress over the fault, and before the checker is
    // met.
    c.spoil();
    DollChecker* checker = Checker();
    RunTo(player, 0, 10);
    EXPECT_FALSE(checker->isMatched) << c.name;
    EXPECT_FALSE(checker->IsDollApproved) << c.name;
    EXPECT_TRUE(checker->gameObject().activeSelf()) << c.name << ": the offer approves later";
    EXPECT_TRUE(OfferShown()) << c.name;
    // The offer has to know that it is to repair the whole doll.
    EXPECT_TRUE(offer->FixAllDoll) << c.name;
    EXPECT_EQ(Title(), c.title) << c.name;
  }
}

// With the fire set, the body has already failed and chosen a title. A mismatch in the first
// reference item replaces it; a mismatch further down the list does not.
TEST_F(DollCheckerTest, WithTheBodyFailingOnlyTheFirstReferenceItemCanRetitle) {
  struct Case {
    std::vector<ItemInfo> reference;
    const char* title;
  };
  const Case cases[] = {
      // The second item is wrong, but only the first is looked at: the fire keeps the title.
      {{Item(WearableCategory::Hair, 2, {1, 0, 0, 1}), Item(WearableCategory::Shirt, 1)},
       "Remove Fire?"},
      {{Item(WearableCategory::Hair, 1)}, "Not Matching!"},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    MatchingLevel();
    // Changed after the player was dressed, so the doll still wears hair 2 in red and shirt 2.
    // Shirt 1 and hair 1 in the cases are therefore wrong.
    level->ItemToWear = c.reference;
    store.SetInt("Girl_IsOnFire", 1);
    DollChecker* checker = Checker();
    RunTo(player, 0, 10);
    EXPECT_FALSE(checker->isMatched);
    EXPECT_EQ(Title(), c.title);
  }
}

TEST_F(DollCheckerTest, ReferenceItemsOfCategoriesAbove4NeverMismatch) {
  MatchingLevel();
  level->ItemToWear.push_back(Item(static_cast<WearableCategory>(7), 3));
  // One such item goes to the front and the other to the end, so neither place in the list may
  // cause a mismatch. The player wears neither of them.
  level->ItemToWear.insert(level->ItemToWear.begin(), Item(static_cast<WearableCategory>(5), 9));
  DollChecker* checker = Checker();
  RunTo(player, 0, 10);
  EXPECT_TRUE(checker->isMatched);
  EXPECT_TRUE(checker->IsDollApproved);
}

// Level 1 without items is the only case that passes without an advert; a higher level or an item
// level is enough to ask for one.
TEST_F(DollCheckerTest, TheFinishInterstitialIsAskedForByLevel) {
  struct Case {
    const char* name;
    int visible;
    bool itemLevel;
    bool interstitial;
  };
  const Case cases[] = {
      {"level 1, matched", 1, false, false},
      {"level 2, matched", 2, false, true},
      {"item level 1", 1, true, true},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    StartAdverts();
    // The adverts must be ready before the run, or a missing panel would say nothing about the
    // level rule.
    WaitForAdverts();
    store.SetInt("VisibleLevelId", c.visible);
    level->HasItems = c.itemLevel;
    if (!c.itemLevel)
      MatchingLevel();
    else
      level->ItemToWear = {
          Item(WearableCategory::Dress, 1)};  // never worn: item levels pass anyway
    // A static value, so it outlives the rebuilt world and would carry the placement of the case
    // before.
    AnalyticsManager::PlacementName.clear();
    DollChecker* checker = Checker();
    RunTo(player, 0, 10);
    EXPECT_TRUE(checker->IsDollApproved) << c.name;
    // The panel is up as soon as the run ends, while the placement name is looked at a second
    // later.
    EXPECT_EQ(panel->Panel->gameObject().activeSelf(), c.interstitial) << c.name;
    Seconds(1.0);
    // Comparing the two truth values checks both directions: the name is set when an advert is due
    // and stays unset when none is.
    EXPECT_EQ(AnalyticsManager::PlacementName == "FinishLine", c.interstitial) << c.name;
  }
}

}  // namespace
}  // namespace dd::game
