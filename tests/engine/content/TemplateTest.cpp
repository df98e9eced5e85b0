/*
 * Checks templates that contain other templates, from parsing to the finished scene. The fixture
 * writes a gate, a pair of gates and a level holding two pairs, and the tests instantiate them to
 * follow overrides, references and hooks through the nesting. Others build several copies of one
 * template, count file reads and compiles in the shared ResourceLibrary, load from several threads
 * at once, and go through the scene loader after InstallContent.
 */
#include <gtest/gtest.h>

#include <thread>

#include "ContentTestSupport.h"
#include "engine/content/InstallContent.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneLoader.h"

namespace dd::test {
namespace {

// Each test starts with three files that nest: level uses gate_pair twice, and gate_pair uses gate
// twice. Value starts as 1 in gate, and the pair sets its right gate to 5.
class TemplateTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    WriteFile("track/gate", R"({"name": "Gate", "components": [{"type": "Target", "Value": 1}]})");
    // The pair points its Everything at its own gates; the right gate's value is overridden here.
    WriteFile("track/gate_pair", R"({
      "name": "GatePair",
      "components": [{"type": "Everything", "Obj": {"ref": "Left"}, "Comp": {"ref": "Right"},
                      "Records": [{"Label": "a"}, {"Label": "b"}]}],
      "children": [
        {"template": "track/gate", "name": "Left", "position": [-2, 0, 0]},
        {"template": "track/gate", "name": "Right", "position": [2, 0, 0], "set": {"Target.Value": 5}}
      ]})");
    // An override key is an object path, then a component and its field: "Left/Target.Value"
    // reaches into the child Left, "Everything.Records.1.Label" takes the second record, counting
    // from 0. A key that stops at the component takes an object of fields, and "Left/active" sets
    // a property of the object itself.
    WriteFile("level", R"({
      "name": "Level",
      "children": [
        {"template": "track/gate_pair", "name": "P1", "position": [0, 0, 40],
         "set": {"Left/Target.Value": 2, "Right/Target": {"Value": 7}, "Everything.Obj": {"ref": "P2"},
                 "Everything.Records.1.Label": "changed", "Everything.Nested.Count": 9, "Left/active": false},
         "children": [{"name": "Extra", "components": [{"type": "Everything", "Obj": {"ref": "P1/Left"}}]}]},
        {"template": "track/gate_pair", "name": "P2"}
      ]})");
  }
  // The path must name an object that has a Target, since neither lookup is checked for null.
  static int ValueAt(SceneObject* root, const char* path) { return root->Find(path)->GetComponent<Target>()->Value; }
};

TEST_F(TemplateTest, NestedTemplatesWithOverrides) {
  LogCapture logs;
  SceneObject* level = Instantiate(world, "level");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(logs.Count(LogLevel::Warn), 0);

  // The nearest override wins: the level's over the pair's over the gate's own value.
  EXPECT_EQ(ValueAt(level, "P1/Left"), 2);
  // The gate says 1, the pair 5 and the level 7, so this value passes through all three files.
  EXPECT_EQ(ValueAt(level, "P1/Right"), 7);
  // P2 has no overrides in the level, so it shows that those on P1 did not reach the template both
  // instances share.
  EXPECT_EQ(ValueAt(level, "P2/Left"), 1);
  EXPECT_EQ(ValueAt(level, "P2/Right"), 5);
  EXPECT_FALSE(level->Find("P1/Left")->activeSelf());
  EXPECT_TRUE(level->Find("P2/Left")->activeSelf());
  EXPECT_FLOAT_EQ(level->Find("P1")->transform().localPosition().z, 40.0f);
  // A world position: P1 stands at x 0 and its Right gate at local x 2.
  EXPECT_FLOAT_EQ(level->Find("P1/Right")->transform().position().x, 2.0f);

  // References inside a template are relative to its root; those in an override to the root of
  // the file that writes the override.
  auto* p1 = level->Find("P1")->GetComponent<Everything>();
  auto* p2 = level->Find("P2")->GetComponent<Everything>();
  // The override is written in level, so "P2" is looked up from the level's root; P2's own Obj,
  // written in gate_pair, still finds the Left inside P2.
  EXPECT_EQ(p1->Obj.get(), level->Find("P2"));
  EXPECT_EQ(p2->Obj.get(), level->Find("P2/Left"));
  EXPECT_EQ(p1->Comp.get(), level->Find("P1/Right")->GetComponent<Target>());
  EXPECT_EQ(p1->Records[1].Label, "changed");
  EXPECT_EQ(p2->Records[1].Label, "b");
  EXPECT_EQ(p1->Nested.Count, 9);
  // Children added to an instance belong to the outer file.
  EXPECT_EQ(level->Find("P1/Extra")->GetComponent<Everything>()->Obj.get(), level->Find("P1/Left"));
}

