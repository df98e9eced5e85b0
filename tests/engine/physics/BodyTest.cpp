/*
 * Steps a physics world and checks how rigid bodies answer to forces, drag, constraints, transform
 * writes and colliders that come and go. A test builds its scene from the helpers, advances it in
 * fixed steps and compares the result with values worked out from a step of 0.02 s. Forces wait
 * for the next step, so velocity checks follow one. Many tests first let a body fall asleep,
 * because waking it at the right moment is part of what they check.
 */
#include <cmath>

#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace dd::test {
namespace {

class BodyTest : public PhysicsTest {
 protected:
  // The box is 1 high and centred at -0.5, so its top lies at y = 0 and a unit crate rests with
  // its centre at 0.5. It has no Rigidbody, which makes it fixed scenery.
  SceneObject* Ground() {
    SceneObject* g = world.CreateObject("Ground");
    g->transform().SetPosition({0, -0.5f, 0});
    g->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    return g;
  }
  Rigidbody* Crate(Vec3 pos, float mass = 1.0f) {
    SceneObject* o = world.CreateObject("Crate");
    o->transform().SetPosition(pos);
    o->AddComponent<BoxCollider>();
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetMass(mass);
    return rb;
  }
  // Rounds to the nearest step, because a float division such as 0.5 / 0.02 may land just below 25
  // and truncation would then lose a step.
  void Seconds(float s) { Step(static_cast<int>(std::lround(s / world.time().fixedDeltaTime))); }
};

TEST_F(BodyTest, ImpulseThrowsACrateThatGravityLandsOnTheGround) {
  Ground();
  Rigidbody* rb = Crate({0, 0.5f, 0}, 2.0f);
  Seconds(0.5f);
  EXPECT_NEAR(rb->position().y, 0.5f, 0.02f) << "resting on the ground";
  rb->AddForce({0, 8, 4}, ForceMode::Impulse);  // 2 kg: (0, 4, 2) m/s
  EXPECT_LT(glm::length(rb->velocity()), 1e-3f) << "an impulse waits for the next step";
  Step();
  // Gravity acts in the same step as the impulse: 4 - 9.81 * 0.02 is about 3.80.
  EXPECT_NEAR(rb->velocity().y, 4.0f - 9.81f * 0.02f, 0.05f);
  EXPECT_NEAR(rb->velocity().z, 2.0f, 0.05f);
  float peak = 0;
  // 50 steps are 1 s, and the crate rises for only 4 / 9.81 = 0.41 s, so the top of the flight is
  // within the loop. It lies 16 / 19.62 = 0.82 above the start, at about 1.32.
  for (int i = 0; i < 50; ++i) {
    Step();
    peak = std::max(peak, rb->position().y);
  }
  EXPECT_NEAR(peak, 0.5f + 16.0f / (2 * 9.81f), 0.1f);
  Seconds(4.0f);
  EXPECT_NEAR(rb->position().y, 0.5f, 0.03f) << "landed";
  // The flight lasts about 0.82 s at 2 m/s, which is some 1.6 m; the bound leaves room for losses.
  EXPECT_GT(rb->position().z, 1.4f) << "carried forward by the throw";
  EXPECT_TRUE(rb->IsSleeping()) << "comes to rest";
  EXPECT_EQ(physics.stats().awakeBodies, 0);
}

TEST_F(BodyTest, ForceModesScaleByMassAndStepAsDocumented) {
  struct Case {
    ForceMode mode;
    float expected;  // m/s after one 0.02 s step of 10 units on 2 kg
  };
  // Only Force and Acceleration scale with the step, and only Force and Impulse divide by the
  // mass. The expected speeds are 0.1, 0.2, 5 and 10 m/s.
  for (const Case c :
       {Case{ForceMode::Force, 10.0f / 2 * 0.02f}, Case{ForceMode::Acceleration, 10.0f * 0.02f},
        Case{ForceMode::Impulse, 10.0f / 2}, Case{ForceMode::VelocityChange, 10.0f}}) {
    SCOPED_TRACE(EnumName(c.mode));
    Rigidbody* rb = Crate({0, 0, 0}, 2.0f);
    rb->SetUseGravity(false);
    rb->AddForce({10, 0, 0}, c.mode);
    // Only the direction of the spin is checked, since its size also depends on the body's
    // inertia.
    rb->AddTorque({0, 10, 0}, c.mode);
    Step();
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f);
    EXPECT_GT(rb->angularVelocity().y, 0.0f);
    Step();
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << "applied once";
    // Removed at once, because the next crate is made in the same place and would overlap this
    // one.
    world.DestroyImmediate(&rb->gameObject());
  }
}

