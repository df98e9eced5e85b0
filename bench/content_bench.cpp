// What content costs the game: instantiating a level template of 300 objects (60 nested gate
// pairs with overrides, references and records), copying the live level, reading a level from
// disk cold and from the cache, and one inspection read.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/Inspector.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Json.h"
#include "engine/content/ResourceLibrary.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "support/AllocCounter.h"

namespace {

namespace fs = std::filesystem;

// The template JSON spells these values as text ("Bulky", "Slim"), so renaming one means changing
// the strings in Fixture too.
DD_ENUM(GateKind, Bulky, Slim, Tint)

struct GateLook {
  dd::Color Tint;
  float Pulse = 1;
  std::vector<float> Steps;
  // The strings given here are the keys the content uses: template fields, override paths such as
  // "Gate.Look.Pulse" and the Inspector path all spell them this way.
  void Fields(dd::FieldVisitor& f) {
    f("Tint", Tint);
    f("Pulse", Pulse);
    f("Steps", Steps);
  }
};

class Volume : public dd::Component {
  DD_COMPONENT(Volume)
 public:
  dd::Vec3 Size{1, 1, 1};
  dd::Vec3 Center{0, 0, 0};
  bool IsTrigger = false;
  void Fields(dd::FieldVisitor& f) override {
    f("Size", Size);
    f("Center", Center);
    f("IsTrigger", IsTrigger);
  }
};

class Gate : public dd::Component {
  DD_COMPONENT(Gate)
 public:
  int Value = 0;
  GateKind Kind = GateKind::Bulky;
  float Amount = 0;
  std::string Label;
  dd::Ref<Volume> Trigger;
  dd::Ref<dd::SceneObject> Mesh;
  // Set only by the overrides in gate_pair, where Left and Right point at each other. A gate
  // instantiated by itself keeps this unset.
  dd::Ref<Gate> Other;
  GateLook Look;
  void Fields(dd::FieldVisitor& f) override {
    f("Value", Value);
    f("Kind", Kind);
    f("Amount", Amount);
    f("Label", Label);
    f("Trigger", Trigger);
    f("Mesh", Mesh);
    f("Other", Other);
    f("Look", Look);
  }
  void OnEnable() override { ++enabled; }
  // Not listed in Fields, so it is a plain counter and no part of the content.
  int enabled = 0;
};

// Writes three templates that nest (level uses gate_pair, which uses gate) into a private
// temporary folder, then makes that folder the root of the global library. The folder lives as
// long as this object, so loads from disk must happen within its lifetime.
class Fixture {
 public:
  Fixture() {
    dd::TypeRegistry::Global().Register<Volume>();
    dd::TypeRegistry::Global().Register<Gate>();
    std::string pattern = (fs::temp_directory_path() / "dd-content-bench-XXXXXX").string();
    // mkdtemp overwrites the trailing X characters in place, so it needs a writable buffer, and
    // afterwards pattern holds the real path. Without the folder no benchmark has content, hence
    // the abort.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    Write("track/gate", R"({"name": "Gate", "components": [
        {"type": "Volume", "Size": [2, 3, 1], "IsTrigger": true},
        {"type": "Gate", "Value": 1, "Kind": "Bulky", "Amount": 0.5, "Label": "+1", "Trigger": {"ref": "."},
         "Mesh": {"ref": "Mesh"}, "Look": {"Tint": [1, 0.5, 0.5, 1], "Steps": [0.1, 0.2, 0.3]}}],
      "children": [{"name": "Mesh", "position": [0, 1.5, 0], "scale": [2, 3, 0.1]}]})");
    // One pair is 5 objects: its root, two gates and a Mesh under each. Sixty pairs make 300, and
    // the Level root is one more.
    Write("track/gate_pair", R"({"name": "GatePair", "children": [
        {"template": "track/gate", "name": "Left", "position": [-2, 0, 0], "set": {"Gate.Other": {"ref": "Right"}}},
        {"template": "track/gate", "name": "Right", "position": [2, 0, 0],
         "set": {"Gate.Value": -1, "Gate.Kind": "Slim", "Gate.Other": {"ref": "Left"}}}]})");
    dd::Json level = {{"name", "Level"}, {"children", dd::Json::array()}};
    for (int i = 0; i < 60; ++i) {
      dd::Json pair = {{"template", "track/gate_pair"},
                       {"name", "Pair" + std::to_string(i)},
                       {"position", {0, 0, 10 * i}},
                       {"set", {{"Left/Gate.Value", i}, {"Right/Gate.Look.Pulse", 2}}}};
      level["children"].push_back(pair);
    }
    Write("level", level.dump(1));
    dd::ResourceLibrary::Global().SetRoot(dir_);
  }
  ~Fixture() {
    // The error_code form reports a failed removal without throwing, which would end the process
    // if it left a destructor.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Takes the resource name without its extension, the same form the templates and LoadResource
  // use; "track/gate" becomes track/gate.json under the folder. The temporary stream closes at the
  // end of its statement, so the text is written out before the next step.
  void Write(const std::string& path, const std::string& text) {
    const fs::path file = dir_ / (path + ".json");
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }

 private:
  fs::path dir_;
};

