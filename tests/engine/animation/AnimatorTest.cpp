/*
 * Drives an animator through a small state machine held as JSON text and checks the state it is
 * in, how poses blend and what gets warned about. A test builds a doll from that text, sets
 * triggers or parameters, and runs at least one frame before checking the state they lead to. The
 * clips hold the arm at fixed angles, so a blend's progress can be read straight off the arm's
 * rotation.
 */
#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/animation/AnimationTestSupport.h"

namespace dd::test {
namespace {

// Joins raw text with HoldClip output into one controller. The blending test finds the
// "blendTime": 0 entry by its exact spelling and length, so changing how it is written here means
// changing it there too.
std::string StateMachine() {
  // Stumble is the one clip that does not loop, and its way to Run has no condition, just exit
  // time 1: it leaves when its 0.5 s are over. Dance to Bow needs both half a pass and Done.
  return R"({
    "blendTime": 0,
    "defaultState": "Idle",
    "parameters": [
      {"name": "Walk", "type": "trigger"}, {"name": "Stumble", "type": "trigger"},
      {"name": "Trip", "type": "trigger"}, {"name": "IsSmelly", "type": "bool"},
      {"name": "Speed", "type": "float"}, {"name": "Level", "type": "int"},
      {"name": "Done", "type": "bool"}
    ],
    "states": [
      {"name": "Idle", "clip": )" +
         HoldClip("Arm", 0) + R"(},
      {"name": "Run", "clip": )" +
         HoldClip("Arm", 40, 0.5f) + R"(},
      {"name": "SmellyRun", "clip": )" +
         HoldClip("Arm", 60, 0.5f) + R"(},
      {"name": "Stumble", "clip": )" +
         HoldClip("Arm", 80, 0.5f, false) + R"(},
      {"name": "Move", "blend": {"parameter": "Speed", "motions": [
        {"clip": )" +
         HoldClip("Arm", 0) + R"(, "threshold": 0},
        {"clip": )" +
         HoldClip("Arm", 40) + R"(, "threshold": 4}]}},
      {"name": "Dance", "clip": )" +
         HoldClip("Arm", 10) + R"(},
      {"name": "Bow", "clip": )" +
         HoldClip("Arm", 20) + R"(}
    ],
    "transitions": [
      {"from": "AnyState", "to": "Run", "conditions": [{"trigger": "Walk"}]},
      {"from": "AnyState", "to": "Stumble", "conditions": [{"trigger": "Stumble"}]},
      {"from": "Stumble", "to": "Run", "exitTime": 1},
      {"from": "Run", "to": "SmellyRun", "conditions": [{"bool": "IsSmelly"}]},
      {"from": "SmellyRun", "to": "Run", "conditions": [{"bool": "IsSmelly", "value": false}]},
      {"from": "Run", "to": "Idle", "conditions": [{"trigger": "Trip"}]},
      {"from": "Idle", "to": "Move", "conditions": [{"float": "Speed", "greater": 0.1}]},
      {"from": "Move", "to": "Idle", "conditions": [{"float": "Speed", "less": 0.1}]},
      {"from": "Idle", "to": "Dance", "conditions": [{"int": "Level", "equals": 2}]},
      {"from": "Dance", "to": "Bow", "exitTime": 0.5, "conditions": [{"bool": "Done"}]}
    ]
  })";
}

// The action comes first, then the world runs for the given seconds, and the state is compared
// last.
struct Step {
  std::function<void(Animator&)> act;
  float seconds;
  const char* expect;
};
struct Case {
  const char* name;
  std::vector<Step> steps;
};

class AnimatorStates : public AnimationWorld {};

TEST_F(AnimatorStates, TriggersAndConditionsMoveBetweenStates) {
  auto nothing = [](Animator&) {};
  // Times are chosen to fall clearly on one side of an event. Stumble lasts 30 frames: 0.4 s is 24
  // frames, still inside it, and 0.2 s more makes 36, past its end. Dance is about 0.22 s into its
  // 1 s pass at the second check, short of exit time 0.5, and about 0.62 s in at the third. The
  // pending Trip gets two frames because Walk must first reach Run, from where Trip leads back to
  // Idle.
  const std::vector<Case> cases = {
      {"starts in the default state", {{nothing, 0.1f, "Idle"}}},
      {"a trigger takes its any-state transition",
       {{[](Animator& a) { a.SetTrigger("Walk"); }, kFrame, "Run"}}},
      {"a one-shot returns on its exit time, not before",
       {{[](Animator& a) { a.SetTrigger("Stumble"); }, 0.4f, "Stumble"}, {nothing, 0.2f, "Run"}}},
      {"a bool moves and moves back",
       {{[](Animator& a) { a.SetTrigger("Walk"); }, kFrame, "Run"},
        {[](Animator& a) { a.SetBool("IsSmelly", true); }, kFrame, "SmellyRun"},
        {[](Animator& a) { a.SetBool("IsSmelly", false); }, kFrame, "Run"}}},
      {"a float crosses its thresholds both ways",
       {{[](Animator& a) { a.SetFloat("Speed", 2); }, kFrame, "Move"},
        {[](Animator& a) { a.SetFloat("Speed", 0.05f); }, kFrame, "Idle"}}},
      {"an int equals its value",
       {{[](Animator& a) { a.SetInteger("Level", 1); }, 0.1f, "Idle"},
        {[](Animator& a) { a.SetInteger("Level", 2); }, kFrame, "Dance"}}},
      {"a trigger with no transition from here waits until one applies",
       {{[](Animator& a) { a.SetTrigger("Trip"); }, 0.2f, "Idle"},
        {[](Animator& a) { a.SetTrigger("Walk"); }, 2 * kFrame, "Idle"}}},
      {"a reset trigger is forgotten",
       {{[](Animator& a) {
           // Both calls happen before a frame runs. If Trip survived the reset, the next step
           // would end in Idle instead of Run, as in the case above.
           a.SetTrigger("Trip");
           a.ResetTrigger("Trip");
         },
         0.1f, "Idle"},
        {[](Animator& a) { a.SetTrigger("Walk"); }, 0.2f, "Run"}}},
      {"exit time below 1 on a loop waits for the point of the pass",
       {{[](Animator& a) { a.SetInteger("Level", 2); }, kFrame, "Dance"},
        {[](Animator& a) { a.SetBool("Done", true); }, 0.2f, "Dance"},
        {nothing, 0.4f, "Bow"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new doll, so no parameter or pending trigger carries over from the case
    // before.
    Animator* a = MakeDoll(ControllerFromText(StateMachine()));
    for (const Step& s : c.steps) {
      s.act(*a);
      Run(s.seconds);
      EXPECT_EQ(a->CurrentStateName(), s.expect);
    }
    world.DestroyImmediate(&a->gameObject());
  }
}

TEST_F(AnimatorStates, ATriggerIntoTheStatePlayingIsConsumedAndCannotCutALaterOneShot) {
  Animator* a = MakeDoll(ControllerFromText(StateMachine()));
  a->SetTrigger("Walk");
  Run(0.1f);
  a->SetTrigger("Walk");  // already running: "be walking"
  Run(kFrame);
  // Were the second Walk left pending, its any-state transition would cut Stumble short as soon as
  // it began. The 0.3 s below is 18 of Stumble's 30 frames, so Stumble must still be playing.
  EXPECT_FALSE(a->IsTriggerSet("Walk"));
  a->SetTrigger("Stumble");
  Run(0.3f);
  EXPECT_EQ(a->CurrentStateName(), "Stumble");
}

TEST_F(AnimatorStates, NormalizedTimeCountsPasses) {
  Animator* a = MakeDoll(ControllerFromText(StateMachine()));
  a->SetTrigger("Walk");
  Run(kFrame);
  Run(0.75f);  // 0.5 s loop
  // The time is not wrapped at 1: 0.75 s of a 0.5 s loop is 1.5 passes, and the single frame
  // before it adds kFrame / 0.5, or 2 * kFrame.
  EXPECT_NEAR(a->NormalizedTime(), 1.5f + 2 * kFrame, 0.05f);
}

TEST_F(AnimatorStates, UnknownParametersAreWarnedAboutOncePerAnimatorAndName) {
  LogCapture logs;
  Animator* first = MakeDoll(ControllerFromText(StateMachine()), "First");
  Animator* second = MakeDoll(ControllerFromText(StateMachine()), "Second");
  for (int i = 0; i < 3; ++i) {
    first->SetBool("LoserCry", true);
    EXPECT_FALSE(first->GetBool("LoserCry"));
    first->SetTrigger("Pose_7");
    first->SetFloat("IsSmelly", 1);  // declared, but a bool
    second->SetBool("LoserCry", true);
  }
  EXPECT_EQ(logs.Count(LogLevel::Warn, "'LoserCry'"), 2);
  // Three rounds give First one warning each for LoserCry, Pose_7 and the mistyped IsSmelly.
  // Reading LoserCry after setting it adds none.
  EXPECT_EQ(logs.Count(LogLevel::Warn, "First"), 3);
  EXPECT_EQ(logs.Count(LogLevel::Warn, "is a bool, not a float"), 1);
  EXPECT_FALSE(first->GetBool("IsSmelly"));
  Run(0.1f);
  EXPECT_EQ(first->CurrentStateName(), "Idle");
}

TEST_F(AnimatorStates, ABlendReportsBothStatesAndInterruptingItKeepsThePoseOnScreen) {
  std::string text = StateMachine();
  // 14 is the length of the text being replaced, from the opening quote to the 0.
  text.replace(text.find(R"("blendTime": 0)"), 14, R"("blendTime": 0.2)");
  Animator* a = MakeDoll(ControllerFromText(text));
  Transform& arm = a->gameObject().Find("Hips/Arm")->transform();
  Run(0.1f);
  a->SetTrigger("Walk");
  Run(0.1f);
  EXPECT_EQ(a->CurrentStateName(), "Run");
  EXPECT_EQ(a->PreviousStateName(), "Idle");
  // 0.1 s is half of the 0.2 s blend. The wide bounds leave room for a frame more or less.
  EXPECT_GT(a->BlendWeight(), 0.3f);
  EXPECT_LT(a->BlendWeight(), 0.7f);
  const float before = EulerAngles(arm.localRotation()).x;
  EXPECT_GT(before, 10.0f);  // between Idle's 0 and Run's 40
  EXPECT_LT(before, 30.0f);

  a->SetTrigger("Stumble");  // 80 degrees, arriving over 0.2 s from the pose on screen
  Run(kFrame);
  const float after = EulerAngles(arm.localRotation()).x;
  EXPECT_EQ(a->CurrentStateName(), "Stumble");
  // Starting near 20 degrees, one frame of a 12-frame blend towards 80 moves the arm about 5. A
  // blend restarted from Run's full 40 would jump by about 20.
  EXPECT_LT(std::fabs(after - before), 10.0f);
  Run(0.3f);
  EXPECT_FALSE(a->IsInTransition());
  EXPECT_TRUE(a->PreviousStateName().empty());
  EXPECT_NEAR(EulerAngles(arm.localRotation()).x, 80.0f, 0.5f);
}

TEST_F(AnimatorStates, AFloatBlendsTheMotionsOfAState) {
  Animator* a = MakeDoll(ControllerFromText(StateMachine()));
  Transform& arm = a->gameObject().Find("Hips/Arm")->transform();
  a->SetFloat("Speed", 1);
  Run(0.1f);
  EXPECT_EQ(a->CurrentStateName(), "Move");
  // Speed 1 lies between the thresholds 0 and 4, so the second motion weighs 1/4.
  EXPECT_NEAR(EulerAngles(arm.localRotation()).x, 10.0f, 0.5f);  // a quarter of the way to 40
  a->SetFloat("Speed", 9);
  Run(kFrame);
  // Speed 9 is past the last threshold and holds the last motion instead of going beyond it.
  EXPECT_NEAR(EulerAngles(arm.localRotation()).x, 40.0f, 0.5f);
}

TEST_F(AnimatorStates, OnlyEnabledAnimatorsAdvance) {
  Animator* a = MakeDoll(ControllerFromText(StateMachine()));
  auto* sys = world.GetSystem<AnimatorSystem>();
  EXPECT_EQ(sys->ActiveCount(), 1u);
  // Set before the doll is deactivated, so the trigger has to outlast the inactive time to bring
  // about Run at the end.
  a->SetTrigger("Walk");
  a->gameObject().SetActive(false);
  EXPECT_EQ(sys->ActiveCount(), 0u);
  Run(0.2f);
  EXPECT_EQ(a->CurrentStateName(), "Idle");  // parameters and state are kept while inactive
  a->gameObject().SetActive(true);
  Run(kFrame);
  EXPECT_EQ(a->CurrentStateName(), "Run");
}

}  // namespace
}  // namespace dd::test
