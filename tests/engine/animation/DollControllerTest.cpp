// The dolls' controller as authored in content/animation/doll, on a rig built as docs/animation.md
// describes it, driven through the moments at which the game fires its triggers.
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "tests/engine/animation/AnimationTestSupport.h"

namespace dd::test {
namespace {

// The rig of docs/animation.md: name and parent.
const std::pair<const char*, const char*> kRig[] = {{"Hips", nullptr},
                                                    {"Spine", "Hips"},
                                                    {"Chest", "Spine"},
                                                    {"Neck", "Chest"},
                                                    {"Head", "Neck"},
                                                    {"LeftShoulder", "Chest"},
                                                    {"LeftArm", "LeftShoulder"},
                                                    {"LeftForearm", "LeftArm"},
                                                    {"LeftHand", "LeftForearm"},
                                                    {"RightShoulder", "Chest"},
                                                    {"RightArm", "RightShoulder"},
                                                    {"RightForearm", "RightArm"},
                                                    {"RightHand", "RightForearm"},
                                                    {"LeftLeg", "Hips"},
                                                    {"LeftShin", "LeftLeg"},
                                                    {"LeftFoot", "LeftShin"},
                                                    {"RightLeg", "Hips"},
                                                    {"RightShin", "RightLeg"},
                                                    {"RightFoot", "RightShin"}};

// Turns a clip path as the controller writes it, relative to content and without extension, into a
// parsed clip. A file that cannot be opened gives null. The path is also handed to the reader as
// the clip's source.
std::shared_ptr<const AnimationClip> LoadClipFile(const std::string& path) {
  std::ifstream in(std::string(DD_SOURCE_DIR) + "/content/" + path + ".json");
  if (!in) return nullptr;
  std::stringstream text;
  text << in.rdbuf();
  return AnimationReader::ReadClipText(text.str(), path);
}

// Reads the controller from the source tree and passes LoadClipFile along, so that clips named by
// path are read from content as well.
std::shared_ptr<AnimatorController> LoadDollController() {
  std::ifstream in(std::string(DD_SOURCE_DIR) + "/content/animation/doll/doll_controller.json");
  std::stringstream text;
  text << in.rdbuf();
  return AnimationReader::ReadControllerText(text.str(), "animation/doll/doll_controller",
                                             &LoadClipFile);
}

// Receives the clips' events and counts them. Events name their function with the prefix
// "AnimationFunctions.", which the clip test below insists on, so this class has to keep its name.
// The two hair functions share one counter.
class AnimationFunctions : public Component {
  DD_COMPONENT(AnimationFunctions)
 public:
  int kicks = 0, hairs = 0;
  void CriticalHit() { ++kicks; }
  void PutDownHair() { ++hairs; }
  void ThrowHair() { ++hairs; }
};

class DollController : public AnimationWorld {
 protected:
  // The base set-up installs the animators in the world and must stay. The handlers go into the
  // global registry, under the function names the events use.
  void SetUp() override {
    AnimationWorld::SetUp();
    auto& r = TypeRegistry::Global();
    r.RegisterHandler<AnimationFunctions>("CriticalHit", &AnimationFunctions::CriticalHit);
    r.RegisterHandler<AnimationFunctions>("PutDownHair", &AnimationFunctions::PutDownHair);
    r.RegisterHandler<AnimationFunctions>("ThrowHair", &AnimationFunctions::ThrowHair);
  }

  // Builds the rig from kRig and gives it the authored controller. The list must name a parent
  // before its children, since each parent is looked up among the bones already made. Hips has no
  // parent in the list and goes under the root.
  Animator* MakeRiggedDoll() {
    SceneObject* root = world.CreateObject("Girl");
    for (const auto& [name, parent] : kRig) {
      SceneObject* under = parent ? FindIn(root, parent) : root;
      world.CreateObject(name, under);
    }
    FindIn(root, "Hips")->transform().SetLocalPosition({0, 0.9f, 0});
    // Scales other than 1 let the long test below notice a controller that writes to scale.
    FindIn(root, "Spine")->transform().SetLocalScale({1.4f, 1.2f, 1.4f});  // a bulky torso gate
    FindIn(root, "LeftLeg")->transform().SetLocalScale({1, 1.6f, 1});      // a long leg
    // Points at the component of the doll made last. The component belongs to that doll and goes
    // with it.
    functions = root->AddComponent<AnimationFunctions>();
    auto* a = root->AddComponent<Animator>();
    a->SetController(LoadDollController());
    return a;
  }

