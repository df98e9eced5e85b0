/*
 * Checks the cart that shows collected items in three slots and is tied to a hand by a line.
 * CollectItem turns a full item index into a slot and a model, shows that model alone in its slot
 * and flies it in from the pickup's position and rotation. The slot lists, CollectedItems and
 * CollectedItemsIndex have to agree after each call, and a refused index must leave them as they
 * were.
 */
#include "engine/render/LineRenderer.h"
#include "game/track/CartLine.h"
#include "tests/game/track/TrackWorld.h"

namespace dd::game {
namespace {

class CartLineTest : public TrackWorld {
 protected:
  void SetUp() override {
    TrackWorld::SetUp();
    cart = PlaceWith<CartLine>("track/cart", 0);
    ASSERT_NE(cart, nullptr);
    pickup = world->CreateObject("Pickup");
    // The pickup is far from the cart and turned by 90 degrees, so both the start of the flight
    // and its end can be told from the resting pose.
    pickup->transform().SetPosition({2, 1, 30});
    pickup->transform().SetEulerAngles({0, 90, 0});
  }
  // Maps the 0-based slot of the tests to the cart's fields, which are numbered from 1.
  std::vector<Ref<SceneObject>>& Slot(int s) {
    return s == 0 ? cart->Slot_1 : s == 1 ? cart->Slot_2 : cart->Slot_3;
  }
  // The indexes of the shown models of slot `s`.
  std::vector<int> Shown(int s) {
    std::vector<int> out;
    for (std::size_t k = 0; k < Slot(s).size(); ++k)
      if (Slot(s)[k]->activeSelf()) out.push_back(static_cast<int>(k));
    return out;
  }

  CartLine* cart = nullptr;
  SceneObject* pickup = nullptr;
};

TEST_F(CartLineTest, ItemsGoToTheirSlotsAndALaterItemReplacesTheEarlierOne) {
  struct Case {
    int item;
    int slot;
    int model;
  };
  // Items 0-3, 4-7 and 8 on go to slots 1, 2 and 3.
  const Case cases[] = {{0, 0, 0}, {5, 1, 1}, {6, 1, 2}, {3, 0, 3}, {8, 2, 0}, {11, 2, 3}};
  for (const Case& c : cases) {
    cart->CollectItem(c.item, pickup->transform());
    // Comparing the whole list also proves that the earlier model of the slot was hidden.
    EXPECT_EQ(Shown(c.slot), std::vector<int>{c.model}) << "item " << c.item;
    EXPECT_EQ(cart->CollectedItems[c.slot].get(), Slot(c.slot)[c.model].get()) << "item " << c.item;
    EXPECT_EQ(cart->CollectedItemsIndex[c.slot], c.item)
        << "the full index, not the one in the slot";
  }
}

TEST_F(CartLineTest, ASlotNeverFilledKeepsIndexZeroAndNoModel) {
  cart->CollectItem(5, pickup->transform());
  // Index 0 is also a real item, so only the empty reference in CollectedItems tells an unfilled
  // slot from one that holds item 0.
  EXPECT_EQ(cart->CollectedItemsIndex, (std::vector<int>{0, 5, 0}));
  EXPECT_FALSE(cart->CollectedItems[0]);
  EXPECT_FALSE(cart->CollectedItems[2]);
  EXPECT_TRUE(Shown(0).empty());
  EXPECT_TRUE(Shown(2).empty());
}

TEST_F(CartLineTest, TheModelFliesInFromThePickupToItsRestingPlace) {
  SceneObject& model = *Slot(1)[1];
  // Read before the first CollectItem, which moves the model to the pickup.
  const Vec3 rest = model.transform().localPosition();
  cart->CollectItem(5, pickup->transform());
  EXPECT_NEAR(model.transform().position().z, 30.0f, 1e-4f) << "it starts at the pickup";
  EXPECT_NEAR(model.transform().eulerAngles().y, 90.0f, 1e-3f);
  Seconds(CartLine::kFlyIn + 0.1);
  EXPECT_NEAR(glm::distance(model.transform().localPosition(), rest), 0.0f, 1e-4f);
  EXPECT_NEAR(model.transform().localEulerAngles().y, 0.0f, 1e-3f);
  // Collected again while still flying: it lands first, so its resting place is kept.
  cart->CollectItem(5, pickup->transform());
  Seconds(0.1);
  cart->CollectItem(5, pickup->transform());
  Seconds(CartLine::kFlyIn + 0.1);
  EXPECT_NEAR(glm::distance(model.transform().localPosition(), rest), 0.0f, 1e-4f);
}

TEST_F(CartLineTest, AnIndexWithoutAModelIsRefusedWithAWarning) {
  cart->CollectItem(2, pickup->transform());
  // The nearest bad values on either side: -1 lies below the first item, and 12 would be model 4
  // of the third slot, one after the model of item 11.
  for (int bad : {-1, 12}) {
    cart->CollectItem(bad, pickup->transform());
    EXPECT_EQ(cart->CollectedItemsIndex, (std::vector<int>{2, 0, 0})) << bad;
  }
  EXPECT_EQ(Shown(0), std::vector<int>{2});
  EXPECT_EQ(logs.Count(LogLevel::Warn, "CartLine"), 2);
}

TEST_F(CartLineTest, ThePullLineFollowsTheHand) {
  SceneObject* hand = world->CreateObject("Hand");
  hand->transform().SetPosition({0.3f, 1.1f, -1});
  cart->Hand = hand;
  // The line takes its ends from the hand and the cart point during a frame, so a frame must pass
  // after each move of the hand.
  Frames();
  EXPECT_EQ(cart->line->GetPosition(0), Vec3(0.3f, 1.1f, -1));
  EXPECT_EQ(cart->line->GetPosition(1), cart->CartPoint->transform().position());
  hand->transform().SetPosition({0, 1, 4});
  Frames();
  EXPECT_EQ(cart->line->GetPosition(0), Vec3(0, 1, 4));
}

}  // namespace
}  // namespace dd::game
