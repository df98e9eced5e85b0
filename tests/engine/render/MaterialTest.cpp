/*
 * Exercises the colours a renderer reports and the list of renderers a world draws. The fixture
 * gives every test a world with the render systems installed and one material, which the helper
 * puts in the first slot of each renderer it makes. The tests then change property blocks, the
 * renderer's own copy or the shared material, and read the result back through the renderer. The
 * last test follows renderers in and out of the RenderWorld list as their objects are switched
 * off, on and destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/World.h"

namespace dd {
namespace {

class MaterialTest : public testing::Test {
 protected:
  MaterialTest() {
    InstallRenderSystems(world);
    shared = std::make_shared<Material>();
    shared->name = "Doll";
    shared->color = Color(0.9f, 0.8f, 0.7f, 1);
  }
  template <class R = MeshRenderer>
  R* MakeRenderer(const char* name) {
    auto* r = world.CreateObject(name)->AddComponent<R>();
    r->SetSharedMaterial(shared);
    return r;
  }
  World world;
  std::shared_ptr<Material> shared;
};

TEST_F(MaterialTest, TwoRenderersOfOneMaterialShowDifferentColoursThroughBlocks) {
  auto* a = MakeRenderer("A");
  auto* b = MakeRenderer<SkinnedMeshRenderer>("B");
  MaterialPropertyBlock block;  // one block, filled and applied twice, as a colour setter does
  block.SetColor("_BaseColor", Color::Red());
  a->SetPropertyBlock(block, 0);
  block.Clear();
  block.SetColor("_BaseColor", Color(0, 0, 1, 1));
  b->SetPropertyBlock(block, 0);

  EXPECT_EQ(a->BaseColor(), Color::Red());
  EXPECT_EQ(b->BaseColor(), Color(0, 0, 1, 1));
  EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());
  EXPECT_EQ(shared->color, Color(0.9f, 0.8f, 0.7f, 1)) << "blocks never touch the material";

  MaterialPropertyBlock read;
  b->GetPropertyBlock(read, 0);
  Color c;
  ASSERT_TRUE(read.GetColor("_BaseColor", c));
  EXPECT_EQ(c, Color(0, 0, 1, 1));
}

// Slot 0 has no block of its own, so the whole-renderer block turns it green; slot 1 has one and
// shows red. The two blocks use different property names, and both feed BaseColor.
TEST_F(MaterialTest, SlotBlockOverridesRendererBlockWhichOverridesMaterial) {
  auto* r = MakeRenderer("R");
  r->SetSharedMaterial(shared, 1);
  MaterialPropertyBlock whole, slot;
  whole.SetColor("_Color", Color::Green());
  slot.SetColor("_BaseColor", Color::Red());
  r->SetPropertyBlock(whole);
  r->SetPropertyBlock(slot, 1);
  EXPECT_EQ(r->BaseColor(0), Color::Green());
  EXPECT_EQ(r->BaseColor(1), Color::Red());
  r->ClearPropertyBlocks();
  EXPECT_EQ(r->BaseColor(1), shared->color);

  LogCapture logs;
  // The renderer has slots 0 and 1 only, so a block for slot 5 must be dropped with one warning
  // and leave the other slots as they were.
  r->SetPropertyBlock(slot, 5);
  EXPECT_EQ(logs.Count(LogLevel::Warn, "slot 5"), 1);
  EXPECT_EQ(r->BaseColor(1), shared->color);
}

TEST_F(MaterialTest, OwnMaterialIsMadeOnFirstAccessAndStaysThisRenderersOnly) {
  auto* a = MakeRenderer("A");
  auto* b = MakeRenderer("B");
  Material* own = a->material();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, shared.get());
  EXPECT_EQ(own->name, "Doll (Instance)");
  EXPECT_EQ(a->material(), own) << "the second access answers the same copy";
  EXPECT_EQ(a->sharedMaterial(), own) << "the slot now holds the copy";

  own->color = Color::White();
  own->SetColor("_EmissionColor", Color(1, 0, 0, 1));
  own->EnableKeyword("_EMISSION");
  EXPECT_EQ(a->BaseColor(), Color::White());
  EXPECT_EQ(a->EmissionColor(), Color(1, 0, 0, 1));
  EXPECT_EQ(b->BaseColor(), Color(0.9f, 0.8f, 0.7f, 1));
  // The copy was made before the emission was set, so neither the colour nor the keyword reaches
  // the material B still uses.
  EXPECT_EQ(b->EmissionColor(), Color::Black());
  own->DisableKeyword("_EMISSION");
  EXPECT_EQ(a->EmissionColor(), Color::Black()) << "the colour stays, the keyword switches it";

  // A change to the shared material shows on every renderer still using it.
  b->sharedMaterial()->color = Color::Green();
  EXPECT_EQ(b->BaseColor(), Color::Green());
  EXPECT_EQ(a->BaseColor(), Color::White());

  // Handing the shared material back makes the next access copy afresh.
  a->SetSharedMaterial(shared);
  Material* again = a->material();
  EXPECT_NE(again, own);
  // Green proves the new copy was taken from the shared material as it stands now, not from the
  // earlier white copy.
  EXPECT_EQ(again->color, Color::Green());
}

TEST_F(MaterialTest, RenderersJoinAndLeaveTheVisibleListWithTheirObjects) {
  RenderWorld& rw = RenderWorld::Of(world);
  auto* a = MakeRenderer("A");
  auto* b = MakeRenderer("B");
  auto* c = MakeRenderer("C");
  EXPECT_EQ(rw.renderers().size(), 3u);
  // An inactive object and a disabled component each take a renderer off the list at once, with no
  // frame in between.
  a->gameObject().SetActive(false);
  b->SetEnabled(false);
  ASSERT_EQ(rw.renderers().size(), 1u);
  EXPECT_EQ(rw.renderers()[0], c);
  a->gameObject().SetActive(true);
  world.Destroy(&c->gameObject());
  // Destroy waits for the end of the frame, so C stays listed until this runs; A came back on
  // activation.
  world.Frame(0.016f);
  ASSERT_EQ(rw.renderers().size(), 1u);
  EXPECT_EQ(rw.renderers()[0], a);
}

}  // namespace
}  // namespace dd