  // Searches depth first, the root included, and returns the first object of that name or null. It
  // takes a bare name, so a caller need not know the path down to a deep bone such as LeftHand.
  static SceneObject* FindIn(SceneObject* root, const char* name) {
    if (root->name == name) return root;
    for (SceneObject* c : root->children())
      if (SceneObject* f = FindIn(c, name)) return f;
    return nullptr;
  }

  AnimationFunctions* functions = nullptr;
};

TEST_F(DollController, LoadsCleanlyAndDeclaresTheGamesVocabulary) {
  // Created before the controller is read, so that warnings given while loading are counted.
  LogCapture logs;
  auto c = LoadDollController();
  ASSERT_TRUE(c);
  EXPECT_EQ(logs.Count(LogLevel::Warn), 0);
  const char* triggers[] = {"Idle",        "Walk",      "ChangeHair", "Stumble",  "Jump",   "Slide",
                            "JumpToStage", "Winner",    "Loser",      "BackFlip", "KickAI", "Fall",
                            "RampDance",   "StandPose", "Pose_0",     "Pose_1",   "Pose_2"};
  for (const char* t : triggers) {
    const int i = c->FindParameter(t);
    // A missing name gives a negative index. The assertion stops the test before that index is
    // cast to an unsigned size and used on the vector.
    ASSERT_GE(i, 0) << t;
    EXPECT_EQ(c->parameters[static_cast<std::size_t>(i)].type, AnimatorParameterType::Trigger) << t;
  }
  for (const char* b :
       {"IsSmelly", "HasAI", "HasItems", "SadIdle", "IsSurfing", "AllowFlip", "LoserCry"}) {
    const int i = c->FindParameter(b);
    ASSERT_GE(i, 0) << b;
    EXPECT_EQ(c->parameters[static_cast<std::size_t>(i)].type, AnimatorParameterType::Bool) << b;
  }
  ASSERT_GE(c->FindParameter("Speed"), 0);
  EXPECT_EQ(c->parameters[static_cast<std::size_t>(c->FindParameter("Speed"))].type,
            AnimatorParameterType::Float);
}

TEST_F(DollController, EveryStateIsReachableAndEveryClipUsesTheRig) {
  auto c = LoadDollController();
  ASSERT_TRUE(c);
  // Reachability is judged by the transitions alone, whatever their conditions. It starts from the
  // default state and the targets of any-state transitions, which need no particular state to come
  // from.
  std::set<int> reached{c->defaultState};
  for (int t : c->anyStateTransitions)
    reached.insert(c->transitions[static_cast<std::size_t>(t)].to);
  // Repeats until a pass adds nothing, because a transition may be listed before the one that
  // reaches its source. With B to C listed before A to B and only A reached, the first pass adds
  // B, the second C, and the third ends the loop.
  for (bool grew = true; grew;) {
    grew = false;
    for (const AnimatorTransition& t : c->transitions)
      if (t.from != kAnyState && reached.count(t.from) && reached.insert(t.to).second) grew = true;
  }
  for (std::size_t s = 0; s < c->states.size(); ++s) {
    EXPECT_TRUE(reached.count(static_cast<int>(s))) << c->states[s].name;
    EXPECT_FALSE(c->states[s].motions.empty()) << c->states[s].name;
  }
  std::set<std::string> rig;
  for (const auto& [name, parent] : kRig) rig.insert(name);
  for (const auto& clip : c->clips) {
    // Tracks are compared by bare bone name, so a path such as Hips/Spine would fail here even
    // though it names a bone of the rig.
    for (const AnimationTrack& t : clip->tracks)
      EXPECT_TRUE(rig.count(t.bone)) << clip->name << ": " << t.bone;
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // the prefix.
    for (const AnimationEvent& e : clip->events)
      EXPECT_EQ(e.function.rfind("AnimationFunctions.", 0), 0u) << clip->name << ": " << e.function;
  }
}

TEST_F(DollController, FollowsTheRunTheEndingAndTheCopiesWithoutTouchingScale) {
  LogCapture logs;
  Animator* a = MakeRiggedDoll();
  SceneObject& root = a->gameObject();
  // A failure is reported at this line and not at the step that called it; the two state names in
  // the message tell the steps apart.
  auto expectState = [&](const char* state) { EXPECT_EQ(a->CurrentStateName(), state); };
  auto fire = [&](const char* trigger, float seconds) {
    a->SetTrigger(trigger);
    Run(seconds);
  };

  Run(0.5f);
  expectState("Idle");
  fire("Walk", 0.3f);
  expectState("Run");
  fire("Stumble", 0.5f);  // a hurdle: stumble and turn smelly
  a->SetBool("IsSmelly", true);
  expectState("Stumble");
  // Stumble ends without a trigger, and as IsSmelly was set while it played, the run goes on as
  // SmellyRun.
  Run(0.7f);
  expectState("SmellyRun");
  fire("Jump", 1.5f);
  expectState("Jump");
  // IsSmelly still holds, so Walk leads back to SmellyRun and not to Run.
  fire("Walk", 0.3f);
  expectState("SmellyRun");
  a->SetBool("IsSmelly", false);  // the washing patch
  Run(0.3f);
  expectState("Run");
  fire("Idle", 0.1f);  // the happy animation: idle, dance 2 s later, run on 5 s after the call
  Run(1.9f);
  // Fired 2 s after Idle, the dance is still on at 4.9 s and has given way to Run by 5.1 s with no
  // further trigger, so it must last between 2.9 and 3.1 s.
  fire("RampDance", 2.9f);
  expectState("RampDance");
  Run(0.2f);
  expectState("Run");

  fire("Idle", 0.5f);  // the finish line
  fire("JumpToStage", 1.8f);
  expectState("Idle");
  fire("KickAI", 0.6f);
  EXPECT_EQ(functions->kicks, 1);
  // Runs on until the kick is over and Idle is back, to show that its event fired once and not
  // again on the way out.
  Run(1.0f);
  expectState("Idle");
  EXPECT_EQ(functions->kicks, 1);
  fire("Winner", 4.35f);
  expectState("Winner");
  fire("StandPose", 1.0f);
  expectState("StandPose");
  fire("BackFlip", 1.5f);
  expectState("Idle");
  fire("Pose_2", 0.5f);
  expectState("Pose_2");
  a->SetTrigger("Pose_7");  // a pose the controller lacks: warned, ignored
  Run(0.2f);
  expectState("Pose_2");
  EXPECT_EQ(logs.Count(LogLevel::Warn, "Pose_7"), 1);
  // Loser leads on to Crying by itself within 1.6 s; LoserCry is not set on this doll.
  fire("Loser", 1.6f);
  expectState("Crying");

  // The states played above must have left scales alone, both the authored ones and the Head's
  // default of 1.
  EXPECT_TRUE(glm::length(FindIn(&root, "Spine")->transform().localScale() -
                          Vec3{1.4f, 1.2f, 1.4f}) < 1e-6f);
  EXPECT_TRUE(glm::length(FindIn(&root, "LeftLeg")->transform().localScale() - Vec3{1, 1.6f, 1}) <
              1e-6f);
  EXPECT_TRUE(glm::length(FindIn(&root, "Head")->transform().localScale() - Vec3{1, 1, 1}) < 1e-6f);
  EXPECT_EQ(logs.Count(LogLevel::Warn, "no bone"), 0);
}

TEST_F(DollController, CopiesAndTheIdleWalkerSettleInTheirStates) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*set)(Animator&);
    const char* state;
  };
  const Case cases[] = {
      {"a sad copy", [](Animator& a) { a.SetBool("SadIdle", true); }, "SadIdle"},
      {"a crying baby copy", [](Animator& a) { a.SetBool("LoserCry", true); }, "Crying"},
      {"a doll in the box", [](Animator& a) { a.SetTrigger("Winner"); }, "Winner"},
      {"a surfer waiting", [](Animator& a) { a.SetBool("IsSurfing", true); }, "Surf"},
      {"the idle walker", [](Animator& a) { a.SetFloat("Speed", 4); }, "Locomotion"},
      {"a cart pusher",
       [](Animator& a) {
         // Both are set before a frame runs. With HasItems true, the Walk that takes an ordinary
         // doll to Run leads to CartRun.
         a.SetBool("HasItems", true);
         a.SetTrigger("Walk");
       },
       "CartRun"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Animator* a = MakeRiggedDoll();
    c.set(*a);
    Run(0.5f);
    EXPECT_EQ(a->CurrentStateName(), c.state);
    world.DestroyImmediate(&a->gameObject());
  }
}

}  // namespace
}  // namespace dd::test
