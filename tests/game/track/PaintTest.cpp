/*
 * Sends runners and a crate through paint pools and past spray cans and checks which colours end
 * up on their clothes and hair. The paint is read back from the ColorToApply of the worn items,
 * not from what is drawn. Diving and hair colouring take time, so the tests run on for a while
 * after contact before they read the outfit.
 */
#include "game/appearance/SetColor.h"
#include "game/appearance/Wearable.h"
#include "game/track/PaintPool.h"
#include "game/track/SprayCan.h"
#include "tests/game/track/TrackWorld.h"

namespace dd::game {
namespace {

class PaintTest : public TrackWorld {
 protected:
  struct Pair {
    PaintPool* left = nullptr;
    PaintPool* right = nullptr;
  };
  Pair PlacePools(float z) {
    SceneObject* root = Place("track/paint_pool_pair", z);
    return {root->Find("Left")->GetComponent<PaintPool>(),
            root->Find("Right")->GetComponent<PaintPool>()};
  }
  static bool Open(PaintPool* p) { return p->GetComponent<BoxCollider>()->enabled(); }
  static WearableManagerImproved& Outfit(PlayerManager* r) {
    return *r->WearableManager->ImprovedManager;
  }
};

TEST_F(PaintTest, EnteringOnePoolShutsThePartnerWhateverEntersIt) {
  Pair pools = PlacePools(6);
  ASSERT_NE(pools.left, nullptr);
  SceneObject* crate = world->CreateObject("Crate");
  crate->AddComponent<Rigidbody>()->SetKinematic(true);
  crate->AddComponent<BoxCollider>();
  crate->transform().SetPosition({-1.5f, 0.5f, 3});
  // 12 steps of 0.25 take the crate from z 3 to 6, so it ends in the middle of the left pool.
  for (int i = 0; i < 12; ++i) {
    crate->transform().Translate({0, 0, 0.25f}, Space::World);
    Frames();
  }
  EXPECT_FALSE(Open(pools.right)) << "a crate is no runner, but the pair is one choice";
  EXPECT_TRUE(Open(pools.left));
}

TEST_F(PaintTest, TheRunnerComesOutOfThePoolInItsColour) {
  Pair pools = PlacePools(6);
  Frames();
  EXPECT_EQ(pools.left->Pool->color, pools.left->PoolColor) << "the surface shows the paint";
  // The rival wears a top and a bottom; its shoes keep their colour.
  WearableManager& rivalOutfit = *rival->WearableManager;
  ItemInfo shirt;
  shirt.ItemCategory = WearableCategory::Shirt;
  shirt.ItemIndex = 1;
  rivalOutfit.UpdateItems(shirt, nullptr, false);
  // Shoes are put on so that there is an item the paint must skip; they are expected to be still
  // white at the end.
  ItemInfo shoes;
  shoes.ItemCategory = WearableCategory::Shoes;
  shoes.ItemIndex = 1;
  rivalOutfit.UpdateItems(shoes, nullptr, false);
  rival->MovementManager->ForwordSpeed = 10;
  // Enters 0.3 off the pool's centre line at 1.5, so that the centring checked below is a real
  // move.
  RunTo(rival, 1.2f, 5.0f);
  Frames();
  EXPECT_FALSE(rival->MovementManager->CanMoveHorizontal) << "held in the pool while it dives";
  // 125 frames, enough for the dive to end and the sideways control to come back.
  Seconds(2.5);
  EXPECT_TRUE(rival->MovementManager->CanMoveHorizontal);
  EXPECT_NEAR(rival->transform().position().x, 1.5f, 1e-3f) << "centred on the pool";
  const Color paint = pools.right->PoolColor;
  EXPECT_EQ(Outfit(rival).Worn(WearableCategory::Shirt)->Info.ColorToApply, paint);
  EXPECT_EQ(Outfit(rival).Worn(WearableCategory::Pent)->Info.ColorToApply, paint);
  EXPECT_EQ(Outfit(rival).Worn(WearableCategory::Shoes)->Info.ColorToApply, Color::White());
  EXPECT_FALSE(Open(pools.left));
}

TEST_F(PaintTest, ACanThatIgnoresItsColourSpraysWhiteButShowsItsColour) {
  struct Case {
    bool ignore;
  };
  float z = 6;
  // The order matters: both runners leave the first can with its colour in their hair, so white
  // after the second can must have been sprayed on and cannot be left over from the start.
  for (const Case c : {Case{false}, Case{true}}) {
    SprayCan* can = PlaceWith<SprayCan>("track/spray_can", z);
    can->IgnoreColor = c.ignore;
    Frames();
    EXPECT_EQ(can->CanBody->color, can->SprayColor);
    EXPECT_EQ(can->SprayFX->startColor, can->SprayColor);
    for (PlayerManager* r : {player, rival}) {
      RunTo(r, 0, z + 1.5f);
      // The new hair colour is read once kHairColorSeconds have passed.
      Seconds(WearableManagerImproved::kHairColorSeconds);
      const Color hair =
          r->WearableManager->ImprovedManager->Worn(WearableCategory::Hair)->Info.ColorToApply;
      EXPECT_EQ(hair, c.ignore ? Color::White() : can->SprayColor)
          << r->gameObject().name << " ignore " << c.ignore;
    }
    EXPECT_TRUE(can->gameObject().activeSelf()) << "the can stays for every runner";
    z += 6;
  }
}

}  // namespace
}  // namespace dd::game