TEST_F(BodyTest, TorqueSpinsAndAngularDragSlows) {
  Rigidbody* rb = Crate({0, 0, 0});
  rb->SetUseGravity(false);
  // A unit cube of 1 kg has an inertia of 1/6, so 0.5 / (1/6) gives 3 rad/s before drag.
  rb->AddTorque({0, 0.5f, 0}, ForceMode::Impulse);
  Step();
  const float spin = rb->angularVelocity().y;
  EXPECT_GT(spin, 2.0f);  // about 3 rad/s for a unit cube
  EXPECT_LT(spin, 3.5f);
  const float before = rb->transform().eulerAngles().y;
  // Five steps are 0.1 s, so about 3 rad/s should turn the transform by roughly 17 degrees.
  Step(5);
  EXPECT_NEAR(DeltaAngle(before, rb->transform().eulerAngles().y), spin * 0.1f * kRad2Deg, 2.0f)
      << "the transform turns with the body";

  // Each step divides by 1 + 2 * 0.02 = 1.04, and 50 steps leave about a seventh of the spin.
  rb->SetAngularDrag(2.0f);
  Seconds(1.0f);
  EXPECT_NEAR(rb->angularVelocity().y, spin / std::pow(1.04f, 50.0f) * (1 / 1.0f), spin * 0.05f)
      << "divided by (1 + drag * step) each step";

  // Far above the limit, even after drag. Exactly 7 is expected, not 7 / 1.04 = 6.73, so the limit
  // has to be applied after the drag.
  rb->AddTorque({0, 100, 0}, ForceMode::VelocityChange);
  Step();
  EXPECT_NEAR(glm::length(rb->angularVelocity()), 7.0f, 1e-3f)
      << "spin stops at maxAngularVelocity";
}

TEST_F(BodyTest, LinearDragSlowsAndConstraintsHoldAxes) {
  Rigidbody* rb = Crate({0, 5, 0});
  rb->SetDrag(1.0f);
  rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  // The upward 3 and gravity both pull on the frozen axis, and neither may show. Along x the drag
  // leaves 10 / 1.02^50, about 3.7.
  rb->SetVelocity({10, 3, 0});
  rb->AddTorque({1, 1, 1}, ForceMode::VelocityChange);
  Seconds(1.0f);
  EXPECT_NEAR(rb->velocity().x, 10.0f / std::pow(1.02f, 50.0f), 0.05f);
  EXPECT_NEAR(rb->position().y, 5.0f, 1e-4f)
      << "neither gravity nor the set velocity moves a frozen axis";
  EXPECT_EQ(rb->angularVelocity(), Vec3(0));
  // For unit quaternions a dot product of 1 means the same rotation.
  EXPECT_NEAR(glm::dot(rb->rotation(), kQuatIdentity), 1.0f, 1e-6f);
}

TEST_F(BodyTest, KinematicBodyMovedByItsTransformPushesACrate) {
  Ground();
  Rigidbody* crate = Crate({0, 0.5f, 0});
  SceneObject* pusher = world.CreateObject("Pusher");
  pusher->transform().SetPosition({-2, 0.5f, 0});
  pusher->AddComponent<BoxCollider>();
  pusher->AddComponent<Rigidbody>()->SetKinematic(true);
  Seconds(3.0f);
  // The crate has to be asleep here, so that the push must wake it as well as move it.
  ASSERT_TRUE(crate->IsSleeping());
  // 100 moves of 0.03 take the pusher from x = -2 to 1. Two unit boxes that touch are 1 apart, so
  // the 0.9 below allows only a slight overlap.
  for (int i = 0; i < 100; ++i) {
    pusher->transform().Translate({0.03f, 0, 0}, Space::World);
    Step();
  }
  EXPECT_GT(crate->position().x, 0.5f);
  EXPECT_GE(crate->position().x - pusher->transform().position().x, 0.9f)
      << "pushed ahead, not passed through";
}

TEST_F(BodyTest, SettingTheTransformTeleportsADynamicBody) {
  Rigidbody* rb = Crate({0, 0, 0});
  rb->SetUseGravity(false);
  rb->SetVelocity({1, 0, 0});
  Step(10);
  // The body had drifted to about x = 0.2. One step after the write it must be at 0.02, so the old
  // place is gone and the jump has not been turned into speed.
  rb->transform().SetPosition({0, 10, 0});
  Step();
  EXPECT_NEAR(rb->position().y, 10.0f, 1e-4f);
  EXPECT_NEAR(rb->position().x, 0.02f, 1e-4f) << "keeps its velocity from the new place";
}

