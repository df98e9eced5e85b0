/*
 * Checks raycasts, overlap queries and the type registration of the physics components against
 * geometry small enough to work out by hand. The query tests place boxes and a ball with the
 * shared fixture, step the world after moving a transform, and compare what the queries return
 * with the known spans. The sliding test compares the volume kept by physics with the pose the
 * transform reports. The registration test needs no physics world: it creates components by type
 * name and reads their field names through a visitor.
 */
#include <algorithm>
#include <set>

#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/TypeRegistry.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace dd::test {
namespace {

class QueryTest : public PhysicsTest {};

// Solids are hit by default and triggers need QueryTriggers::Collide. The ground's top face is at
// -0.5 + 0.5 = 0 and the cloud's top is at 3 + 1 = 4, so a ray down from y = 10 travels 10 to the
// first or 6 to the second.
TEST_F(QueryTest, RaycastFindsTheNearestSolidAndSeesTriggersOnlyWhenAsked) {
  Box("Ground", {0, -0.5f, 0}, {20, 1, 20}, false);
  Box("Cloud", {0, 3, 0}, {2, 2, 2}, true);
  SceneObject* ball = world.CreateObject("Ball");
  ball->transform().SetPosition({5, 1, 0});
  ball->AddComponent<SphereCollider>();
  auto* rb = ball->AddComponent<Rigidbody>();
  // With gravity on, the ball would start to fall during the step and the ray at y = 1 would no
  // longer meet it at its middle.
  rb->SetUseGravity(false);
  Step();

  RaycastHit hit;
  // The direction has length 2, yet the distance is 10: it is measured in world units, not in
  // multiples of the direction.
  ASSERT_TRUE(physics.Raycast({0, 10, 0}, {0, -2, 0}, 100, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Ground");
  EXPECT_NEAR(hit.distance, 10.0f, 1e-3f);
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
  EXPECT_EQ(hit.rigidbody, nullptr);

  ASSERT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 100, hit, QueryTriggers::Collide));
  EXPECT_EQ(hit.collider->gameObject().name, "Cloud");
  EXPECT_NEAR(hit.distance, 6.0f, 1e-3f);

  EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 9.5f, hit)) << "out of reach";
  EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, 1, 0}, 100, hit)) << "pointing away";

  // The ball's centre is 5 away and its surface half a unit nearer. The hit also names the body on
  // the same object.
  ASSERT_TRUE(physics.Raycast({0, 1, 0}, {1, 0, 0}, 100, hit));
  EXPECT_EQ(hit.rigidbody, rb);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

// A spans x from -0.5 to 0.5 and B from 0.7 to 1.7, so the sphere's span of 0.4 to 0.8 reaches
// both across the gap. Overlaps include triggers unless told to ignore them, the opposite of the
// raycast default.
TEST_F(QueryTest, OverlapQueriesReportEveryVolumeTheyTouch) {
  Box("A", {0, 0, 0}, {1, 1, 1}, false);
  Box("B", {1.2f, 0, 0}, {1, 1, 1}, true);
  Box("Far", {10, 0, 0}, {1, 1, 1}, false);
  std::vector<Collider*> found;
  EXPECT_EQ(physics.OverlapSphere({0.6f, 0, 0}, 0.2f, found), 2);
  std::set<std::string> names;
  for (Collider* c : found) names.insert(c->gameObject().name);
  EXPECT_EQ(names, (std::set<std::string>{"A", "B"}));
  found.clear();
  EXPECT_EQ(physics.OverlapSphere({0.6f, 0, 0}, 0.2f, found, QueryTriggers::Ignore), 1);
  found.clear();
  // A thin box rotated 45 degrees fits between A and B without touching either.
  EXPECT_EQ(physics.OverlapBox({0.6f, 0, 0}, {0.05f, 0.05f, 2}, Euler(0, 0, 45), found), 0);
  // Taken as half extents, 0.2 spans x from 0.4 to 0.8 and reaches into both boxes.
  EXPECT_EQ(physics.OverlapBox({0.6f, 0, 0}, {0.2f, 0.05f, 0.05f}, kQuatIdentity, found), 2);
}

// The new scale is checked after a step, while the query straight after SetCenter already sees the
// new centre. The scaled pad spans -1.5 to 1.5; a centre of -2 is scaled to -6, so it then spans
// -7.5 to -4.5.
TEST_F(QueryTest, VolumesFollowScaleAndSetters) {
  SceneObject* pad = Box("Pad", {0, 0, 0}, {1, 1, 1}, true);
  std::vector<Collider*> found;
  EXPECT_EQ(physics.OverlapSphere({1.2f, 0, 0}, 0.1f, found), 0);
  pad->transform().SetLocalScale({3, 1, 1});
  Step();
  EXPECT_EQ(physics.OverlapSphere({1.2f, 0, 0}, 0.1f, found), 1) << "scaled to 3 wide";
  found.clear();
  pad->GetComponent<BoxCollider>()->SetCenter({-2, 0, 0});
  EXPECT_EQ(physics.OverlapSphere({1.2f, 0, 0}, 0.1f, found), 0) << "centre offsets scale too";
  EXPECT_EQ(physics.OverlapSphere({-6.0f, 0, 0}, 0.1f, found), 1);
}