TEST_F(TemplateTest, HooksRunAfterEveryFieldAndReferenceIsSet) {
  SceneObject* level = Instantiate(world, "level");
  auto* e = level->Find("P2")->GetComponent<Everything>();
  // Comp on P2 points to a Target on its child Right, so the children must be built and references
  // resolved before the create hook runs.
  EXPECT_TRUE(e->compAtCreate);
  WriteFile("plain", R"({"name": "X", "components": [{"type": "Everything", "I": 12}]})");
  EXPECT_EQ(Instantiate(world, "plain")->GetComponent<Everything>()->iAtCreate, 12);
}

// A template's later copies are read by what its first one learnt (each type's field list, the
// numbers of its reference paths): each copy must still get its own objects and its own values.
TEST_F(TemplateTest, EveryCopyResolvesItsOwnReferences) {
  // The references go down to a descendant, up to a parent, across to a sibling's child and back
  // to the object itself, and Objs names Hips twice. All the paths start at the doll's root, even
  // the one written on Spine.
  WriteFile("doll", R"({"name": "Doll",
    "components": [{"type": "Everything", "I": 3, "Obj": {"ref": "Hips/Spine"},
                    "Objs": [{"ref": "Hips"}, {"ref": "Hips/Spine"}, {"ref": "Hips"}]}],
    "children": [
      {"name": "Hips", "components": [{"type": "Target", "Value": 4}],
       "children": [{"name": "Spine", "components": [{"type": "Everything", "I": 5, "Comp": {"ref": "Hips"}}]}]},
      {"name": "Body", "components": [{"type": "Everything", "Objs": [{"ref": "Hips/Spine"}, {"ref": "Body"}]}]}
    ]})");
  std::vector<SceneObject*> copies;
  // All copies are alive before any is checked, so a reference that landed in another copy would
  // show up as a wrong pointer.
  for (int i = 0; i < 3; ++i) copies.push_back(Instantiate(world, "doll"));
  for (SceneObject* doll : copies) {
    ASSERT_NE(doll, nullptr);
    SceneObject* hips = doll->Find("Hips");
    SceneObject* spine = doll->Find("Hips/Spine");
    auto* root = doll->GetComponent<Everything>();
    EXPECT_EQ(root->I, 3);
    EXPECT_EQ(root->Obj.get(), spine);
    ASSERT_EQ(root->Objs.size(), 3u);
    EXPECT_EQ(root->Objs[0].get(), hips);
    EXPECT_EQ(root->Objs[1].get(), spine);
    EXPECT_EQ(root->Objs[2].get(), hips);
    EXPECT_EQ(hips->GetComponent<Target>()->Value, 4);
    EXPECT_EQ(spine->GetComponent<Everything>()->I, 5);
    EXPECT_EQ(spine->GetComponent<Everything>()->Comp.get(), hips->GetComponent<Target>());
    const auto& body = doll->Find("Body")->GetComponent<Everything>()->Objs;
    ASSERT_EQ(body.size(), 2u);
    EXPECT_EQ(body[0].get(), spine);
    EXPECT_EQ(body[1].get(), doll->Find("Body"));
  }
}

