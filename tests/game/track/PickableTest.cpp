/*
 * Lets the two runners compete for pickups and checks where the item goes: into the player's
 * outfit after a flight, into the player's cart, or straight onto the rival. Later tests cover
 * what a pickup sets up for itself, namely its colour and the meshes loaded from a holder. Objects
 * built by hand are filled in between BeginBuild and EndBuild, so that their set-up finds the
 * fields ready. Templates are adjusted after placing and before the next frame.
 */
#include "engine/render/MeshFilter.h"
#include "game/appearance/Wearable.h"
#include "game/feedback/ParticleManager.h"
#include "game/track/CartLine.h"
#include "game/track/Pickable.h"
#include "tests/game/track/TrackWorld.h"

namespace dd::game {
namespace {

class PickableTest : public TrackWorld {
 protected:
  // An index of 0 means that nothing of the category is worn; the catalogue's items count from 1.
  static int Worn(PlayerManager* r, WearableCategory c) {
    return r->WearableManager->ImprovedManager->Worn(c)->Info.ItemIndex;
  }
  static Color WornColor(PlayerManager* r, WearableCategory c) {
    return r->WearableManager->ImprovedManager->Worn(c)->Info.ColorToApply;
  }
  // The player's model gets the cart of item levels.
  CartLine* GiveCart() {
    // The arguments are z and then x, which is the player's starting place. The cart is a separate
    // object reached through Refs, so it stays there when the player runs.
    CartLine* cart = PlaceWith<CartLine>("track/cart", -3, -1.5f);
    player->Refs->Cart = cart;
    return cart;
  }
};

TEST_F(PickableTest, OnlyTheFirstRunnerTakesAPickable) {
  world->BeginBuild();
  auto* fx = world->CreateObject("ParticleManager")->AddComponent<ParticleManager>();
  // The holder starts empty and is filled when the burst is made, which is how the test gets hold
  // of the burst.
  fx->particleData = {ParticleClass{ParticleType::StarBurst, "fx/star_burst", {}}};
  world->EndBuild();

  // The player first: the hair flies onto the player; the rival finds nothing.
  Pickable* hair = PlaceWith<Pickable>("track/pickup_hair", 6);
  ASSERT_NE(hair, nullptr);
  RunTo(player, 0, 6.5f);
  EXPECT_TRUE(hair->flag);
  EXPECT_FALSE(hair->Aura->activeSelf());
  SceneObject* burst = fx->particleData[0].particleHolder.get();
  ASSERT_NE(burst, nullptr) << "a star burst over the player";
  EXPECT_EQ(burst->parent(), &player->gameObject());
  // Compares distances, not directions: an offset of (0, 2, -0.5) is about 2.06 long, and 0.3 is
  // allowed for movement since the burst appeared.
  EXPECT_NEAR(glm::distance(burst->transform().position(), player->transform().position()),
              glm::length(Vec3(0, 2, -0.5f)), 0.3f);
  // On the player the item counts as worn after its flight, hence the wait; the rival further down
  // is checked with no wait.
  Seconds(WearableManagerImproved::kFlightSeconds + 0.1);
  EXPECT_EQ(Worn(player, WearableCategory::Hair), 1);
  RunTo(rival, 0, 9);
  EXPECT_EQ(Worn(rival, WearableCategory::Hair), 0) << "the second runner passes through";

  // The rival first: it wears the dress at once and the pickup is gone for the player.
  Pickable* dress = PlaceWith<Pickable>("track/pickup_dress", 14);
  RunTo(rival, 0, 14.5f);
  EXPECT_EQ(Worn(rival, WearableCategory::Dress), 1);
  EXPECT_FALSE(dress->gameObject().activeSelf());
  RunTo(player, 0, 17);
  // Gives an item wrongly sent to the player time to arrive before the outfit is read.
  Seconds(1);
  EXPECT_EQ(Worn(player, WearableCategory::Dress), 0);
}

TEST_F(PickableTest, ACollectableItemGoesToThePlayersCartOrOntoTheRival) {
  CartLine* cart = GiveCart();
  Pickable* first = PlaceWith<Pickable>("track/pickup_item", 6);
  ASSERT_FALSE(first->_IsWearable);
  RunTo(player, 0, 6.5f);
  EXPECT_FALSE(first->gameObject().activeSelf());
  // The cart stores the item's number less one, so an ItemIndex of 1 is kept as 0.
  EXPECT_EQ(cart->CollectedItemsIndex[0], first->ItemIndex - 1);
  // An unused slot also holds 0, so the index alone could not prove that the item was collected.
  EXPECT_TRUE(cart->CollectedItems[0]);

  // Taken by the rival first, the item is dressed on the rival like a wearable.
  Pickable* second = PlaceWith<Pickable>("track/pickup_item", 12);
  // With 6 the cart would store 5 if the player got this item, which the check for 0 below can
  // tell from an untouched slot.
  second->ItemIndex = 6;
  RunTo(rival, 0, 12.5f);
  EXPECT_FALSE(second->gameObject().activeSelf());
  EXPECT_EQ(Worn(rival, second->WearableItemInfo.ItemCategory), second->WearableItemInfo.ItemIndex);
  RunTo(player, 0, 15);
  EXPECT_EQ(cart->CollectedItemsIndex[1], 0) << "gone for the player";
}

TEST_F(PickableTest, APickableWithoutAColourSetterCarriesWhite) {
  struct Case {
    bool setter;
    Color worn;
  };
  const Color red{1, 0, 0, 1};
  const Case cases[] = {{true, red}, {false, Color::White()}};
  float z = 6;
  for (const Case& c : cases) {
    SceneObject* obj = Place("track/pickup_hair", z);
    Pickable* p = obj->GetComponent<Pickable>();
    p->WearableItemInfo.ColorToApply = red;
    // Cleared before the first frame, in which the pickup replaces its authored red with white.
    if (!c.setter) p->ColorSetter = nullptr;
    Frames();
    EXPECT_EQ(p->WearableItemInfo.ColorToApply, c.worn) << "setter " << c.setter;
    if (c.setter) {
      EXPECT_EQ(p->ColorSetter->color, red);
    }
    // The rival takes both hairs, the red one first, so the second case also shows white replacing
    // a colour already worn.
    RunTo(rival, 0, z + 0.5f);
    EXPECT_EQ(WornColor(rival, WearableCategory::Hair), c.worn) << "setter " << c.setter;
    z += 6;
  }
}

TEST_F(PickableTest, OnlyAPairOfShoesTakesTheHoldersSecondMesh) {
  Pickable* shoes = PlaceWith<Pickable>("track/pickup_shoes", 6);
  ASSERT_NE(shoes, nullptr);
  const MeshDataHolder* holder = shoes->dataHolder.get();
  ASSERT_NE(holder, nullptr);
  ASSERT_FALSE(holder->mesh_2.empty());
  EXPECT_EQ(shoes->MF->mesh.path, holder->mesh.path);
  EXPECT_EQ(shoes->MF_2->mesh.path, holder->mesh_2.path);
  EXPECT_EQ(shoes->MR_2->sharedMaterials().size(), holder->Mats.size());

  // A hair pickup loading the same two-piece holder keeps its second slot untouched.
  world->BeginBuild();
  SceneObject* obj = world->CreateObject("Hair");
  auto* hair = obj->AddComponent<Pickable>();
  hair->WearableItemInfo.ItemCategory = WearableCategory::Hair;
  // A holder with two meshes, so the second slot could be filled; the category is the reason it is
  // not.
  hair->DataHolderPath = "characters/girl/holders/Shoes_1";
  hair->MF = obj->AddComponent<MeshFilter>();
  hair->MR = obj->AddComponent<MeshRenderer>();
  SceneObject* other = world->CreateObject("Other", obj);
  hair->MF_2 = other->AddComponent<MeshFilter>();
  // A marker mesh: if the holder's second mesh were applied to hair, this path would change.
  hair->MF_2->mesh = Asset<Mesh>(std::string("mesh:sphere?radius=0.1"));
  hair->MR_2 = other->AddComponent<MeshRenderer>();
  world->EndBuild();
  // Shows that the holder did load, so the untouched second slot below is not just the result of a
  // failed load.
  EXPECT_EQ(hair->MF->mesh.path, holder->mesh.path);
  EXPECT_EQ(hair->MF_2->mesh.path, "mesh:sphere?radius=0.1");
  EXPECT_TRUE(hair->MR_2->sharedMaterials().empty());
}

TEST_F(PickableTest, AMissingMeshHolderIsWarnedAboutAndTheAuthoredMeshStays) {
  world->BeginBuild();
  SceneObject* obj = world->CreateObject("Shoes");
  auto* p = obj->AddComponent<Pickable>();
  p->WearableItemInfo.ItemCategory = WearableCategory::Shoes;
  // Nothing exists at this path. The last part of it is what the test looks for in the captured
  // warnings.
  p->DataHolderPath = "track/meshes/no_such_holder";
  p->MF = obj->AddComponent<MeshFilter>();
  // The mesh set by hand has to survive the failed load, so that the pickup still has something to
  // show.
  p->MF->mesh = Asset<Mesh>(std::string("mesh:box?size=0.3"));
  p->MR = obj->AddComponent<MeshRenderer>();
  world->EndBuild();
  EXPECT_EQ(p->MF->mesh.path, "mesh:box?size=0.3");
  EXPECT_GE(logs.Count(LogLevel::Warn, "no_such_holder"), 1);
}

}  // namespace
}  // namespace dd::game