Fixture& Content() {
  // Built on the first call and shared by all the benchmarks, so each one calls Content() before
  // it loads anything, whichever of them a filter selects.
  static Fixture f;
  return f;
}

void BM_InstantiateLevel300(benchmark::State& state) {
  Content();
  dd::World world;
  dd::TemplateHandle level = dd::LoadResource("level");
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    const auto before = dd::bench::AllocationCount();
    dd::SceneObject* root = dd::Instantiate(world, level);
    // Counted around Instantiate alone, so allocations made while tearing the copy down stay out
    // of the figure.
    allocs += dd::bench::AllocationCount() - before;
    benchmark::DoNotOptimize(root);
    state.PauseTiming();
    // Destroyed with the timer paused, so copies neither pile up in the world nor add their
    // teardown to the time.
    world.DestroyImmediate(root);
    world.Frame(0);
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(level->objectCount());
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_InstantiateLevel300)->Unit(benchmark::kMicrosecond);

void BM_CopyLiveLevel300(benchmark::State& state) {
  Content();
  dd::World world;
  dd::SceneObject* original = dd::Instantiate(world, "level");
  for (auto _ : state) {
    // The original stays in the world for the whole run; only the copy is destroyed after each
    // pass.
    dd::SceneObject* copy = dd::Instantiate(*original);
    benchmark::DoNotOptimize(copy);
    state.PauseTiming();
    world.DestroyImmediate(copy);
    world.Frame(0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CopyLiveLevel300)->Unit(benchmark::kMicrosecond);

void BM_LoadLevelCold(benchmark::State& state) {
  Content();
  for (auto _ : state) {
    // Clearing is inside the timed loop and counts towards the result. Cold refers to the
    // library's cache: the operating system may still hold the files in memory.
    dd::ResourceLibrary::Global().Clear();
    benchmark::DoNotOptimize(dd::LoadResource("level"));
  }
}
BENCHMARK(BM_LoadLevelCold)->Unit(benchmark::kMicrosecond);

void BM_LoadLevelCached(benchmark::State& state) {
  Content();
  // Fills the cache first, so that the timed calls measure the lookup and not the first read.
  dd::LoadResource("level");
  for (auto _ : state) benchmark::DoNotOptimize(dd::LoadResource("level"));
}
BENCHMARK(BM_LoadLevelCached);

void BM_InspectRead(benchmark::State& state) {
  Content();
  dd::World world;
  dd::Instantiate(world, "level");
  // The path crosses a reference: Right's Gate leads through Other to Left's Gate. Left has no
  // Pulse override, so the value read is the default 1, not the 2 set on Right.
  for (auto _ : state) benchmark::DoNotOptimize(dd::Inspector::Read(world, "Level.Pair30.Right.Gate.Other.Look.Pulse"));
}
BENCHMARK(BM_InspectRead);

}  // namespace

BENCHMARK_MAIN();
