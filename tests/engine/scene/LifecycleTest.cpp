/*
 * Pins down the order in which a world runs component hooks, and what surrounds that order:
 * deferred destruction, references to dead objects, builds, scene loads, the after-frame queue,
 * transforms and lookups. Most lifecycle tests add components that write each hook call to a
 * shared log, drive the world by frames, and compare the whole log with an expected list, so an
 * extra or missing call fails as surely as a wrong order. Later tests do the same with world
 * systems, and check that cached answers are renewed when the tree or the set of systems changes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/SceneLoader.h"
#include "engine/scene/World.h"

namespace dd {
namespace {

// Shared by all recording components, since hooks have no other way to report to the test. It must
// be emptied before each scenario, or earlier calls would show up in the comparison.
std::vector<std::string> g_log;

// Logs each hook as its id, a dot and the hook's name, so "a.create" tells both who ran and what
// ran.
class Recorder : public Component {
  DD_COMPONENT(Recorder)
 public:
  // Taken at construction, so OnCreate (which runs inside AddComponent) already knows it.
  static inline std::string nextId = "r";
  std::string id = nextId;
  void OnCreate() override { g_log.push_back(id + ".create"); }
  void OnEnable() override { g_log.push_back(id + ".enable"); }
  void OnFirstFrame() override { g_log.push_back(id + ".first"); }
  void Update() override { g_log.push_back(id + ".update"); }
  void OnDisable() override { g_log.push_back(id + ".disable"); }
  void OnDestroy() override { g_log.push_back(id + ".destroy"); }
};

// Overrides no hook at all, so it serves where a component is needed that must neither log nor be
// updated.
class Quiet : public Component {
  DD_COMPONENT(Quiet)
};

Recorder* AddRecorder(SceneObject* o, std::string id) {
  // Has to be set before the component is added: on an active object outside a build, OnCreate
  // runs inside AddComponent and already logs the id.
  Recorder::nextId = std::move(id);
  return o->AddComponent<Recorder>();
}

class LifecycleTest : public testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  void Frame() { world.Frame(1.0f / 60.0f); }
  World world;
};

TEST_F(LifecycleTest, OrderOfHooksAcrossCreationActivationAndDestroy) {
  // One scenario with its full expected log. The action is a plain function pointer, so its lambda
  // captures nothing and reaches the outside only through the world it is given and the global
  // log.
  struct Case {
    const char* name;
    void (*act)(World&);
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"active object: create and enable at once, first frame before first update",
       [](World& w) {
         AddRecorder(w.CreateObject("a"), "a");
         w.Frame(0.016f);
       },
       {"a.create", "a.enable", "a.first", "a.update"}},
      {"inactive object: nothing until activated",
       [](World& w) {
         SceneObject* o = w.CreateObject("a");
         o->SetActive(false);
         AddRecorder(o, "a");
         w.Frame(0.016f);
         // The marker splits the log in two: what stands before it was called before the
         // activation. In this case nothing may be.
         g_log.push_back("--");
         o->SetActive(true);
         w.Frame(0.016f);
       },
       {"--", "a.create", "a.enable", "a.first", "a.update"}},
      {"deactivate then reactivate: disable, enable, no second first frame",
       [](World& w) {
         SceneObject* o = w.CreateObject("a");
         AddRecorder(o, "a");
         w.Frame(0.016f);
         o->SetActive(false);
         o->SetActive(true);
         w.Frame(0.016f);
       },
       {"a.create", "a.enable", "a.first", "a.update", "a.disable", "a.enable", "a.update"}},
      {"destroy is deferred to the end of the frame",
       [](World& w) {
         SceneObject* o = w.CreateObject("a");
         AddRecorder(o, "a");
         w.Destroy(o);
         g_log.push_back("--");
         // The object still gets its first frame and update in this frame and is disabled and
         // destroyed at its end. The second frame shows that nothing more is called on it.
         w.Frame(0.016f);
         w.Frame(0.016f);
       },
       {"a.create", "a.enable", "--", "a.first", "a.update", "a.disable", "a.destroy"}},
      {"a disabled component: created, never enabled or updated",
       [](World& w) {
         SceneObject* o = w.CreateObject("a");
         o->SetActive(false);
         Recorder* r = AddRecorder(o, "a");
         // Disabled while the object is still inactive, so activation finds it off: it is created,
         // but neither enabled nor updated.
         r->SetEnabled(false);
         o->SetActive(true);
         w.Frame(0.016f);
       },
       {"a.create"}},
      {"added disabled to an active object: created at once, runs only once enabled",
       [](World& w) {
         SceneObject* o = w.CreateObject("a");
         // Set by hand because the helper has no way to add a component that starts disabled.
         Recorder::nextId = "a";
         Recorder* r = o->AddComponent<Recorder>(false);
         w.Frame(0.016f);
         g_log.push_back("--");
         r->SetEnabled(true);
         w.Frame(0.016f);
       },
       {"a.create", "--", "a.enable", "a.first", "a.update"}},
      {"child of an inactive parent waits for the parent",
       [](World& w) {
         SceneObject* p = w.CreateObject("p");
         p->SetActive(false);
         SceneObject* c = w.CreateObject("c", p);
         AddRecorder(c, "c");
         w.Frame(0.016f);
         p->SetActive(true);
       },
       {"c.create", "c.enable"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each scenario gets its own world, which dies after the comparison; the next pass clears the
    // log again, so nothing its teardown logs can matter.
    World w;
    g_log.clear();
    c.act(w);
    EXPECT_EQ(g_log, c.expected);
  }
}

class Spawner : public Component {
  DD_COMPONENT(Spawner)
 public:
  bool spawned = false;
  void Update() override {
    g_log.push_back("spawner.update");
    // Without the flag, every frame would add another child and the log would not match.
    if (!spawned) {
      spawned = true;
      AddRecorder(world().CreateObject("child"), "child");
    }
  }
};

// The child is created and enabled inside the spawner's Update, but its own update comes only
// after the spawner's second one. A component made in mid-frame thus joins the updates from the
// following frame.
TEST_F(LifecycleTest, ObjectCreatedInsideUpdateStartsNextFrame) {
  world.CreateObject("s")->AddComponent<Spawner>();
  Frame();
  Frame();
  const std::vector<std::string> expected{"spawner.update", "child.create", "child.enable",
                                          "child.first", "spawner.update", "child.update"};
  EXPECT_EQ(g_log, expected);
}

// Destroys its victim, not itself. The Ref turns false once the victim is gone, so later updates
// skip the call instead of using a dead pointer.
class SelfDestroyer : public Component {
  DD_COMPONENT(SelfDestroyer)
 public:
  Ref<SceneObject> victim;
  void Update() override {
    if (victim) world().DestroyImmediate(victim.get());
  }
};

// First-frame hooks run for all components before any Update, which is why "v.first" is in the log
// although the victim dies in that same frame.
TEST_F(LifecycleTest, DestroyInMidFrameStopsLaterUpdatesAndKillsRefs) {
  SceneObject* killer = world.CreateObject("killer");
  SceneObject* victim = world.CreateObject("victim");
  auto* d = killer->AddComponent<SelfDestroyer>();
  AddRecorder(victim, "v");
  d->victim = victim;
  Ref<SceneObject> ref(victim);
  Ref<Recorder> rref(victim->GetComponent<Recorder>());
  Frame();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(rref);
  EXPECT_EQ(rref.get(), nullptr);
  // The victim was created after the killer, so it never got its update.
  const std::vector<std::string> expected{"v.create", "v.enable", "v.first", "v.disable", "v.destroy"};
  EXPECT_EQ(g_log, expected);
  Frame();
  // The second frame runs the killer with its dead reference; it is the one object left.
  EXPECT_EQ(world.ObjectCount(), 1u);
}

TEST_F(LifecycleTest, RefsOutlivingTheirTargetStayFalseWhileNewObjectsTakeTheirPlace) {
  // What a dead target's Refs share is kept until the last of them lets go, however many
  // objects are made and freed meanwhile.
  SceneObject* victim = world.CreateObject("victim");
  Ref<SceneObject> first(victim);
  Ref<Recorder> comp(AddRecorder(victim, "v"));
  Ref<SceneObject> second = first;
  world.DestroyImmediate(victim);
  Frame();
  std::vector<Ref<SceneObject>> fresh;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 50; ++i) {
      SceneObject* o = world.CreateObject("new");
      o->AddComponent<Quiet>();
      fresh.emplace_back(o);
    }
    for (auto& r : fresh) EXPECT_TRUE(r);
    // Letting go of one of two references in the first round must not free the record the other
    // still shares. If it were reused for a new object, the old reference would come alive again
    // in a later round.
    if (round == 0) first.Reset();
    // Every round frees 50 objects together with their components, which gives a wrongly freed
    // record many chances to be taken over.
    for (auto& r : fresh) world.DestroyImmediate(r.get());
    for (auto& r : fresh) EXPECT_FALSE(r);
    fresh.clear();
    Frame();
    EXPECT_FALSE(second);
    EXPECT_EQ(second.get(), nullptr);
    EXPECT_FALSE(comp);
  }
  EXPECT_EQ(world.ObjectCount(), 0u);
}

// Opens and ends a build of its own while the world is still running the hooks of the build that
// created it.
class NestedBuilder : public Component {
  DD_COMPONENT(NestedBuilder)
 public:
  void OnCreate() override {
    g_log.push_back("outer.create");
    World& w = world();
    w.BeginBuild();
    AddRecorder(w.CreateObject("inner"), "inner");
    w.EndBuild();
  }
};

// The inner EndBuild runs the hooks of the inner object there and then, inside "outer.create",
// while "after" waits for the outer build to go on. The second round repeats this in the same
// world, so anything left over from the first would appear as extra calls.
TEST_F(LifecycleTest, BuildOpenedByAHookOfAnEndingBuildRunsItsOwnObjectsOnce) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    g_log.clear();
    world.BeginBuild();
    world.CreateObject("outer")->AddComponent<NestedBuilder>();
    AddRecorder(world.CreateObject("after"), "after");
    world.EndBuild();
    const std::vector<std::string> expected{"outer.create", "inner.create", "inner.enable", "after.create",
                                            "after.enable"};
    EXPECT_EQ(g_log, expected);
  }
}

TEST_F(LifecycleTest, DisablingAComponentStopsUpdatesOnly) {
  SceneObject* o = world.CreateObject("a");
  Recorder* r = AddRecorder(o, "a");
  Frame();
  g_log.clear();
  r->SetEnabled(false);
  Frame();
  // The single entry comes from SetEnabled; the frame after it adds no update.
  EXPECT_EQ(g_log, std::vector<std::string>{"a.disable"});
  EXPECT_TRUE(o->activeInHierarchy());
}

// Ten components without an Update override leave the count untouched. Deactivating the object
// takes its recorder off the list at once, without a frame.
TEST_F(LifecycleTest, UpdateListHoldsOnlyRunningUpdaters) {
  for (int i = 0; i < 10; ++i) world.CreateObject("q")->AddComponent<Quiet>();
  SceneObject* o = world.CreateObject("a");
  AddRecorder(o, "a");
  EXPECT_EQ(world.UpdatingCount(), 1u);
  o->SetActive(false);
  EXPECT_EQ(world.UpdatingCount(), 0u);
}

TEST_F(LifecycleTest, BuildHoldsHooksUntilFieldsAreSet) {
  world.BeginBuild();
  SceneObject* o = world.CreateObject("a");
  Recorder* r = o->AddComponent<Recorder>();
  EXPECT_TRUE(g_log.empty());
  // The id is changed after construction but before EndBuild, and the hooks log the new one. That
  // is the use of a build: fields can be filled in before OnCreate reads them.
  r->id = "built";
  world.EndBuild();
  EXPECT_EQ(g_log, (std::vector<std::string>{"built.create", "built.enable"}));
}

// Paths given to an object start below it, those given to the world start at a root. Of the three
// component searches, the first finds nothing because there is no recorder yet, the second because
// its object sits under an inactive parent; passing true includes inactive objects.
TEST_F(LifecycleTest, HierarchyAndPaths) {
  SceneObject* a = world.CreateObject("Canvas");
  SceneObject* b = world.CreateObject("Panel", a);
  SceneObject* c = world.CreateObject("Text", b);
  EXPECT_EQ(world.Find("Canvas/Panel/Text"), c);
  EXPECT_EQ(a->Find("Panel/Text"), c);
  EXPECT_EQ(c->Path(), "Canvas/Panel/Text");
  EXPECT_EQ(world.Find("Canvas/Nope"), nullptr);
  b->SetActive(false);
  EXPECT_FALSE(c->activeInHierarchy());
  EXPECT_EQ(a->GetComponentInChildren<Recorder>(), nullptr);
  AddRecorder(c, "t");
  EXPECT_EQ(a->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_NE(a->GetComponentInChildren<Recorder>(true), nullptr);
}

TEST_F(LifecycleTest, SceneLoadKeepsPersistentObjectsAndRebuildsTheRest) {
  int builds = 0;
  std::vector<std::pair<int, int>> changes;
  // A scene's index is its place in this list: 0 is "loading" and 1 is "main".
  world.scenes().SetBuildList({"loading", "main"});
  world.scenes().SetBuilder([&](World& w, int index, const std::string&) {
    ++builds;
    AddRecorder(w.CreateObject("scene" + std::to_string(index)), "s" + std::to_string(index));
    return true;
  });
  world.scenes().AddSceneChangedListener([&](int prev, int cur) { changes.emplace_back(prev, cur); });
  ASSERT_TRUE(world.scenes().LoadSceneNow(0));
  SceneObject* keeper = world.CreateObject("AdsManager");
  Recorder* kept = AddRecorder(keeper, "keep");
  world.KeepAcrossLoads(keeper);
  Ref<SceneObject> scene0(world.Find("scene0"));
  // LoadScene only asks for the load, unlike LoadSceneNow above, so the old scene's objects remain
  // usable for the rest of the frame.
  world.scenes().LoadScene(1);
  EXPECT_TRUE(scene0);  // the load waits for the end of the frame
  Frame();
  EXPECT_FALSE(scene0);
  EXPECT_NE(world.Find("scene1"), nullptr);
  EXPECT_EQ(world.Find("AdsManager"), keeper);
  EXPECT_TRUE(Ref<Recorder>(kept));
  EXPECT_EQ(world.scenes().activeSceneIndex(), 1);
  EXPECT_EQ(builds, 2);
  // The first load reports -1 as the previous scene, as none was active before it.
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{-1, 0}, {0, 1}}));
}

// The action posting 3 runs first, but 3 joins the queue behind those already waiting, hence 1, 2,
// 3 within one frame. The one that throws is logged as an error and does not stop the rest.
TEST_F(LifecycleTest, AfterFrameQueueRunsActionsQueuedByActions) {
  std::vector<int> order;
  world.Post([&] {
    order.push_back(1);
    world.Post([&] { order.push_back(3); });
  });
  world.Post([&] { throw std::runtime_error("boom"); });
  world.Post([&] { order.push_back(2); });
  LogCapture capture;
  Frame();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(capture.Count(LogLevel::Error, "boom"), 1);
}

TEST(Transform, WorldAndLocalWithParents) {
  World w;
  SceneObject* p = w.CreateObject("p");
  SceneObject* c = w.CreateObject("c", p);
  p->transform().SetPosition({10, 0, 0});
  p->transform().SetRotation(Euler(0, 90, 0));
  p->transform().SetLocalScale({2, 2, 2});
  c->transform().SetLocalPosition({0, 0, 1});
  // The child's local (0, 0, 1) is doubled to (0, 0, 2), turned by 90 degrees about y to (2, 0,
  // 0), then moved by the parent's 10, which gives x = 12.
  const Vec3 wp = c->transform().position();
  EXPECT_NEAR(wp.x, 12.0f, 1e-4f);
  EXPECT_NEAR(wp.z, 0.0f, 1e-4f);
  EXPECT_NEAR(c->transform().lossyScale().x, 2.0f, 1e-5f);
  // Re-parent keeping the world pose.
  c->transform().SetParent(nullptr, true);
  EXPECT_NEAR(c->transform().position().x, 12.0f, 1e-4f);
  // With no parent left to supply the doubling, the child's own scale has to become 2 to keep its
  // world size.
  EXPECT_NEAR(c->transform().localScale().x, 2.0f, 1e-5f);
  EXPECT_NEAR(c->transform().eulerAngles().y, 90.0f, 1e-3f);
  // And without keeping it: the local pose stays.
  c->transform().SetParent(&p->transform(), false);
  EXPECT_NEAR(c->transform().localPosition().x, 12.0f, 1e-4f);
  EXPECT_NEAR(p->transform().InverseTransformPoint(p->transform().TransformPoint({1, 2, 3})).y, 2.0f, 1e-4f);
}

// A final type is looked up by its exact type, any other by a cast: both must find the same
// components, in order, and pass over destroyed ones.
class Sealed final : public Component {
  DD_COMPONENT(Sealed)
};
class Open : public Component {
  DD_COMPONENT(Open)
};
class OpenChild : public Open {
  DD_COMPONENT(OpenChild)
};

TEST(GetComponent, FinalAndOpenTypesFindTheSameComponents) {
  World w;
  SceneObject* o = w.CreateObject("o");
  o->AddComponent<Quiet>();
  OpenChild* child = o->AddComponent<OpenChild>();
  Sealed* first = o->AddComponent<Sealed>();
  Sealed* second = o->AddComponent<Sealed>();
  EXPECT_EQ(o->GetComponent<Sealed>(), first);
  // Asking for the const type must find the same component, so the qualifier may not count in the
  // exact-type match.
  EXPECT_EQ(o->GetComponent<const Sealed>(), first);
  EXPECT_EQ(o->GetComponent<Open>(), child);  // a derived type still counts for an open one
  std::vector<Sealed*> all;
  o->GetComponents<Sealed>(all);
  EXPECT_EQ(all, (std::vector<Sealed*>{first, second}));
  w.Destroy(first);
  w.Frame(0.0f);  // destroys happen at the end of the frame
  // With the first one destroyed, the search has to move on to the second and not stop at a dead
  // entry.
  EXPECT_EQ(o->GetComponent<Sealed>(), second);
  EXPECT_EQ(w.CreateObject("empty")->GetComponent<Sealed>(), nullptr);
}

// The world-to-local matrix is kept between asks: every way an ancestor's placement changes
// after it was taken (moved, moved twice unread, re-parented) must make it again.
TEST(Transform, WorldToLocalFollowsEveryAncestorChange) {
  World w;
  SceneObject* a = w.CreateObject("a");
  SceneObject* b = w.CreateObject("b", a);
  SceneObject* c = w.CreateObject("c", b);
  SceneObject* other = w.CreateObject("other");
  other->transform().SetPosition({0, 5, 0});
  c->transform().SetLocalPosition({1, 0, 0});
  // Compares the kept matrix with an inverse worked out afresh from local-to-world. Each call also
  // leaves the kept matrix filled, so the next change starts from a stored answer that has to be
  // thrown away.
  const auto expectInverse = [&](const char* when) {
    const Vec3 p{3, -2, 7};
    const Vec3 expected = Vec3(glm::inverse(c->transform().localToWorldMatrix()) * Vec4(p, 1.0f));
    const Vec3 got = c->transform().InverseTransformPoint(p);
    EXPECT_NEAR(got.x, expected.x, 1e-5f) << when;
    EXPECT_NEAR(got.y, expected.y, 1e-5f) << when;
    EXPECT_NEAR(got.z, expected.z, 1e-5f) << when;
  };
  expectInverse("at first");
  a->transform().SetPosition({10, 0, 0});
  expectInverse("after the root moved");
  // The turn already makes the kept matrix stale, and the scaling then changes it again before
  // anyone reads it. The next read must reflect both.
  b->transform().SetLocalRotation(Euler(0, 90, 0));
  b->transform().SetLocalScale({2, 2, 2});  // twice, unread in between
  expectInverse("after the parent turned and grew");
  c->transform().SetParent(&other->transform(), false);
  expectInverse("after a re-parent");
  other->transform().SetPosition({0, 0, -4});
  expectInverse("after the new parent moved");
}

}  // namespace
}  // namespace dd

namespace dd {
namespace {

std::vector<std::string> g_systemCalls;

class InputSystem : public WorldSystem {
 public:
  void OnInput() override { g_systemCalls.push_back("input"); }
};
// Inherits the input hook and adds the labels hook, so one system must be found in both of the
// world's lists.
class LabelSystem final : public InputSystem {
 public:
  void OnLabels() override { g_systemCalls.push_back("labels"); }
};
// The override is private, yet it is still called through the base class; noticing which hooks a
// system overrides must not depend on their access.
class HiddenHook final : public WorldSystem {
 private:
  void OnTweens() override { g_systemCalls.push_back("hidden tweens"); }
};
class Absent final : public WorldSystem {};

// The frame calls a system's hooks through lists made when it is added, and GetSystem keeps
// what it found: an override the list missed, or an answer kept past a better one, is a fault.
TEST(WorldSystems, HooksReachTheirOverridersAndLookUpsFollowNewSystems) {
  g_systemCalls.clear();
  World w;
  auto& labels = w.AddSystem<LabelSystem>();
  w.AddSystem<HiddenHook>();
  w.Frame(1.0f / 60.0f);
  // The log follows the phases of the frame, not the order of adding: LabelSystem came first, but
  // its labels come after the other system's tweens.
  EXPECT_EQ(g_systemCalls, (std::vector<std::string>{"input", "hidden tweens", "labels"}));
  // Asked for by a base class, the only system that is one answers, twice alike.
  EXPECT_EQ(w.GetSystem<InputSystem>(), &labels);
  EXPECT_EQ(w.GetSystem<InputSystem>(), &labels);
  // A system of the exact type added later is the better answer.
  auto& exact = w.AddSystem<InputSystem>();
  // The two lookups above have already stored the derived system as the answer for this type, so
  // adding a system has to renew stored answers.
  EXPECT_EQ(w.GetSystem<InputSystem>(), &exact);
  EXPECT_EQ(w.GetSystem<LabelSystem>(), &labels);
  EXPECT_EQ(w.GetSystem<Absent>(), nullptr);
}

// What is worked out from the tree's shape is kept while World::structureVersion stands.
TEST(World, StructureVersionGrowsWithEveryChangeOfShapeAndOnlyThen) {
  World w;
  SceneObject* root = w.CreateObject("root");
  SceneObject* a = w.CreateObject("a", root);
  SceneObject* b = w.CreateObject("b", root);
  Quiet* q = a->AddComponent<Quiet>();
  // One change to the tree and whether it must raise the version. The steps run in order on the
  // same world, so each finds the tree as the earlier ones left it.
  struct Step {
    const char* what;
    std::function<void()> change;
    bool grows;
  };
  const Step steps[] = {
      {"a child made", [&] { w.CreateObject("c", b); }, true},
      {"a component added", [&] { b->AddComponent<Quiet>(); }, true},
      {"a re-parent", [&] { b->transform().SetParent(&a->transform()); }, true},
      {"a sibling moved", [&] { a->transform().SetSiblingIndex(0); }, true},
      {"a component destroyed", [&] { w.Destroy(q); w.Frame(0); }, true},
      {"an object destroyed", [&] { w.DestroyImmediate(b); }, true},
      {"a deactivation", [&] { a->SetActive(false); }, false},
      {"a move", [&] { a->transform().SetPosition({1, 2, 3}); }, false},
      {"a frame", [&] { w.Frame(1.0f / 60.0f); }, false},
  };
  for (const Step& s : steps) {
    const std::uint64_t before = w.structureVersion();
    s.change();
    // Only growth is compared, not by how much, so one change may raise the version several times.
    EXPECT_EQ(w.structureVersion() > before, s.grows) << s.what;
  }
}

}  // namespace
}  // namespace dd
