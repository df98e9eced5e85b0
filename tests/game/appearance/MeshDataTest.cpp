/*
 * Checks the mesh side of a character: skinned items draw where their meshes say, bones can be
 * captured and bound again, a pose can be baked into a plain mesh, and wrong mesh paths are
 * caught. Most tests spawn a shipped model and pick items through the fixture's catalogue, while
 * the others build bare objects or ask the mesh cache directly. DollMeshes::Global() is shared
 * state that also remembers failed lookups, which matters wherever warnings are counted.
 */
#include "AppearanceWorld.h"
#include "engine/render/ParticleSystem.h"
#include "game/appearance/DataGetter.h"
#include "game/appearance/DollMeshLibrary.h"
#include "game/appearance/ItemsRemover.h"
#include "game/appearance/JeweleryManager.h"
#include "game/appearance/SkinnedMeshGetter.h"
#include "game/appearance/SkinnedMeshSetter.h"
#include "game/appearance/Snapshoter.h"

namespace dd::game {
namespace {

using C = WearableCategory;

class MeshDataTest : public AppearanceWorld {};

TEST_F(MeshDataTest, ACatalogueItemDrawsAtRestWhereItsMeshSays) {
  Spawn("girl");
  // Skinned to the rig at rest, a doll mesh sits where a static renderer (a pickup) shows it.
  const auto* dress = Catalogue(C::Dress, 8).renderer.get();
  ASSERT_NE(dress->mesh(), nullptr);
  ASSERT_TRUE(dress->mesh()->skinned());
  // One bind pose for each of the rig's 19 bones, the same number the authoring test expects in a
  // captured bone list.
  EXPECT_EQ(dress->mesh()->bindposes.size(), 19u);
  Mesh baked;
  dress->BakeMesh(baked);
  ASSERT_EQ(baked.positions.size(), dress->mesh()->positions.size());
  // The baked vertices are in the item's space and the mesh's own in the character's, so this goes
  // from character to world to item before the two are compared.
  const Mat4 toItem = dress->transform().worldToLocalMatrix() * character->transform().localToWorldMatrix();
  // A stride of 97 samples vertices across the whole mesh without checking each one.
  for (std::size_t v = 0; v < baked.positions.size(); v += 97) {
    const Vec3 expected = Vec3(toItem * Vec4(dress->mesh()->positions[v], 1.0f));
    EXPECT_NEAR(glm::length(baked.positions[v] - expected), 0.0f, 1e-4f) << v;
  }
  // A posed bone carries its parts along.
  character->Find("Hips")->transform().SetLocalScale(Vec3(1.0f, 2.0f, 1.0f));
  // A bake is a copy of one pose, so it has to be repeated after the hips are stretched to see the
  // taller shape.
  dress->BakeMesh(baked);
  EXPECT_GT(baked.bounds().size().y, dress->mesh()->bounds().size().y);
}

TEST_F(MeshDataTest, TheCataloguesHoldTheItemsTheRulesName) {
  for (const char* type : {"girl", "boy", "baby"}) {
    Spawn(type);
    EXPECT_GE(outfit->All_Shirt.size(), 1u) << type;
    EXPECT_GE(outfit->All_Pent.size(), std::string(type) == "baby" ? 6u : 8u) << type;
    for (C c : {C::Hair, C::Shirt, C::Dress, C::Pent, C::Shoes})
      for (const Wearable& w : *outfit->Catalogue(c)) {
        // An assertion and not an expectation, because the next line dereferences the renderer.
        ASSERT_TRUE(w.renderer) << type << " " << w.Item->name;
        EXPECT_NE(w.renderer->mesh(), nullptr) << type << " " << w.Item->name;
      }
    world->Destroy(character);
    Run(kFrame);
  }
  Spawn("girl");
  EXPECT_EQ(outfit->All_Dress.size(), 22u);
  // Entry 7 of the vector is item 8 in the numbering from 1 that Catalogue uses.
  EXPECT_EQ(outfit->All_Pent[7].Info.ItemType, ItemType::Pent);
  // Read at the end, so it covers the loading of all three models: none may warn.
  EXPECT_EQ(logs.Count(LogLevel::Warn), 0);
}

TEST_F(MeshDataTest, ASetterWithoutItsGetterReportsAndLeavesTheBinding) {
  world->BeginBuild();
  SceneObject* item = world->CreateObject("Item");
  auto* r = item->AddComponent<SkinnedMeshRenderer>();
  auto* setter = item->AddComponent<SkinnedMeshSetter>();
  world->EndBuild();
  // One bone is bound beforehand, so a binding left alone can be told from one that was cleared.
  r->bones = {item};
  setter->Set();
  EXPECT_EQ(r->bones.size(), 1u);
  EXPECT_EQ(logs.Count(LogLevel::Error, "skinned renderer"), 1);
  auto* getter = item->AddComponent<SkinnedMeshGetter>();
  // Two slots, one of them null: the getter's list replaces the binding whole, empty slot
  // included, and the size goes from 1 to 2. The setter has to find this getter although its first
  // call found none.
  getter->Bones = {nullptr, item};
  setter->Set();
  EXPECT_EQ(r->bones.size(), 2u);
}

TEST_F(MeshDataTest, TheAuthoringToolsCaptureBonesAndPrepareItems) {
  Spawn("boy");
  Wearable& hoodie = Catalogue(C::Shirt, 2);
  auto* getter = hoodie.Item->GetComponent<SkinnedMeshGetter>();
  // Emptied first, so the 19 bones expected below can only come from GetAllData.
  getter->Bones.clear();
  auto* tools = character->AddComponent<DataGetter>();
  tools->GetAllComponnents();
  const std::size_t active = tools->AllGetters.size();
  tools->GetAllComponnents(true);
  EXPECT_GT(tools->AllGetters.size(), active) << "hidden catalogue items are skipped unless asked for";
  tools->GetAllData();
  EXPECT_EQ(getter->Bones.size(), 19u);
  // The replaced renderer has a mesh but no bones, so the item's setter must run afterwards to
  // bind it to the rig again.
  tools->ResetRenderer();
  EXPECT_TRUE(hoodie.renderer->bones.empty());
  EXPECT_NE(hoodie.renderer->mesh(), nullptr) << "a fresh renderer keeps its mesh";
  hoodie.MeshSetter->Set();
  EXPECT_EQ(hoodie.renderer->bones.size(), 19u);
  // With the links dropped, GetAllData has to find the renderer again on the item itself. The
  // colour setter must end up with that same renderer, or it would tint one that is no longer
  // drawn.
  hoodie.renderer = nullptr;
  hoodie.MeshSetter = nullptr;
  outfit->GetAllData();
  EXPECT_EQ(hoodie.renderer.get(), hoodie.Item->GetComponent<SkinnedMeshRenderer>());
  EXPECT_EQ(hoodie.ColorSetter->_renderer.get(), hoodie.renderer.get());
}

TEST_F(MeshDataTest, ASnapshotBakesThePoseIntoAPlainMesh) {
  Spawn("girl");
  world->BeginBuild();
  SceneObject* statue = world->CreateObject("Statue");
  statue->AddComponent<MeshFilter>();
  world->EndBuild();
  SceneObject* skirt = Catalogue(C::Pent, 1).Item.get();
  auto* snap = skirt->AddComponent<Snapshoter>();
  // Obj receives the result: its MeshFilter ends up sharing the very mesh that GetSnap returns,
  // not a copy.
  snap->Obj = statue;
  const auto mesh = snap->GetSnap();
  ASSERT_NE(mesh, nullptr);
  EXPECT_FALSE(mesh->skinned());
  EXPECT_EQ(statue->GetComponent<MeshFilter>()->sharedMesh(), mesh.get());
  // The snapshot is turned into a library definition and built again. Positions and indices are
  // compared without tolerance, so the round trip may lose nothing.
  const DollMeshDef plain = DollMeshLibrary::Plain("Statue", *mesh);
  DollMeshLibrary library;
  library.meshes.push_back(plain);
  const auto rebuilt = library.Build("Statue");
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(rebuilt->positions, mesh->positions);
  EXPECT_EQ(rebuilt->indices, mesh->indices);
}

TEST_F(MeshDataTest, JewellerySetsShowOneAtATimeWithAPuff) {
  Spawn("girl");
  auto* jewels = character->Find("Jewelery")->GetComponent<JeweleryManager>();
  ASSERT_GE(jewels->AllJewelery.size(), 3u);
  // Shown by hand before the first frame, so finding it hidden afterwards proves that the manager
  // did it.
  jewels->AllJewelery[0]->SetActive(true);
  Run(kFrame);
  EXPECT_FALSE(jewels->AllJewelery[0]->activeSelf()) << "every set starts hidden";
  // Sets count from 1, so set 2 is entry 1 of the list.
  jewels->SetJewelery(2);
  for (std::size_t i = 0; i < jewels->AllJewelery.size(); ++i)
    EXPECT_EQ(jewels->AllJewelery[i]->activeSelf(), i == 1) << i;
  EXPECT_TRUE(jewels->PoofFx->isPlaying());
  // There is no set 9: the request is logged and the set already shown stays.
  jewels->SetJewelery(9);
  EXPECT_TRUE(jewels->AllJewelery[1]->activeSelf());
  EXPECT_EQ(logs.Count(LogLevel::Warn, "jewellery set 9"), 1);
}

TEST_F(MeshDataTest, AnItemsRemoverRemovesOnlyWhenTold) {
  for (const bool destroy : {false, true}) {
    world->BeginBuild();
    SceneObject* prop = world->CreateObject("Prop");
    auto* remover = world->CreateObject("Remover")->AddComponent<ItemsRemover>();
    remover->Items = {prop};
    remover->DestroyOnStart = destroy;
    world->EndBuild();
    // A Ref turns false once its object is destroyed, so it can be tested afterwards, which a raw
    // pointer could not.
    Ref<SceneObject> held = prop;
    Run(2 * kFrame);
    EXPECT_EQ(static_cast<bool>(held), !destroy);
  }
}

TEST_F(MeshDataTest, ABadDollMeshPathWarnsOnce) {
  // Each path is asked for three times and gives null each time, but the failure is remembered and
  // only the first lookup warns.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(DollMeshes::Global().Get("doll:characters/girl/wardrobe/NoSuchItem"), nullptr);
    EXPECT_EQ(DollMeshes::Global().Get("doll:nowhere"), nullptr);
  }
  EXPECT_EQ(logs.Count(LogLevel::Warn, "no mesh named 'NoSuchItem'"), 1);
  EXPECT_EQ(logs.Count(LogLevel::Warn, "'doll:nowhere' is not doll:<library>/<mesh>"), 1);
}

// Loading a character checks every renderer's mesh path: a listed skinned mesh passes without
// being built (it is built when first drawn or copied), a wrong one is still caught.
TEST_F(MeshDataTest, CheckingDollMeshPathsBuildsNoMeshAndCatchesWrongOnes) {
  ResourceLibrary fresh(ResourceLibrary::DefaultRoot());  // no answers cached yet
  // Emptied so that the size checked below counts only what this test's lookups leave behind, not
  // meshes cached earlier.
  DollMeshes::Global().Clear();
  const struct {
    const char* path;
    bool loads;
  } cases[] = {
      {"doll:characters/girl/wardrobe/Body_FullBody", true},
      {"doll:characters/girl/wardrobe/NoSuchItem", false},
      {"doll:characters/nobody/wardrobe/Body_FullBody", false},
      {"mesh:cone?height=1", true},
  };
  // The rows cover a listed mesh, an unknown mesh in a known library, an unknown library, and a
  // path of another scheme.
  for (const auto& c : cases) EXPECT_EQ(fresh.AssetExists(Mesh::kAssetType, c.path), c.loads) << c.path;
  EXPECT_EQ(DollMeshes::Global().size(), 1u);  // only the failed lookup, remembered so it warns once
  EXPECT_EQ(logs.Count(LogLevel::Warn, "no mesh named 'NoSuchItem'"), 1);
  // Until now the path was only checked against the list; this call has to deliver the mesh
  // itself.
  EXPECT_NE(DollMeshes::Global().Get("doll:characters/girl/wardrobe/Body_FullBody"), nullptr);
}

}  // namespace
}  // namespace dd::game
