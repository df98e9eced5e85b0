// What dressing a doll costs at a pickup. Every applied item ends by releasing the cached render
// resources nothing holds any more, so that step is measured alone with the caches as full as
// they get (every mesh of every catalogue item of three girls, three boys and a baby loaded),
// then a whole pickup on the girl (conflicts, mesh swap and rebinding, body variant, release),
// and a saved outfit written and read back as text.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/animation/AnimatorSystem.h"
#include "engine/content/EngineTypes.h"
#include "engine/content/DataAsset.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/store/MemoryStore.h"
#include "engine/tween/TweenSystem.h"
#include "game/appearance/DollMeshLibrary.h"
#include "game/appearance/DollMeshes.h"
#include "game/appearance/SavingData.h"
#include "game/appearance/WearableManagerImproved.h"
#include "game/core/GameData.h"
#include "game/registry.h"
#include "game/track/Pickable.h"
#include "support/AllocCounter.h"

namespace {

using dd::game::WearableCategory;

struct Dolls {
  Dolls() {
    dd::RegisterEngineTypes();
    dd::game::RegisterGameTypes(dd::TypeRegistry::Global());
    dd::game::GameData::Bind(&store);
    dd::InstallTweens(world);
    dd::InstallAnimators(world);
    dd::InstallRenderSystems(world);
    for (const char* type : {"girl", "girl", "girl", "boy", "boy", "boy", "baby"}) {
      dd::SceneObject* d = dd::Instantiate(world, std::string("characters/") + type);
      if (!girl) girl = d->GetComponent<dd::game::WearableManagerImproved>();
      // Load every mesh and material the catalogue names, hidden items too: the fullest cache.
      std::vector<dd::SkinnedMeshRenderer*> renderers;
      d->GetComponentsInChildren(renderers, true);
      for (auto* r : renderers) {
        (void)r->mesh();
        (void)r->sharedMaterial();
      }
    }
    // What a level, its environment and its pickups keep alive from the recipe caches.
    for (int i = 0; i < 300; ++i) {
      held.push_back(dd::RenderAssets::Global().GetMesh("mesh:box?x=" + std::to_string(1 + i) + "&y=1&z=1"));
      if (i % 3 == 0) materials.push_back(dd::RenderAssets::Global().GetMaterial("material:M" + std::to_string(i)));
    }
  }
  std::vector<std::shared_ptr<dd::Mesh>> held;
  std::vector<std::shared_ptr<dd::Material>> materials;
  dd::game::Pickable* Pickup(const char* mesh) {
    world.BeginBuild();
    dd::SceneObject* o = world.CreateObject("Pickup");
    auto* f = o->AddComponent<dd::MeshFilter>();
    f->SetSharedMesh(dd::Asset<dd::Mesh>(std::string(mesh)));
    auto* r = o->AddComponent<dd::MeshRenderer>();
    r->SetSharedMaterial(dd::Asset<dd::Material>(std::string("material:Cloth?color=#FFFFFFFF")));
    auto* p = o->AddComponent<dd::game::Pickable>();
    p->MF = f;
    p->MR = r;
    world.EndBuild();
    (void)f->sharedMesh();
    return p;
  }
  dd::LogCapture quiet;
  dd::MemoryStore store;
  dd::World world;
  dd::game::WearableManagerImproved* girl = nullptr;
};

Dolls& Shared() {
  static Dolls dolls;
  return dolls;
}

void BM_ReleaseUnused(benchmark::State& state) {
  Shared();
  dd::RenderAssets::Global().ReleaseUnused();
  dd::game::DollMeshes::Global().ReleaseUnused();
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    const auto before = dd::bench::AllocationCount();
    benchmark::DoNotOptimize(dd::RenderAssets::Global().ReleaseUnused());
    benchmark::DoNotOptimize(dd::game::DollMeshes::Global().ReleaseUnused());
    allocs += dd::bench::AllocationCount() - before;
  }
  state.counters["recipe_meshes"] = static_cast<double>(dd::RenderAssets::Global().meshCount());
  state.counters["doll_meshes"] = static_cast<double>(dd::game::DollMeshes::Global().size());
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReleaseUnused)->Unit(benchmark::kMicrosecond);

void BM_PickupApplied(benchmark::State& state) {
  Dolls& d = Shared();
  dd::game::Pickable* pickups[2] = {d.Pickup("doll:characters/girl/wardrobe/Dress_7"),
                                    d.Pickup("doll:characters/girl/wardrobe/Dress_12")};
  dd::game::ItemInfo dresses[2];
  dresses[0].ItemCategory = dresses[1].ItemCategory = WearableCategory::Dress;
  dresses[0].ItemIndex = 3;
  dresses[1].ItemIndex = 9;
  int k = 0;
  for (auto _ : state) {
    d.girl->UpdateItems(dresses[k], pickups[k], false);
    k ^= 1;
  }
}
BENCHMARK(BM_PickupApplied)->Unit(benchmark::kMicrosecond);

// A doll mesh built from its library the first time something draws it (a dress of 6 parts).
void BM_BuildDollMesh(benchmark::State& state) {
  Shared();
  const auto library = dd::LoadDataAsset<dd::game::DollMeshLibrary>("characters/girl/wardrobe");
  for (auto _ : state) benchmark::DoNotOptimize(library->Build("Dress_12"));
}
BENCHMARK(BM_BuildDollMesh)->Unit(benchmark::kMicrosecond);

void BM_SavedOutfitText(benchmark::State& state) {
  Shared();
  dd::game::SavingData record;
  record.Slot = 1;
  const char* text = "0,1,2,3,4/3,0,5,0,2/FFFFFFFF,FFFFFFFF,FF0000FF,FFFFFFFF,FFFFFFFF/1,0";
  for (auto _ : state) {
    record.ReadText(text, "Slot_1");
    benchmark::DoNotOptimize(record.Format());
  }
}
BENCHMARK(BM_SavedOutfitText);

}  // namespace

BENCHMARK_MAIN();