// A turned box held in its range by a clamp that writes its angle every frame: the writes that
// leave it where it is must let it sleep, a real turn and a torque must still move it.
TEST_F(BodyTest, WritesThatLeaveABodyInPlaceLetItSleep) {
  SceneObject* o = world.CreateObject("Box");
  auto* rb = o->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  // Turning about Y is the only movement left free.
  rb->SetConstraints(RigidbodyConstraints::FreezePosition | RigidbodyConstraints::FreezeRotationX |
                     RigidbodyConstraints::FreezeRotationZ);
  // Scenery moving all the while, as the runners do before the box is shown.
  SceneObject* mover = Box("Mover", {5, 0, 0}, {1, 1, 1}, false);
  for (int i = 0; i < 240; ++i) {
    // The same angle is written in each of the 240 steps, 4.8 s in all; if every write woke the
    // body, it could never fall asleep.
    o->transform().SetLocalEulerAngles({0, 180, 0});
    mover->transform().Translate({0.01f, 0, 0}, Space::World);
    Step();
  }
  EXPECT_TRUE(rb->IsSleeping()) << "held in place, it settles";
  EXPECT_EQ(physics.stats().awakeBodies, 0);

  o->transform().SetLocalEulerAngles({0, 170, 0});
  Step();
  EXPECT_FALSE(rb->IsSleeping()) << "a write that turns it wakes it";
  EXPECT_NEAR(o->transform().localEulerAngles().y, 170.0f, 1e-3f);

  // It must sleep again first, so that being awake afterwards is the work of the torque.
  Seconds(3.0f);
  ASSERT_TRUE(rb->IsSleeping());
  rb->AddTorque({0, 0.5f, 0}, ForceMode::Impulse);
  Step(5);
  EXPECT_FALSE(rb->IsSleeping());
  EXPECT_GT(DeltaAngle(170.0f, o->transform().localEulerAngles().y), 5.0f) << "a torque spins it";
}

// Scenery moved by its transform must still wake a resting crate it runs into.
TEST_F(BodyTest, MovedSceneryWakesASleepingCrate) {
  Ground();
  Rigidbody* crate = Crate({0, 0.5f, 0});
  // Unlike the pusher above, the wall has a collider but no Rigidbody.
  SceneObject* wall = world.CreateObject("Wall");
  wall->transform().SetPosition({-2, 0.5f, 0});
  wall->AddComponent<BoxCollider>();
  Seconds(3.0f);
  ASSERT_TRUE(crate->IsSleeping());
  for (int i = 0; i < 100; ++i) {
    wall->transform().Translate({0.03f, 0, 0}, Space::World);
    Step();
  }
  EXPECT_GT(crate->position().x, 0.5f) << "pushed by the wall";
}

TEST_F(BodyTest, BodyAddedToAnObstacleAtRunTimeTakesItsCollider) {
  Ground();
  // Added when needed, or made switched off with the obstacle and switched on when needed.
  for (const bool madeOff : {false, true}) {
    SCOPED_TRACE(madeOff ? "made off, switched on" : "added at run time");
    // Read anew in each pass, because the cone from the first pass stays in the world with its
    // body.
    const int before = physics.stats().bodies;
    SceneObject* cone = world.CreateObject("Cone");
    // The second cone stands 3 away, clear of the first.
    cone->transform().SetPosition({madeOff ? 3.0f : 0.0f, 0.5f, 0});
    auto* col = cone->AddComponent<BoxCollider>();
    col->SetTrigger(true);
    Rigidbody* rb = madeOff ? cone->AddComponent<Rigidbody>(false) : nullptr;
    Step(5);
    EXPECT_EQ(physics.stats().bodies, before) << "a switched-off body is not in the world";
    EXPECT_NEAR(cone->transform().position().y, 0.5f, 1e-6f) << "nor does it fall";
    // Made solid before the body starts; as a trigger it would not hold the cone up.
    col->SetTrigger(false);
    if (madeOff)
      rb->SetEnabled(true);
    else
      rb = cone->AddComponent<Rigidbody>();
    // Pushed before any step has run, so the new body must take forces at once. The collider link
    // and the body count are also expected without a step.
    rb->AddForce({0, 0, 1}, ForceMode::Impulse);
    EXPECT_EQ(col->attachedRigidbody(), rb);
    EXPECT_EQ(physics.stats().bodies, before + 1);
    Step(10);
    EXPECT_GT(rb->position().z, 0.1f);
    EXPECT_NEAR(rb->position().y, 0.5f, 0.03f) << "its collider keeps it on the ground";
  }
}

