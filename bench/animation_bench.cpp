// The cost of the animator step: N running dolls of the full rig (19 bones) playing the dolls'
// controller, beside idle ones that are switched off. What matters is nanoseconds per animating
// doll, flat in the number of switched-off dolls, and zero heap allocations per frame, also while
// triggers keep starting blends and the kick's event fires.
#include <benchmark/benchmark.h>

#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorSystem.h"
#include "engine/content/ResourceLibrary.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "support/AllocCounter.h"

namespace {

// Pairs of bone and parent, where null stands for the doll's root. Each parent must come before
// its children, because MakeDoll looks it up among the bones already created; with LeftHand ahead
// of LeftForearm the lookup would find nothing.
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

// Searches depth first, the starting object included, and answers the first match, or null when no
// name fits.
dd::SceneObject* FindIn(dd::SceneObject* root, const char* name) {
  if (root->name == name) return root;
  for (dd::SceneObject* c : root->children())
    if (dd::SceneObject* f = FindIn(c, name)) return f;
  return nullptr;
}

// Receives the kick's event, as the game's component of that name does.
class AnimationFunctions : public dd::Component {
  DD_COMPONENT(AnimationFunctions)
 public:
  int hits = 0;
  void CriticalHit() { ++hits; }
  // Does nothing, but gives the two hair events a handler to call.
  void Hair() {}
};

dd::Animator* MakeDoll(dd::World& world) {
  dd::SceneObject* root = world.CreateObject("Doll");
  root->SetActive(false);  // as content builds it: fields first, then enabled
  for (const auto& [name, parent] : kRig)
    world.CreateObject(name, parent ? FindIn(root, parent) : root);
  root->AddComponent<AnimationFunctions>();
  auto* a = root->AddComponent<dd::Animator>();
  a->Controller = dd::Asset<dd::AnimatorController>("animation/doll/doll_controller");
  // Comes last, so the animator is enabled with its bones, event receiver and controller in place.
  root->SetActive(true);
  return a;
}

// The three arguments are the number of running dolls, the number of switched-off dolls, and
// whether triggers keep firing.
void BM_Animators(benchmark::State& state) {
  const int running = static_cast<int>(state.range(0));
  const int off = static_cast<int>(state.range(1));
  const bool triggers = state.range(2) != 0;
  auto& types = dd::TypeRegistry::Global();
  dd::RegisterAnimationTypes(types);
  types.RegisterHandler<AnimationFunctions>("CriticalHit", &AnimationFunctions::CriticalHit);
  types.RegisterHandler<AnimationFunctions>("PutDownHair", &AnimationFunctions::Hair);
  types.RegisterHandler<AnimationFunctions>("ThrowHair", &AnimationFunctions::Hair);
  dd::World world;
  dd::InstallAnimators(world);
  std::vector<dd::Animator*> dolls;
  for (int i = 0; i < running + off; ++i) {
    dd::Animator* a = MakeDoll(world);
    a->SetTrigger("Walk");
    // The first `running` dolls stay on. The others are switched off only after their trigger is
    // set, and are left out of the list that gets new triggers.
    if (i >= running)
      a->gameObject().SetActive(false);
    else
      dolls.push_back(a);
  }
  // Half a second of game time passes before counting starts, so that setup done in the first
  // frames stays out of the figures.
  for (int i = 0; i < 30; ++i) world.Frame(1.0f / 60.0f);
  const char* moves[] = {"Stumble", "Walk", "KickAI", "Winner", "Walk"};
  const auto before = dd::bench::AllocationCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    // Every 20 frames each fourth doll gets a new move. With 20 dolls these are 0, 4, 8, 12 and
    // 16, which at frame 0 pick entries 0, 4, 3, 2 and 1, so the blends differ between dolls; 20
    // frames later each moves on by one entry.
    if (triggers && frames % 20 == 0)
      for (std::size_t i = 0; i < dolls.size(); i += 4)
        dolls[i]->SetTrigger(moves[(frames / 20 + i) % 5]);
    world.Frame(1.0f / 60.0f);
    ++frames;
  }
  // Read before the counters are filled, as adding them may allocate too.
  const auto allocs = dd::bench::AllocationCount() - before;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  // The inverted rate is time per doll and frame: 1000 frames of 20 dolls in 0.01 s give 2 million
  // a second, and so 500 ns.
  state.counters["ns_per_doll"] =
      benchmark::Counter(static_cast<double>(frames) * running,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// The second row is the baseline: the first has fewer running dolls, the third adds 500
// switched-off ones and the fourth adds triggers, so each differs from it in one argument.
BENCHMARK(BM_Animators)
    ->Args({2, 0, 0})
    ->Args({20, 0, 0})
    ->Args({20, 500, 0})
    ->Args({20, 0, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