// Equal lists of references (every renderer of a character names the same bones) are resolved
// once a pass and copied to the rest: each copy of the template, and a nested template writing
// the same list, still gets its own objects, and a list with a missing object is read and
// reported element by element wherever it appears.
TEST_F(TemplateTest, EqualReferenceListsNameTheirOwnObjects) {
  const char* bones = R"("Objs": [{"ref": "Hips"}, {"ref": "Hips/Spine"}])";
  const char* broken = R"("Objs": [{"ref": "Hips"}, {"ref": "Gone"}])";
  // The limb has its own Hips and Spine, so the same list text must give other objects here than
  // in the doll around it.
  WriteFile("limb", std::string(R"({"name": "Limb", "components": [{"type": "Everything", )") + bones +
                        R"(}], "children": [{"name": "Hips", "children": [{"name": "Spine"}]}]})");
  std::string doll = R"({"name": "Doll", "children": [{"name": "Hips", "children": [{"name": "Spine"}]})";
  for (const char* name : {"A", "B"})
    doll += std::string(R"(, {"name": ")") + name + R"(", "components": [{"type": "Everything", )" + bones + "}]}";
  for (const char* name : {"C", "D"})
    doll += std::string(R"(, {"name": ")") + name + R"(", "components": [{"type": "Everything", )" + broken + "}]}";
  // The nested limb comes last, after A and B have had the same list resolved against the doll's
  // root.
  doll += R"(, {"template": "limb", "name": "L"}]})";
  WriteFile("doll", doll);

  LogCapture logs;
  SceneObject* first = Instantiate(world, "doll");
  // Counted before the second copy is built, which would add its own warnings. C and D hold equal
  // broken lists, so one warning would mean the second list was not reported.
  EXPECT_EQ(logs.Count(LogLevel::Warn), 2) << "C and D each report their missing object";
  SceneObject* second = Instantiate(world, "doll");
  for (SceneObject* d : {first, second}) {
    ASSERT_NE(d, nullptr);
    for (const char* name : {"A", "B"}) {
      const auto& objs = d->Find(name)->GetComponent<Everything>()->Objs;
      ASSERT_EQ(objs.size(), 2u);
      EXPECT_EQ(objs[0].get(), d->Find("Hips"));
      EXPECT_EQ(objs[1].get(), d->Find("Hips/Spine"));
    }
    for (const char* name : {"C", "D"}) {
      const auto& objs = d->Find(name)->GetComponent<Everything>()->Objs;
      ASSERT_EQ(objs.size(), 2u);
      EXPECT_EQ(objs[0].get(), d->Find("Hips"));
      // The missing object leaves an empty reference in its place, so the list keeps its length
      // and the element before it is still set.
      EXPECT_FALSE(objs[1]);
    }
    const auto& limb = d->Find("L")->GetComponent<Everything>()->Objs;
    ASSERT_EQ(limb.size(), 2u);
    EXPECT_EQ(limb[0].get(), d->Find("L/Hips"));
    EXPECT_EQ(limb[1].get(), d->Find("L/Hips/Spine"));
  }
  // Compares across copies: A in one doll must not hold the Hips of the other.
  EXPECT_NE(first->Find("A")->GetComponent<Everything>()->Objs[0].get(),
            second->Find("A")->GetComponent<Everything>()->Objs[0].get());
}

TEST_F(TemplateTest, ParsedTemplatesAreCachedPerPath) {
  ResourceLibrary& lib = ResourceLibrary::Global();
  // The library is global and its counters may not start at zero, so the test looks at
  // differences.
  const auto before = lib.stats();
  TemplateHandle first = LoadResource("level");
  const auto after = lib.stats();
  EXPECT_EQ(after.fileReads - before.fileReads, 3u);  // level, gate_pair, gate
  EXPECT_EQ(after.compiles - before.compiles, 3u);
  // Building instances works from the cached templates: neither counter may move, however many
  // copies are made.
  for (int i = 0; i < 5; ++i) Instantiate(world, "level");
  EXPECT_EQ(LoadResource("level").get(), first.get());
  EXPECT_EQ(lib.stats().fileReads, after.fileReads);
  EXPECT_EQ(lib.stats().compiles, after.compiles);
  // The root, two pairs of three objects each (the pair, Left and Right) and Extra: 1 + 6 + 1 = 8.
  EXPECT_EQ(first->objectCount(), 1u + 2 * 3 + 1);
}

TEST_F(TemplateTest, AsynchronousLoadWarmsTheCacheFromManyThreads) {
  ResourceLibrary& lib = ResourceLibrary::Global();
  auto warm = LoadResourceAsync("level");
  auto missing = LoadResourceAsync("nope");
  // Main-thread loads of the same paths race the worker; the cache hands out one template.
  std::vector<TemplateHandle> seen(4);
  std::vector<std::thread> threads;
  // Each thread writes only its own element of a vector that already has its full size, and i is
  // captured by value because the loop goes on changing it.
  for (int i = 0; i < 4; ++i) threads.emplace_back([&, i] { seen[i] = lib.LoadTemplate("level"); });
  for (auto& t : threads) t.join();
  // Waiting for both results here means the background loads are over before the read counter is
  // taken below.
  EXPECT_TRUE(warm.get());
  EXPECT_FALSE(missing.get());
  const auto reads = lib.stats().fileReads;
  TemplateHandle t = LoadResource("level");
  for (const auto& s : seen) EXPECT_EQ(s.get(), t.get());
  EXPECT_EQ(lib.stats().fileReads, reads);
}

TEST_F(TemplateTest, ScenesBuildThroughTheSceneLoader) {
  WriteFile("scenes/loading", R"({"objects": []})");
  // Scene objects refer to each other by paths that begin with a top-level object's name. Hub
  // names Track, which comes after it in the list, so references can't be resolved until all
  // objects exist.
  WriteFile("scenes/main", R"({"objects": [
      {"name": "Canvas", "children": [{"name": "Button", "components": [{"type": "Target"}]}]},
      {"name": "Hub", "components": [{"type": "Everything", "Comp": {"ref": "Canvas/Button"}, "Obj": {"ref": "Track"}}]},
      {"template": "level", "name": "Track"}
    ]})");
  WriteFile("scenes/idle", R"({"objects": [{"name": "Idle"}]})");
  InstallContent(world);
  // Index 1 is scenes/main and index 2 scenes/idle, as the objects found after each load show.
  ASSERT_TRUE(world.scenes().LoadSceneNow(1));
  auto* hub = world.Find("Hub")->GetComponent<Everything>();
  EXPECT_EQ(hub->Comp.get(), world.Find("Canvas/Button")->GetComponent<Target>());
  EXPECT_EQ(hub->Obj.get(), world.Find("Track"));
  EXPECT_EQ(ValueAt(world.Find("Track"), "P1/Left"), 2);
  ASSERT_TRUE(world.scenes().LoadSceneNow(2));
  // Loading the next scene removes the objects of the one before.
  EXPECT_EQ(world.Find("Hub"), nullptr);
  EXPECT_NE(world.Find("Idle"), nullptr);
}

TEST_F(TemplateTest, TheRepositorysSceneFilesLoad) {
  // Turns from the fixture's files to the default content root, so this test depends on the real
  // scene files there.
  ResourceLibrary::Global().SetRoot(ResourceLibrary::DefaultRoot());
  InstallContent(world);
  LogCapture logs;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(world.scenes().LoadSceneNow(i)) << i;
  // Only errors logged during the three loads fail the test; warnings are let through.
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace dd::test