TEST_F(BodyTest, BodiesComingAndGoingKeepTheirOwnSlots) {
  // Bodies made off, switched on, destroyed and made again: each one moves only itself.
  std::vector<Rigidbody*> bodies;
  // Bodies 0, 2 and 4 start switched on and 1, 3 and 5 off, which gives the count of 3. They stand
  // 2 apart so that they do not touch.
  for (int i = 0; i < 6; ++i) {
    SceneObject* o = world.CreateObject("Body" + std::to_string(i));
    o->transform().SetPosition({2.0f * static_cast<float>(i), 5, 0});
    o->AddComponent<SphereCollider>();
    bodies.push_back(o->AddComponent<Rigidbody>(i % 2 == 0));
  }
  EXPECT_EQ(physics.stats().bodies, 3);
  world.Destroy(&bodies[0]->gameObject());
  Step();
  // Switched on after body 0 has gone. With the late one added, the count is 3 - 1 + 2 + 1 = 5.
  bodies[1]->SetEnabled(true);
  bodies[3]->SetEnabled(true);
  SceneObject* late = world.CreateObject("Late");
  late->transform().SetPosition({20, 5, 0});
  late->AddComponent<SphereCollider>();
  Rigidbody* lateBody = late->AddComponent<Rigidbody>();
  EXPECT_EQ(physics.stats().bodies, 5);
  // Gravity is turned off only here, so a setting mixed up between bodies shows as one that falls
  // or hangs wrongly.
  lateBody->SetUseGravity(false);
  Step(10);
  for (int i : {1, 2, 3, 4}) EXPECT_LT(bodies[i]->position().y, 5.0f) << i << " falls";
  EXPECT_FLOAT_EQ(bodies[5]->position().y, 5.0f) << "still off";
  EXPECT_FLOAT_EQ(lateBody->position().y, 5.0f) << "its own settings, not a slot's old ones";
  EXPECT_FLOAT_EQ(lateBody->position().x, 20.0f);
}

TEST_F(BodyTest, ChildCollidersShapeTheBodyAbove) {
  Ground();
  SceneObject* doll = world.CreateObject("Doll");
  doll->transform().SetPosition({0, 3, 0});
  // Kept upright, so that the height at which it comes to rest depends on the child collider
  // alone.
  doll->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation);
  SceneObject* legs = world.CreateObject("Legs", doll);
  // The capsule's lowest point is 1 + 0.5 below the doll, so the doll settles at y = 1.5.
  legs->transform().SetLocalPosition({0, -1, 0});
  legs->AddComponent<CapsuleCollider>()->SetHeight(1.0f);  // reaches 0.5 below the legs
  Seconds(3.0f);
  EXPECT_NEAR(doll->transform().position().y, 1.5f, 0.05f);
  // Taking the body away leaves the collider as plain scenery where it is.
  doll->GetComponent<Rigidbody>()->SetEnabled(false);
  EXPECT_EQ(legs->GetComponent<CapsuleCollider>()->attachedRigidbody(), nullptr);
  Step();
  EXPECT_EQ(physics.stats().bodies, 0);
}

TEST_F(BodyTest, OutOfRangeSettingsWarnAndFallBack) {
  LogCapture logs;
  SceneObject* o = world.CreateObject("Bad");
  // The fallbacks differ: radius -2 becomes 2, mass 0 becomes 1 and drag -1 becomes 0, with one
  // warning each that names the object.
  o->AddComponent<SphereCollider>()->SetRadius(-2.0f);
  auto* rb = o->AddComponent<Rigidbody>();
  rb->SetMass(0.0f);
  rb->SetDrag(-1.0f);
  EXPECT_EQ(o->GetComponent<SphereCollider>()->radius(), 2.0f);
  EXPECT_EQ(rb->mass(), 1.0f);
  EXPECT_EQ(rb->drag(), 0.0f);
  EXPECT_EQ(logs.Count(LogLevel::Warn, "'Bad'"), 3);
  EXPECT_EQ(logs.Count(LogLevel::Warn, "'mass'"), 1);
  // Runs the world once with the replaced values, to show that it can still step.
  Step();
}

}  // namespace
}  // namespace dd::test
