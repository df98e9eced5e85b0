#include <set>

#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/TypeRegistry.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace dd::test {
namespace {

class QueryTest : public PhysicsTest {};

TEST_F(QueryTest, RaycastFindsTheNearestSolidAndSeesTriggersOnlyWhenAsked) {
  Box("Ground", {0, -0.5f, 0}, {20, 1, 20}, false);
  Box("Cloud", {0, 3, 0}, {2, 2, 2}, true);
  SceneObject* ball = world.CreateObject("Ball");
  ball->transform().SetPosition({5, 1, 0});
  ball->AddComponent<SphereCollider>();
  auto* rb = ball->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  Step();

  RaycastHit hit;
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

  ASSERT_TRUE(physics.Raycast({0, 1, 0}, {1, 0, 0}, 100, hit));
  EXPECT_EQ(hit.rigidbody, rb);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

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
  EXPECT_EQ(physics.OverlapBox({0.6f, 0, 0}, {0.2f, 0.05f, 0.05f}, kQuatIdentity, found), 2);
}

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

// Content authors these types by name, with these fields.
TEST(PhysicsTypesTest, RegistersEveryComponentWithItsFields) {
  TypeRegistry registry;
  RegisterPhysicsTypes(registry);
  struct Names : FieldVisitor {
    std::vector<std::string> names;
    void Visit(const char* name, const FieldRef&) override { names.emplace_back(name); }
  };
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
  EXPECT_TRUE(registry.Find("Collider")->isA(*w.Find("BoxCollider")->GetComponent<BoxCollider>()));
}

}  // namespace
}  // namespace dd::test
