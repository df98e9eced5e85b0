/*
 * Feeds pointer events, key events and timed scripts into Input and checks what it reports frame
 * by frame. Queued events count from the next world frame, so the tests queue first, run a frame
 * and then read. Presses and releases are reported for a single frame, while held state, positions
 * and joystick axes carry over, which makes the order of the steps part of each test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace dd {
namespace {

class InputTest : public testing::Test {
 protected:
  InputTest() : input(world.AddSystem<Input>(world)) {}
  void Frame() { world.Frame(1.0f / 60.0f); }
  void Pointer(PointerPhase phase, float x, float y, int finger = 0) {
    input.Queue(PointerEvent{phase, x, y, finger});
  }
  // Declared before the reference below, because the constructor adds the Input system to this
  // world, which must already exist.
  World world;
  Input& input;
};

TEST_F(InputTest, PointerStateFollowsPressHoldAndReleaseFrameByFrame) {
  // One frame: the events queued for it and the state expected once it has run.
  struct Expect {
    std::vector<PointerEvent> events;
    bool down, held, up;
    Vec2 position, delta;
  };
  // The rows form one sequence and cannot be reordered, since each delta is measured from the
  // position in the row before. The press gives 100 - 10 = 90 and 200 - 10 = 190; the two moves in
  // one frame add up to 160 - 100 = 60 and 210 - 200 = 10.
  const std::vector<Expect> frames = {
      {{{PointerPhase::Move, 10, 10}}, false, false, false, {10, 10}, {10, 10}},  // hover
      {{{PointerPhase::Down, 100, 200}}, true, true, false, {100, 200}, {90, 190}},
      {{}, false, true, false, {100, 200}, {0, 0}},
      {{{PointerPhase::Move, 130, 200}, {PointerPhase::Move, 160, 210}},
       false,
       true,
       false,
       {160, 210},
       {60, 10}},
      {{{PointerPhase::Up, 170, 210}}, false, false, true, {170, 210}, {10, 0}},
      {{}, false, false, false, {170, 210}, {0, 0}},
      {{{PointerPhase::Down, 5, 5}, {PointerPhase::Up, 5, 5}},
       true,
       false,
       true,
       {5, 5},
       {-165, -205}},  // a quick tap
  };
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    for (const PointerEvent& e : frames[i].events) input.Queue(e);
    Frame();
    const PointerState& p = input.pointer();
    EXPECT_EQ(p.down, frames[i].down);
    EXPECT_EQ(p.held, frames[i].held);
    EXPECT_EQ(p.up, frames[i].up);
    EXPECT_EQ(p.position, frames[i].position);
    EXPECT_EQ(p.delta, frames[i].delta);
    EXPECT_EQ(input.events().size(), frames[i].events.size());
  }
}

TEST_F(InputTest, MultiTouchSwitchDecidesWhetherOtherFingersCount) {
  Pointer(PointerPhase::Down, 10, 10, 0);
  Pointer(PointerPhase::Down, 50, 50, 1);
  Frame();
  EXPECT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.pointer().position, Vec2(10, 10)) << "the first finger is the primary pointer";

  // Takes effect at once: the count falls to 1 before another frame runs.
  input.SetMultiTouchEnabled(false);
  EXPECT_EQ(input.touchCount(), 1);
  Pointer(PointerPhase::Move, 60, 60, 1);
  Pointer(PointerPhase::Down, 70, 70, 2);
  Frame();
  EXPECT_EQ(input.touchCount(), 1);
  EXPECT_TRUE(input.events().empty()) << "other fingers are ignored";
  // Finger 1 went down while it still counted, but its release is now ignored, so only one event
  // is seen and no touch is left behind.
  Pointer(PointerPhase::Up, 10, 10, 0);
  Pointer(PointerPhase::Up, 60, 60, 1);
  Frame();
  EXPECT_EQ(input.touchCount(), 0);
  EXPECT_TRUE(input.pointer().up);
  EXPECT_EQ(input.events().size(), 1u);
}

TEST_F(InputTest, ArrowsAndWasdMakeTheJoystickAxes) {
  struct Case {
    std::vector<Key> held;
    Vec2 joystick;
    Vec2 expected;
  };
  // Opposite keys cancel out, and two keys for the same direction count once. In the last row 1 +
  // 0.5 = 1.5 is cut to 1.
  const Case cases[] = {
      {{}, {0, 0}, {0, 0}},
      {{Key::Right}, {0, 0}, {1, 0}},
      {{Key::A, Key::W}, {0, 0}, {-1, 1}},
      {{Key::Left, Key::Right}, {0, 0}, {0, 0}},
      {{Key::Down, Key::S}, {0, 0}, {0, -1}},
      {{}, {0.5f, -0.25f}, {0.5f, -0.25f}},
      {{Key::D}, {0.5f, 0}, {1, 0}},  // the sum stays within the axis range
  };
  for (const Case& c : cases) {
    for (Key k : c.held) input.Queue(KeyEvent{k, true});
    input.SetJoystickAxes(c.joystick);
    Frame();
    EXPECT_EQ(input.GetAxis("Horizontal"), c.expected.x);
    EXPECT_EQ(input.GetAxis("Vertical"), c.expected.y);
    // Letting go and running a frame keeps this row's keys out of the next one.
    for (Key k : c.held) input.Queue(KeyEvent{k, false});
    Frame();
  }
  input.SetJoystickAxes({0, 0});
  input.Queue(KeyEvent{Key::Up, true});
  Frame();
  EXPECT_TRUE(input.GetKeyDown(Key::Up));
  Frame();
  EXPECT_FALSE(input.GetKeyDown(Key::Up));
  EXPECT_TRUE(input.GetKey(Key::Up));
  LogCapture logs;
  // An unknown axis reads 0 and warns once per name, so code that polls it every frame does not
  // flood the log.
  EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
  EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
  EXPECT_EQ(logs.Count(LogLevel::Warn, "Mouse X"), 1);
}

TEST_F(InputTest, ScriptPlaysGesturesOnRealTime) {
  std::string error;
  // The drag runs from 0.1 to 0.6 s, the tap comes at 1.0 s and the key is held from 1.5 to 2.0 s.
  auto script = InputScript::Parse(nlohmann::json::parse(R"([
      {"at": 0.1, "drag": {"from": [100, 500], "to": [400, 500], "seconds": 0.5}},
      {"at": 1.0, "tap": [50, 60]},
      {"at": 1.5, "key": "Left", "seconds": 0.5}
    ])"),
                                   "test", error);
  ASSERT_TRUE(script) << error;
  input.SetScript(std::move(*script));
  std::vector<float> xs;
  int downs = 0, ups = 0;
  bool leftHeldAt1_75 = false;
  world.time().timeScale = 0.5f;  // real time drives the script, not game time
  // 150 frames of 1/60 s make 2.5 s of real time but only 1.25 s of game time, in which the key
  // would never be pressed.
  for (int i = 0; i < 150; ++i) {
    Frame();
    const PointerState& p = input.pointer();
    downs += p.down;
    ups += p.up;
    // Both ends of the drag have y = 500 and the tap has 60, so this collects the drag alone.
    if (p.held && p.position.y == 500) xs.push_back(p.position.x);
    // Frames are about 0.017 s apart and the window is 0.02 s wide, so a frame falls inside it.
    if (std::abs(world.time().unscaledTime - 1.75) < 0.01) leftHeldAt1_75 = input.GetKey(Key::Left);
  }
  EXPECT_EQ(downs, 2);
  EXPECT_EQ(ups, 2);
  // Half a second holds about 30 frames; 25 leaves room at both ends.
  ASSERT_GE(xs.size(), 25u);
  EXPECT_EQ(xs.front(), 100.0f);
  EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end())) << "the drag moves steadily";
  EXPECT_EQ(input.pointer().position, Vec2(50, 60));
  EXPECT_TRUE(leftHeldAt1_75);
  EXPECT_FALSE(input.GetKey(Key::Left));
  EXPECT_TRUE(input.script()->finished());
}

TEST(InputScriptTest, MalformedScriptsNameTheEntryAndField) {
  struct Case {
    const char* json;
    const char* needle;
  };
  // Entries are counted from 0, so the valid first entry in the third row makes the bad one entry
  // 1.
  const Case cases[] = {
      {R"({"at": 1})", "list of timed entries"},
      {R"([{"tap": [1, 2]}])", "entry 0: 'at' must be a number"},
      {R"([{"at": 1, "tap": [1, 2]}, {"at": -1, "tap": [1, 2]}])",
       "entry 1: 'at' must be 0 or more"},
      {R"([{"at": 1, "tap": [1]}])", "'tap' must be [x, y]"},
      {R"([{"at": 1, "key": "Q"}])", "'key' must name a key"},
      {R"([{"at": 1, "drag": {"from": [0, 0], "to": [1, 1]}}])", "'seconds' must be a number"},
      {R"([{"at": 1, "jump": true}])", "no action"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(InputScript::Parse(nlohmann::json::parse(c.json), "s.json", error)) << c.json;
    EXPECT_NE(error.find(c.needle), std::string::npos) << error;
    // Searching backwards from position 0 can only match at the very start, so the message must
    // begin with the source name.
    EXPECT_EQ(error.rfind("s.json", 0), 0u) << error;
  }
}

}  // namespace
}  // namespace dd