// A collider that only slides in its parent's space has its next pose worked out from what its
// last full read kept: every other change above or on it must still move its volume by the next
// step.
TEST_F(QueryTest, SlidingVolumeFollowsEveryOtherChange) {
  struct Case {
    const char* name;
    void (*change)(SceneObject& row, SceneObject& holder, SceneObject& pick, SceneObject& other);
    bool moves;  // away from where it was before the change
  };
  const Case cases[] = {
      {"nothing else", [](SceneObject&, SceneObject&, SceneObject&, SceneObject&) {}, false},
      {"holder moved",
       [](SceneObject&, SceneObject& h, SceneObject&, SceneObject&) {
         h.transform().SetLocalPosition({0, 3, 0});
       },
       true},
      {"holder turned",
       [](SceneObject&, SceneObject& h, SceneObject&, SceneObject&) {
         h.transform().SetLocalRotation(Euler(0, 0, 90));
       },
       true},
      {"row scaled",
       [](SceneObject& r, SceneObject&, SceneObject&, SceneObject&) {
         r.transform().SetLocalScale({1.5f, 1.5f, 1.5f});
       },
       true},
      {"own turn",
       [](SceneObject&, SceneObject&, SceneObject& p, SceneObject&) {
         p.transform().SetLocalRotation(Euler(0, 0, 90));
       },
       true},
      {"own scale",
       [](SceneObject&, SceneObject&, SceneObject& p, SceneObject&) {
         p.transform().SetLocalScale({3, 3, 3});
       },
       true},
      {"re-parented",
       [](SceneObject&, SceneObject&, SceneObject& p, SceneObject& o) {
         p.transform().SetParent(&o.transform(), false);
       },
       true},
      {"centre moved",
       [](SceneObject&, SceneObject&, SceneObject& p, SceneObject&) {
         p.GetComponent<BoxCollider>()->SetCenter({-0.3f, 0, 0});
       },
       true},
      {"slid across its parent's origin",
       [](SceneObject&, SceneObject&, SceneObject& p, SceneObject&) {
         p.transform().SetLocalPosition({-0.4f, -0.01f, 0});
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.DestroyAll();
    Step();
    SceneObject* row = world.CreateObject("Row");
    row->transform().SetPosition({3, 1, -2});
    row->transform().SetLocalRotation(Euler(0, 30, 0));
    SceneObject* holder = world.CreateObject("Holder", row);
    holder->transform().SetLocalScale({2, 2, 2});
    SceneObject* other = world.CreateObject("Other");
    other->transform().SetPosition({-4, 0, 0});
    SceneObject* pick = Box("Pick", {}, {0.2f, 0.2f, 0.2f}, true, holder);
    // An off-centre volume makes a turn of the pick itself carry the volume elsewhere, so that
    // case can be told apart from no change.
    pick->GetComponent<BoxCollider>()->SetCenter({0.3f, 0, 0});
    const Vec3 center = pick->GetComponent<BoxCollider>()->center();
    // Probes with a radius of 0.01 at the expected centre and looks for the pick's own collider,
    // so other hits would not count.
    auto found = [&](const Vec3& at) {
      std::vector<Collider*> hits;
      physics.OverlapSphere(at, 0.01f, hits);
      return std::find(hits.begin(), hits.end(), pick->GetComponent<BoxCollider>()) != hits.end();
    };
    // Four steps that change just the local position come first, so the change under test arrives
    // in the middle of a slide.
    for (int i = 0; i < 4; ++i) {
      pick->transform().SetLocalPosition({0.5f + 0.01f * static_cast<float>(i), 0.01f, 0});
      Step();
      ASSERT_TRUE(found(pick->transform().TransformPoint(center))) << "slide " << i;
    }
    const Vec3 before = pick->transform().TransformPoint(center);
    c.change(*row, *holder, *pick, *other);
    Step();
    // The centre is read again because one case changes it, which leaves the earlier copy out of
    // date.
    const Vec3 now = pick->transform().TransformPoint(pick->GetComponent<BoxCollider>()->center());
    EXPECT_TRUE(found(now));
    if (c.moves) {
      EXPECT_FALSE(found(before)) << "still where it was";
    }
  }
}

// Content authors these types by name, with these fields.
TEST(PhysicsTypesTest, RegistersEveryComponentWithItsFields) {
  TypeRegistry registry;
  RegisterPhysicsTypes(registry);
  struct Names : FieldVisitor {
    std::vector<std::string> names;
    void Visit(const char* name, const FieldRef&) override { names.emplace_back(name); }
  };
  // Fields are compared as a vector, so their order counts as well as their names.
  struct Expect {
    const char* type;
    std::vector<std::string> fields;
  };
  const Expect expected[] = {
      {"BoxCollider", {"center", "isTrigger", "size"}},
      {"SphereCollider", {"center", "isTrigger", "radius"}},
      {"CapsuleCollider", {"center", "isTrigger", "radius", "height", "direction"}},
      {"Rigidbody",
       {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "constraints",
        "maxAngularVelocity"}},
  };
  World w;
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.type);
    const TypeRegistry::TypeInfo* info = registry.Find(e.type);
    ASSERT_NE(info, nullptr);
    Component* c = registry.Add(*w.CreateObject(e.type), e.type);
    ASSERT_NE(c, nullptr);
    Names names;
    c->Fields(names);
    EXPECT_EQ(names.names, e.fields);
  }
  ASSERT_NE(registry.Find("Collider"), nullptr);
  // The objects were named after their types, so the world can find the box by that name. The base
  // type must recognise a derived component.
  EXPECT_TRUE(registry.Find("Collider")->isA(*w.Find("BoxCollider")->GetComponent<BoxCollider>()));
}

}  // namespace
}  // namespace dd::test
