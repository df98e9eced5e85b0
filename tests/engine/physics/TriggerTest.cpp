/*
 * Checks when trigger contacts begin, stay and end, and which objects hear about them. The tests
 * build overlapping or approaching volumes, change something, step the world and compare the hook
 * log with entries worked out from the geometry. Because the log gathers across steps, several
 * tests call Take first to drop what the set-up produced. The pair counts in the physics stats
 * confirm that no contact is left behind. One component destroys or switches things off from
 * inside its hook, while contacts are still being delivered.
 */
#include <algorithm>
#include <cmath>

#include "tests/engine/physics/PhysicsFixture.h"

namespace dd::test {
namespace {

// Matches whole entries, so "Gate begin Runner" does not count "Runner begin Gate".
int Count(const std::vector<std::string>& log, const std::string& entry) {
  return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

class TriggerTest : public PhysicsTest {};

// A runner moved by its transform through a gate volume 1 unit deep at 0.2 units per step:
// its overlap spans z in [4.25, 5.75], the steps at 4.4 .. 5.6.
TEST_F(TriggerTest, RunnerThroughGateBeginsOnceStaysAndEndsOnce) {
  // The gate's half depth of 0.5 plus the runner's 0.25 gives a reach of 0.75 on either side of z
  // = 5.
  Box("Gate", {0, 0, 5}, {2, 2, 1}, true);
  SceneObject* runner = Box("Runner", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, false);
  std::vector<std::string> all;
  for (int i = 0; i <= 40; ++i) {
    runner->transform().SetPosition({0, 0, 0.2f * static_cast<float>(i)});
    Step();
    const auto got = Take();
    // Step 21 puts the runner at 4.2, just short of 4.25, and step 22 at 4.4, so this is the first
    // overlap.
    if (i == 22) {
      EXPECT_EQ(Count(got, "Gate begin Runner"), 1) << "begin in the first overlapping step";
    }
    all.insert(all.end(), got.begin(), got.end());
  }
  // Both objects carry a log, so the contact must be reported in the same way from either side.
  for (const char* side : {"Gate %s Runner", "Runner %s Gate"}) {
    auto entry = [&](const char* phase) {
      std::string s = side;
      return s.replace(s.find("%s"), 2, phase);
    };
    EXPECT_EQ(Count(all, entry("begin")), 1) << side;
    // Steps 22 to 28 overlap, seven in all: the first gives the begin and the other six give the
    // stay.
    EXPECT_EQ(Count(all, entry("inside")), 6) << side;
    EXPECT_EQ(Count(all, entry("end")), 1) << side;
  }
  // Two sides with 1 + 6 + 1 entries give 16, which rules out entries that the counts above did
  // not look for.
  EXPECT_EQ(all.size(), 16u);
  EXPECT_EQ(physics.stats().triggerPairs, 0);
}

// A mover's broadphase leaf is larger than the mover and lags behind it, and a mover that found
// nothing near it skips the search for a while: neither may move a contact's first or last step,
// whatever the speed or the kind of the two colliders. The mover (0.5 deep) starts off the grid
// of touching positions, so each step is clearly in or out of the target (1 deep, at z = 5).
// A swinging pickup is a trigger sliding to and fro in a turned holder's space every step, so
// both sides move and its pose is worked out from its last full read.
TEST_F(TriggerTest, ContactsBeginAndEndInTheirExactStepsAtAnySpeed) {
  enum class Target { RestingGate, RestingWall, MovedGate, SwingingPickup };
  struct Case {
    const char* name;
    Target target;
    bool moverIsTrigger;
    bool moverHasBody;
    float speed;  // units per step
  };
  const Case cases[] = {
      {"creeping runner through a gate", Target::RestingGate, false, false, 0.01f},
      {"runner through a gate", Target::RestingGate, false, false, 0.17f},
      {"fast runner through a gate", Target::RestingGate, false, false, 1.3f},
      {"kinematic runner through a gate", Target::RestingGate, false, true, 0.05f},
      {"swinging pickup through a wall", Target::RestingWall, true, false, 0.03f},
      {"runner through a gate that moved before", Target::MovedGate, false, false, 0.07f},
      {"creeping runner through a swinging pickup", Target::SwingingPickup, false, false, 0.01f},
      {"fast runner through a swinging pickup", Target::SwingingPickup, false, false, 1.3f},
      {"kinematic runner through a swinging pickup", Target::SwingingPickup, false, true, 0.05f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one world, so the objects of the last case are removed and a step is run
    // before the next is built.
    world.DestroyAll();
    Step();
    const bool swings = c.target == Target::SwingingPickup;
    SceneObject* holder = nullptr;
    if (swings) {
      // A quarter turn about z leaves a 2 x 2 x 1 box the same in the world.
      holder = world.CreateObject("Holder");
      holder->transform().SetPosition({0, 0, 5});
      holder->transform().SetLocalRotation(Euler(0, 0, 90));
    }
    SceneObject* target = Box("Target", swings ? Vec3{0, 0, 0} : Vec3{0, 0, 5}, {2, 2, 1},
                              c.target != Target::RestingWall, holder);
    // The gate ends up where the resting one stands, but after a step spent elsewhere, so the same
    // expected steps must hold for a volume that has moved.
    if (c.target == Target::MovedGate) {
      target->transform().SetPosition({0, 0, 5.5f});
      Step();
      target->transform().SetPosition({0, 0, 5});
    }
    SceneObject* mover = Box("Mover", {0, 0, -1}, {0.5f, 0.5f, 0.5f}, c.moverIsTrigger);
    if (c.moverHasBody) mover->AddComponent<Rigidbody>()->SetKinematic(true);
    // The mover waits at z = -1, clear of the target, so it has already stepped without a contact
    // when the run begins.
    Step(3);
    Take();
    std::vector<std::string> expected, got;
    bool inside = false;
    // The condition looks at the previous position, so the run includes the first step at or past
    // z = 7 and the end is seen even at 1.3 units per step. At that speed the mover is at 3.9037,
    // 5.2037 and 6.5037 in steps 3 to 5, so the expected log is "4 begin", "5 end".
    for (int i = 0; 0.0037f + c.speed * static_cast<float>(i - 1) < 7; ++i) {
      const float z = 0.0037f + c.speed * static_cast<float>(i);
      mover->transform().SetPosition({0, 0, z});
      // Local x in the turned holder is world y, so swinging between 0.01 and 0.02 moves the
      // target every step without changing its overlap in z.
      if (swings) target->transform().SetLocalPosition({i % 2 ? 0.02f : 0.01f, 0, 0});
      Step();
      // Half depths of 0.5 and 0.25 add up to 0.75, so the right answer comes from positions
      // alone, without asking the engine.
      const bool now = std::abs(z - 5.0f) < 0.75f;
      const std::string at = std::to_string(i) + " ";
      if (now) expected.push_back(at + (inside ? "inside" : "begin"));
      // The end belongs to the first step outside, not to the last one inside.
      if (inside && !now) expected.push_back(at + "end");
      inside = now;
      for (const std::string& e : Take()) {
        // Keeps what the target heard and cuts out the phase: "Target begin Mover" in step 4
        // becomes "4 begin".
        if (e.rfind("Target ", 0) == 0) got.push_back(at + e.substr(7, e.find(' ', 7) - 7));
      }
    }
    EXPECT_EQ(got, expected);
  }
}

// A runner creeping inside its leaf has searched the resting volumes and found nothing: volumes
// that appear, grow or stop over it afterwards must still be met, and kept, every step.
TEST_F(TriggerTest, VolumesThatAppearAroundACreepingRunnerKeepTheirContact) {
  enum class Act { Enable, Grow, Reenable, MoveOnto };
  for (Act act : {Act::Enable, Act::Grow, Act::Reenable, Act::MoveOnto}) {
    SCOPED_TRACE(static_cast<int>(act));
    world.DestroyAll();
    Step();
    Take();
    // For Enable the pad does not exist yet. In the other acts it starts three units away, where
    // the runner cannot touch it.
    SceneObject* pad = act == Act::Enable ? nullptr : Box("Pad", {0, 0, 3}, {1, 1, 1}, true);
    SceneObject* runner = Box("Runner", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, false);
    float x = 0;
    auto creep = [&](int steps) {
      for (int i = 0; i < steps; ++i) {
        // The longest run is 18 steps, or 0.036 units, so what overlaps is decided by the pad and
        // not by the runner's progress.
        x += 0.002f;
        runner->transform().SetPosition({x, 0, 0});
        Step();
      }
    };
    creep(5);
    ASSERT_TRUE(Take().empty());
    switch (act) {
      case Act::Enable:
        Box("Pad", {0, 0, 0}, {2, 2, 2}, true);
        break;
      case Act::Grow:
        // A depth of 9 about z = 3 spans -1.5 to 7.5, which covers the runner near 0 although the
        // pad has not moved.
        pad->GetComponent<BoxCollider>()->SetSize({9, 2, 9});
        break;
      case Act::Reenable:
        pad->GetComponent<BoxCollider>()->SetEnabled(false);
        // The runner keeps stepping while the collider is off, so the pad joins again in a world
        // that has run without it.
        creep(2);
        pad->transform().SetPosition({0, 0, 0.5f});  // moved while out: it rests where it joins
        pad->GetComponent<BoxCollider>()->SetEnabled(true);
        break;
      case Act::MoveOnto:
        pad->transform().SetPosition({0, 0, 0});
        break;
    }
    // One step after the change must be enough for the begin; ten more must give ten stays and no
    // end.
    creep(1);
    EXPECT_EQ(Count(Take(), "Pad begin Runner"), 1);
    creep(10);
    const auto got = Take();
    EXPECT_EQ(Count(got, "Pad inside Runner"), 10);
    EXPECT_EQ(Count(got, "Pad end Runner"), 0);
  }
}

// The end is delivered inside the call that switches the collider off, and an object that was
// itself deactivated or destroyed is not told. Disabling a collider leaves its object active, so
// in that case both sides hear.
TEST_F(TriggerTest, SwitchingEitherColliderOffEndsTheContactAtOnce) {
  struct Case {
    const char* name;
    void (*act)(World&, SceneObject* gate, SceneObject* runner);
    std::vector<std::string> expectedEnd;  // logged during the switch-off itself
  };
  const Case cases[] = {
      {"gate collider disabled: both objects still listen",
       [](World&, SceneObject* gate, SceneObject*) {
         gate->GetComponent<BoxCollider>()->SetEnabled(false);
       },
       {"Gate end Runner", "Runner end Gate"}},
      {"runner deactivated: only the gate hears",
       [](World&, SceneObject*, SceneObject* runner) { runner->SetActive(false); },
       {"Gate end Runner"}},
      {"runner destroyed now",
       [](World& w, SceneObject*, SceneObject* runner) { w.DestroyImmediate(runner); },
       {"Gate end Runner"}},
      {"gate destroyed at the end of the frame",
       [](World& w, SceneObject* gate, SceneObject*) {
         w.Destroy(gate);
         // Destroy waits for the end of the frame, so a frame of zero length is run to carry it
         // out.
         w.Frame(0.0f);
       },
       {"Runner end Gate"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.DestroyAll();
    Step();
    SceneObject* gate = Box("Gate", {0, 0, 5}, {2, 2, 1}, true);
    SceneObject* runner = Box("Runner", {0, 0, 4.9f}, {0.5f, 0.5f, 0.5f}, false);
    runner->transform().SetPosition({0, 0, 5.0f});  // moved: it counts as moving scenery
    Step(3);
    Take();
    c.act(world, gate, runner);
    auto got = Take();
    // Sorting makes the check independent of which side is told first; the expected lists are
    // written in sorted order.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.expectedEnd);
    // Further steps must not report the same end again or find the pair anew.
    Step(3);
    EXPECT_TRUE(Take().empty()) << "nothing after the end";
    EXPECT_EQ(physics.stats().triggerPairs, 0);
  }
}

// Switching the gate off ends the contact, and Take drops those entries. Neither object moves
// afterwards, so the begin counted at the end has to come from the collider being enabled again.
TEST_F(TriggerTest, ReenabledColliderStillInsideBeginsAgain) {
  SceneObject* gate = Box("Gate", {0, 0, 0}, {2, 2, 2}, true);
  SceneObject* runner = Box("Runner", {0, 0, 0.1f}, {0.5f, 0.5f, 0.5f}, false);
  runner->transform().SetPosition({0, 0, 0});
  Step(2);
  auto* col = gate->GetComponent<BoxCollider>();
  col->SetEnabled(false);
  Step();
  Take();
  col->SetEnabled(true);
  Step();
  EXPECT_EQ(Count(Take(), "Gate begin Runner"), 1);
}

// Two volumes without a body that have not moved are not tested against each other, even when they
// overlap. Moving the pad by 0.1 makes the contact, and once the pad rests again the stay is still
// reported without a new pair test.
TEST_F(TriggerTest, RestingSceneryNeverReportsEachOtherUntilOneMoves) {
  Box("Ground", {0, -0.5f, 0}, {20, 1, 20}, false);
  SceneObject* pad = Box("Pad", {0, 0, 0}, {2, 1, 2}, true);  // sunk half into the ground
  Step(5);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(physics.stats().pairTests, 0) << "a step with nothing moving tests nothing";
  pad->transform().SetPosition({0.1f, 0, 0});
  Step();
  const auto got = Take();
  EXPECT_EQ(Count(got, "Pad begin Ground"), 1);
  EXPECT_EQ(Count(got, "Ground begin Pad"), 1);
  Step();
  EXPECT_EQ(Count(Take(), "Pad inside Ground"), 1) << "a resting pair keeps reporting its stay";
  EXPECT_EQ(physics.stats().pairTests, 0);
}

// The pickup's own local position does not change; moving its parent by 10 along z must still
// carry its volume to the doll.
TEST_F(TriggerTest, VolumeCarriedByItsParentMeetsWhatItReaches) {
  SceneObject* level = world.CreateObject("Level");
  Box("Pickup", {0, 0, 0}, {1, 1, 1}, true, level);
  SceneObject* doll = world.CreateObject("Doll");
  doll->transform().SetPosition({0, 0, 10});
  doll->AddComponent<Rigidbody>()->SetKinematic(true);
  doll->AddComponent<SphereCollider>();
  doll->AddComponent<ContactLog>();
  Step(2);
  EXPECT_TRUE(Take().empty());
  level->transform().SetPosition({0, 0, 10});  // only the parent moves
  Step();
  EXPECT_EQ(Count(Take(), "Pickup begin Doll"), 1);
}

// Two kinds of overlap must stay silent: a pair where neither side is a trigger, and a trigger and
// a solid under the same Rigidbody.
TEST_F(TriggerTest, SolidPairsAndSameBodyPairsAreNoContacts) {
  Box("Wall", {0, 0, 0}, {1, 1, 1}, false);
  SceneObject* mover = Box("Mover", {0.2f, 0, 0}, {1, 1, 1}, false);
  // Moved after creation, so that the pair is not silent merely because both are resting scenery.
  mover->transform().SetPosition({0.1f, 0, 0});
  SceneObject* body = world.CreateObject("Body");
  body->AddComponent<Rigidbody>()->SetKinematic(true);
  body->transform().SetPosition({10, 0, 0});
  Box("Sensor", {10, 0, 0}, {1, 1, 1}, true, body);
  Box("Hull", {10, 0, 0}, {1, 1, 1}, false, body);
  Step(3);
  EXPECT_TRUE(Take().empty());
}

// With both sides solid the pair no longer counts as a contact, so after the next step both sides
// have been told that it ended.
TEST_F(TriggerTest, TurningATriggerSolidEndsItsContacts) {
  SceneObject* gate = Box("Gate", {0, 0, 0}, {2, 2, 2}, true);
  SceneObject* runner = Box("Runner", {0, 0, 0.1f}, {0.5f, 0.5f, 0.5f}, false);
  runner->transform().SetPosition({0, 0, 0});
  Step(2);
  Take();
  gate->GetComponent<BoxCollider>()->SetTrigger(false);
  Step();
  const auto got = Take();
  EXPECT_EQ(Count(got, "Gate end Runner"), 1);
  EXPECT_EQ(Count(got, "Runner end Gate"), 1);
}

// The feet have a collider but no log, and the player has the body and the log but no collider.
// The body's object hears the contact for the feet, while the gate is told of the collider that
// touched it and so logs Feet.
TEST_F(TriggerTest, BodyAboveItsCollidersHearsTheirContacts) {
  Box("Gate", {0, 0, 5}, {2, 2, 2}, true);
  SceneObject* player = world.CreateObject("Player");
  player->AddComponent<Rigidbody>()->SetKinematic(true);
  player->AddComponent<ContactLog>();
  SceneObject* feet = world.CreateObject("Feet", player);
  feet->AddComponent<SphereCollider>()->SetRadius(0.25f);
  Step();
  player->transform().SetPosition({0, 0, 5});
  Step();
  const auto got = Take();
  EXPECT_EQ(Count(got, "Player begin Gate"), 1);
  EXPECT_EQ(Count(got, "Gate begin Feet"), 1);
  EXPECT_EQ(feet->GetComponent<SphereCollider>()->attachedRigidbody(),
            player->GetComponent<Rigidbody>());
}

// Hooks that change the world while contacts are being handed out.
class Wrecker : public Component {
  DD_COMPONENT(Wrecker)
 public:
  enum class Act { DestroyOther, DeactivateSelf, DisableOtherCollider } act = Act::DestroyOther;
  int calls = 0;
  // The call is counted before the change is made, so a begin that arrives after the object has
  // switched itself off would still show up.
  void OnTriggerBegin(Collider& other) override {
    ++calls;
    switch (act) {
      case Act::DestroyOther:
        world().DestroyImmediate(&other.gameObject());
        break;
      case Act::DeactivateSelf:
        gameObject().SetActive(false);
        break;
      case Act::DisableOtherCollider:
        other.SetEnabled(false);
        break;
    }
  }
};

// Three contacts begin in one step, so the first hook makes its change while others are still to
// be handed out. Whichever act is used, no contact may outlive that step: the later steps must log
// no stay and leave no pair.
TEST_F(TriggerTest, HooksThatWreckTheSceneMidDeliveryAreSafe) {
  for (Wrecker::Act act : {Wrecker::Act::DestroyOther, Wrecker::Act::DeactivateSelf,
                           Wrecker::Act::DisableOtherCollider}) {
    SCOPED_TRACE(static_cast<int>(act));
    world.DestroyAll();
    Step();
    Take();
    // Three runners enter one gate in the same step.
    SceneObject* gate = world.CreateObject("Gate");
    gate->AddComponent<BoxCollider>()->SetSize({4, 2, 2});
    gate->GetComponent<BoxCollider>()->SetTrigger(true);
    auto* wrecker = gate->AddComponent<Wrecker>();
    wrecker->act = act;
    gate->AddComponent<ContactLog>();
    // Runners at x = -1, 0 and 1 all fit in the gate, which is 4 wide. Creating them at z = 3 and
    // then moving them to 0 makes them count as moving.
    for (int i = 0; i < 3; ++i) {
      SceneObject* r = Box("Runner" + std::to_string(i), {static_cast<float>(i) - 1, 0, 3},
                           {0.5f, 0.5f, 0.5f}, false);
      r->transform().SetPosition({static_cast<float>(i) - 1, 0, 0});
    }
    Step(3);
    const auto got = Take();
    for (const std::string& e : got) EXPECT_EQ(e.find(" inside "), std::string::npos) << e;
    EXPECT_GE(wrecker->calls, 1);
    // Once the first begin has deactivated the gate, the other two of the same step must not reach
    // it.
    if (act == Wrecker::Act::DeactivateSelf) {
      EXPECT_EQ(wrecker->calls, 1) << "an inactive object hears nothing";
    }
    EXPECT_EQ(physics.stats().triggerPairs, 0);
  }
}

// The physics world must pick up colliders and bodies that were enabled before it existed, and its
// counts are right before the first frame. Both objects sit at the origin, so one fixed step then
// finds their contact.
TEST_F(TriggerTest, CollidersEnabledBeforeThePhysicsWorldJoinIt) {
  World other;
  SceneObject* gate = other.CreateObject("Gate");
  gate->AddComponent<BoxCollider>()->SetTrigger(true);
  SceneObject* body = other.CreateObject("Body");
  body->AddComponent<Rigidbody>()->SetUseGravity(false);
  body->AddComponent<SphereCollider>();
  auto& late = other.AddSystem<PhysicsWorld>(other);
  EXPECT_EQ(late.stats().colliders, 2);
  EXPECT_EQ(late.stats().bodies, 1);
  other.Frame(other.time().fixedDeltaTime);
  EXPECT_EQ(late.stats().triggerPairs, 1);
}

}  // namespace
}  // namespace dd::test
