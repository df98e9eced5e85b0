/*
 * Puts clothes on a spawned girl or baby through UpdateItems and FixDoll, then checks the Worn_
 * records, the scene objects' active flags, the meshes and which body variant shows. A test calls
 * Spawn first, since outfit, body and the catalogue entries are read from that character. Item
 * builds the request, and an optional pickup supplies the mesh to wear. When the last argument of
 * UpdateItems is true the pickup flies first, so the test has to advance time with Run before the
 * item counts as worn.
 */
#include <memory>

#include "AppearanceWorld.h"
#include "engine/render/RenderAssets.h"

namespace dd::game {
namespace {

using C = WearableCategory;

// Adds nothing to its base: it names the suite and gives the parameterised and doll fixtures below
// a common parent.
class OutfitModelTest : public AppearanceWorld {};

// The girl starts in top 1 (a T-shirt), bottom 1 (a skirt) and shoes 1.
TEST_F(OutfitModelTest, TheGirlStartsInHerAuthoredOutfit) {
  Spawn("girl");
  EXPECT_EQ(outfit->Worn_Shirt.Info.ItemIndex, 1);
  EXPECT_EQ(outfit->Worn_Pent.Info.ItemIndex, 1);
  // Index 0 marks an empty slot; catalogue items count from 1.
  EXPECT_EQ(outfit->Worn_Dress.Info.ItemIndex, 0);
  EXPECT_TRUE(outfit->Worn_Shirt.Item->activeSelf());
  EXPECT_EQ(ShownVariant(), "_TShirtLong");
  EXPECT_EQ(outfit->_CurrentActiveBody.get(), outfit->_TShirtLong.get());
}

// One dress and the body that must show under it. Dresses differ here: 5 and 16 need _DressBody,
// while 17 and 22 need _FullBody.
struct DressCase {
  int dress;
  const char* variant;
};

class DressBodyTest : public OutfitModelTest, public testing::WithParamInterface<DressCase> {};

TEST_P(DressBodyTest, ADressHidesTopAndBottomAndShowsItsBody) {
  Spawn("girl");
  // Both pointers are taken before the update because it empties the Worn_ references; afterwards
  // the old objects could not be reached through the outfit to see that they were switched off.
  SceneObject* top = outfit->Worn_Shirt.Item.get();
  SceneObject* bottom = outfit->Worn_Pent.Item.get();
  outfit->UpdateItems(Item(C::Dress, GetParam().dress, Color(1, 0, 0, 1)), nullptr, false);
  EXPECT_FALSE(top->activeSelf());
  EXPECT_FALSE(bottom->activeSelf());
  EXPECT_FALSE(outfit->Worn_Shirt.Item);
  EXPECT_FALSE(outfit->Worn_Pent.Item);
  EXPECT_EQ(outfit->Worn_Dress.Info.ItemIndex, GetParam().dress);
  EXPECT_TRUE(outfit->Worn_Dress.Item->activeSelf());
  // The requested colour has to reach both the worn record and the catalogue entry, so each is
  // compared on its own.
  EXPECT_EQ(outfit->Worn_Dress.Info.ColorToApply, Color(1, 0, 0, 1));
  EXPECT_EQ(Catalogue(C::Dress, GetParam().dress).Info.ColorToApply, Color(1, 0, 0, 1));
  EXPECT_EQ(ShownVariant(), GetParam().variant);
}

INSTANTIATE_TEST_SUITE_P(Dresses, DressBodyTest,
                         testing::Values(DressCase{5, "_DressBody"}, DressCase{17, "_FullBody"},
                                         DressCase{22, "_FullBody"}, DressCase{16, "_DressBody"}));

TEST_F(OutfitModelTest, ATopReplacingADressBringsTheDefaultBottom) {
  Spawn("girl");
  outfit->UpdateItems(Item(C::Dress, 5), nullptr, false);
  SceneObject* dress = outfit->Worn_Dress.Item.get();
  // The first bottom is put on in its own record's colour, with the default skirt's mesh.
  Catalogue(C::Pent, 1).Info.ColorToApply = Color(0, 0, 1, 1);
  // Only a top is asked for. Taking the dress off would leave the legs without clothes, so the
  // outfit has to add bottom 1 itself.
  outfit->UpdateItems(Item(C::Shirt, 2), nullptr, false);
  EXPECT_FALSE(dress->activeSelf());
  EXPECT_FALSE(outfit->Worn_Dress.Item);
  EXPECT_EQ(outfit->Worn_Shirt.Info.ItemIndex, 2);
  EXPECT_EQ(outfit->Worn_Pent.Info.ItemIndex, 1);
  EXPECT_TRUE(outfit->Worn_Pent.Item->activeSelf());
  // Blue was written to the catalogue entry just above, so finding it here shows that the colour
  // came from that entry and not from the requested top.
  EXPECT_EQ(outfit->Worn_Pent.Info.ColorToApply, Color(0, 0, 1, 1));
  EXPECT_EQ(outfit->Worn_Pent.renderer->sharedMesh.get(), outfit->DefaultSkirt->MF->sharedMesh());
  EXPECT_EQ(ShownVariant(), "_HoodieLongLegs");  // a hoodie over a skirt
}

// A top and a bottom with the body variant the pair must select.
struct BodyRow {
  int top;      // girl tops: 1 is a T-shirt, 2 a hoodie
  int bottom;   // girl bottoms: 1 a skirt, 2 shorts, 8 the long trousers
  const char* variant;
};

class BodyVariantTest : public OutfitModelTest, public testing::WithParamInterface<BodyRow> {};

TEST_P(BodyVariantTest, TopAndBottomChooseTheBody) {
  Spawn("girl");
  // The top goes on first and the bottom second, so the variant is read only after both choices
  // have had their say. Row {1, 1} asks again for what the girl already wears and must still end
  // at _TShirtLong.
  outfit->UpdateItems(Item(C::Shirt, GetParam().top), nullptr, false);
  outfit->UpdateItems(Item(C::Pent, GetParam().bottom), nullptr, false);
  EXPECT_EQ(ShownVariant(), GetParam().variant);
  EXPECT_TRUE(Shown(outfit->_CurrentActiveBody));
}

// Only the shorts lead to a short-legged body: with the hoodie, bottoms 8 and 1 both give
// _HoodieLongLegs and bottom 2 gives _HoodieShortLegs. The T-shirt rows follow the same pattern.
INSTANTIATE_TEST_SUITE_P(Rows, BodyVariantTest,
                         testing::Values(BodyRow{2, 8, "_HoodieLongLegs"}, BodyRow{2, 2, "_HoodieShortLegs"},
                                         BodyRow{2, 1, "_HoodieLongLegs"}, BodyRow{1, 8, "_TShirtLong"},
                                         BodyRow{1, 2, "_TShirtShort"}, BodyRow{1, 1, "_TShirtLong"}));

TEST_F(OutfitModelTest, ABabyShowsTheBodyItsClothesLeaveBare) {
  Spawn("baby");
  // The baby starts in a top and the nappy (bottom 6): legs bare, upper body covered.
  EXPECT_FALSE(Shown(outfit->UpperBody));
  EXPECT_TRUE(Shown(outfit->LowerBody));
  // Remembered before the swap. The pickup below carries a box, so copying its mesh onto the item
  // would make the later comparison fail.
  const Mesh* trousers = Catalogue(C::Pent, 1).renderer->mesh();
  Pickable* pickup = Pickup(Item(C::Pent, 1), "mesh:box?size=0.3");
  outfit->UpdateItems(Item(C::Pent, 1), pickup, false);
  EXPECT_FALSE(Shown(outfit->LowerBody));
  EXPECT_EQ(Catalogue(C::Pent, 1).renderer->mesh(), trousers) << "a baby's items keep their own meshes";
  outfit->UpdateItems(Item(C::Dress, 1), nullptr, false);
  // The dress displaces top and trousers, so both bare halves return, and none of the girl's
  // variants is involved.
  EXPECT_TRUE(Shown(outfit->UpperBody));
  EXPECT_TRUE(Shown(outfit->LowerBody));
  EXPECT_EQ(ShownVariant(), "none");
}

TEST_F(OutfitModelTest, AGirlsShoesArePutOnAsAPair) {
  Spawn("girl");
  Wearable& shoes = Catalogue(C::Shoes, 3);
  // Bindings a swap must replace.
  shoes.renderer->bones.clear();
  shoes.renderer_2->bones.clear();
  // Two meshes, one for each foot: the first must end up on renderer and the second on renderer_2.
  Pickable* pickup = Pickup(Item(C::Shoes, 3), "doll:characters/girl/wardrobe/Shoes_4_L",
                            "doll:characters/girl/wardrobe/Shoes_4_R");
  outfit->UpdateItems(Item(C::Shoes, 3, Color(1, 0, 0, 1)), pickup, false);
  EXPECT_EQ(shoes.renderer->mesh(), pickup->MF->sharedMesh());
  EXPECT_EQ(shoes.renderer_2->mesh(), pickup->MF_2->sharedMesh());
  EXPECT_EQ(shoes.renderer->sharedMaterial(), pickup->MR->sharedMaterial());
  EXPECT_EQ(shoes.renderer_2->sharedMaterial(), pickup->MR_2->sharedMaterial());
  // Both lists were emptied above, so 19 entries can only come from the swap binding them anew.
  EXPECT_EQ(shoes.renderer->bones.size(), 19u);
  EXPECT_EQ(shoes.renderer_2->bones.size(), 19u);
  // A matching count could still hide a wrong order or another skeleton, so one entry is compared
  // with the bone found by path on this character.
  EXPECT_EQ(shoes.renderer_2->bones[15].get(), character->Find("Hips/LeftLeg/LeftShin/LeftFoot"));
}

TEST_F(OutfitModelTest, APickupFliesOntoTheCharacterBeforeItIsWorn) {
  Spawn("girl");
  Pickable* pickup = Pickup(Item(C::Dress, 3), "doll:characters/girl/wardrobe/Dress_3");
  const Vec3 start = pickup->transform().position();
  outfit->UpdateItems(Item(C::Dress, 3), pickup, true);
  SceneObject* dress = Catalogue(C::Dress, 3).Item.get();
  // The two waits bracket the landing: at 0.5 s the pickup is still in the air, and at 0.5 + 0.35
  // = 0.85 s the dress is on.
  Run(0.5f);
  EXPECT_FALSE(dress->activeSelf()) << "worn only when the flight lands";
  EXPECT_TRUE(pickup->gameObject().activeSelf());
  EXPECT_NE(pickup->transform().position(), start);
  // In flight the pickup hangs under the same parent as the dress it will become.
  EXPECT_EQ(pickup->transform().parent(), dress->transform().parent());
  Run(0.35f);
  EXPECT_TRUE(dress->activeSelf());
  EXPECT_FALSE(pickup->gameObject().activeSelf());
  EXPECT_EQ(ShownVariant(), "_DressBody");
  EXPECT_EQ(Catalogue(C::Dress, 3).renderer->mesh(), pickup->MF->sharedMesh());
}

TEST_F(OutfitModelTest, PickingTheWornItemAgainRecoloursItAndKeepsItOn) {
  Spawn("girl");
  Wearable& hair = Catalogue(C::Hair, 1);
  Pickable* pickup = Pickup(Item(C::Hair, 1), "doll:characters/girl/wardrobe/Hair_1");
  // The old and the new item are the same scene object here, so switching the old one off after
  // the new one goes on would leave the girl bald. The wait of 0.9 s outlasts the flight.
  outfit->UpdateItems(Item(C::Hair, 1, Color(0, 1, 0, 1)), pickup, true);
  Run(0.9f);
  EXPECT_TRUE(hair.Item->activeSelf());
  EXPECT_EQ(outfit->Worn_Hair.Info.ItemIndex, 1);
  EXPECT_EQ(outfit->Worn_Hair.Info.ColorToApply, Color(0, 1, 0, 1));
  EXPECT_EQ(hair.ColorSetter->color, Color(0, 1, 0, 1));
}

TEST_F(OutfitModelTest, AShoeRightAfterRepickingTheHairLeavesTheHairOn) {
  Spawn("girl");
  // Barefoot, so the shoe displaces nothing.
  outfit->Worn_Shoes.Item->SetActive(false);
  // The object is switched off before this, because resetting the record drops the slot's
  // reference to it.
  outfit->Worn_Shoes = Wearable{};
  Pickable* hairPickup = Pickup(Item(C::Hair, 1), "doll:characters/girl/wardrobe/Hair_1");
  outfit->UpdateItems(Item(C::Hair, 1), hairPickup, true);
  // Applied at once while the hair is still flying. The landing must then finish the hair's own
  // change and not act on what the shoe request left behind.
  outfit->UpdateItems(Item(C::Shoes, 2), nullptr, false);
  Run(1.0f);
  EXPECT_TRUE(Catalogue(C::Hair, 1).Item->activeSelf());
  EXPECT_TRUE(Catalogue(C::Shoes, 2).Item->activeSelf());
  EXPECT_EQ(outfit->Worn_Hair.Info.ItemIndex, 1);
}

TEST_F(OutfitModelTest, AnItemTheCatalogueLacksChangesNothing) {
  Spawn("girl");
  outfit->UpdateItems(Item(C::Dress, 23), nullptr, false);
  // The cast makes a category outside the five outfit slots, so this request fails on the
  // category, whereas the one before fails on the index: 23 is one past the last dress.
  outfit->UpdateItems(Item(static_cast<WearableCategory>(7), 1), nullptr, false);
  EXPECT_EQ(logs.Count(LogLevel::Warn, "Dress item 23 is not in the catalogue (items 1..22)"), 1);
  EXPECT_EQ(logs.Count(LogLevel::Warn, "category 7 is not an outfit category"), 1);
  EXPECT_EQ(outfit->Worn_Shirt.Info.ItemIndex, 1);
  EXPECT_FALSE(outfit->Worn_Dress.Item);
}

TEST_F(OutfitModelTest, AnAppliedItemLetsGoOfTheMeshItNoLongerWears) {
  Spawn("girl");
  Wearable& top = Catalogue(C::Shirt, 1);
  // Weak pointers, so the test does not itself keep the meshes alive; a shared one would stop
  // before from ever expiring.
  std::weak_ptr<Mesh> before = top.renderer->sharedMesh.shared();
  std::weak_ptr<Mesh> bottom = Catalogue(C::Pent, 1).renderer->sharedMesh.shared();
  // Without a live mesh at the start, the expiry check below would pass without proving anything.
  ASSERT_FALSE(before.expired());
  Pickable* pickup = Pickup(Item(C::Shirt, 1), "mesh:sphere?radius=0.31");
  outfit->UpdateItems(Item(C::Shirt, 1), pickup, false);
  EXPECT_TRUE(before.expired()) << "the swapped-out mesh is released from the caches";
  EXPECT_FALSE(bottom.expired()) << "a mesh still worn stays";
  // Asking the cache again must return the very mesh being worn, not a second copy loaded from the
  // same path.
  EXPECT_EQ(DollMeshes::Global().Get("doll:characters/girl/wardrobe/Pent_1"), bottom.lock());
}

// Prepares a level whose reference look is a dress, hair and shoes, in that order.
class FixDollTest : public OutfitModelTest {
 protected:
  void SetUp() override {
    OutfitModelTest::SetUp();
    Spawn("girl");
    level->ItemToWear = {Item(C::Dress, 4, Color(1, 0, 1, 1)), Item(C::Hair, 3), Item(C::Shoes, 2)};
    // Items runs parallel to ItemToWear, one pickup for each entry. The second, slightly larger
    // box stands for the other half of a pair.
    for (const ItemInfo& i : level->ItemToWear) level->Items.push_back(Pickup(i, "mesh:box?size=0.2", "mesh:box?size=0.21"));
  }
};

TEST_F(FixDollTest, TheReferenceOutfitIsPutOnAndTheBodyRestored) {
  // Dirt, a stored smell and changed arms give FixDoll something to undo besides the clothes.
  runner->IsDirty = true;
  store.SetInt("Girl_Smelly", 1);
  body->UpdateArms(true, 2.0f);
  outfit->FixDoll();
  EXPECT_EQ(outfit->Worn_Dress.Info.ItemIndex, 4);
  EXPECT_EQ(outfit->Worn_Dress.Info.ColorToApply, Color(1, 0, 1, 1));
  EXPECT_EQ(outfit->Worn_Hair.Info.ItemIndex, 3);
  EXPECT_EQ(outfit->Worn_Shoes.Info.ItemIndex, 2);
  EXPECT_TRUE(outfit->Worn_Dress.Item->activeSelf()) << "applied at once, without a flight";
  EXPECT_FALSE(runner->IsDirty);
  EXPECT_FALSE(store.HasKey("Girl_Smelly"));
  // The clothes are checked straight after the call, but the body only after 0.6 s of game time.
  Run(0.6f);
  EXPECT_TRUE(body->IsBodyNormal());
  EXPECT_TRUE(reports.errors.empty());
}

TEST_F(FixDollTest, ATintedReferenceSkinIsPutBackAfterTheBodyIsRestored) {
  // With a tinted reference, a normal body means this skin colour, so resetting to plain white
  // would fail the check.
  level->BodyColor = Color(0.9f, 0.7f, 0.55f, 1);
  body->UpdateBodyColor(Color(0.4f, 0.3f, 0.2f, 1), true);  // the wrong skin gate
  outfit->FixDoll();
  Run(0.6f);
  EXPECT_TRUE(body->IsBodyNormal()) << "the fixed doll wears the reference's skin, not white";
}

TEST_F(FixDollTest, AFailureStopsTheFixWhereItHappenedAndIsReported) {
  // Hair ends at item 6, so entry 1 fails. Entry 0, the dress, is already on by then, and entry 2,
  // the shoes, is never reached, which is why shoes 1 stay.
  level->ItemToWear[1].ItemIndex = 40;
  outfit->FixDoll();
  EXPECT_EQ(outfit->Worn_Dress.Info.ItemIndex, 4) << "changes made before the failure stay";
  EXPECT_EQ(outfit->Worn_Shoes.Info.ItemIndex, 1);
  ASSERT_EQ(reports.errors.size(), 1u);
  EXPECT_EQ(reports.errors[0], "issue at Fixdoll: Hair item 40 is not in the catalogue (items 1..6)");
  // Two pickups now serve three entries. With the hair index valid again, the second run gets past
  // entry 1 and stops at entry 2, the shoes.
  level->Items.pop_back();
  level->ItemToWear[1].ItemIndex = 3;
  outfit->FixDoll();
  ASSERT_EQ(reports.errors.size(), 2u);
  EXPECT_NE(reports.errors[1].find("reference item 2 has no pickup"), std::string::npos);
  EXPECT_EQ(logs.Count(LogLevel::Warn, "the doll fix stopped"), 2);
}

}  // namespace
}  // namespace dd::game
