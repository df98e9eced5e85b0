/*
 * Drives a World by hand in frames of 1/60 s and checks when coroutine sequences resume and what
 * ends them. Runner's sequences append to a log, so a test can compare what ran with the number of
 * frames it asked for. Stepper does the same for physics steps, and the tests change the time
 * scale to separate scaled from real time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/World.h"

namespace dd {
namespace {

class Runner : public Component {
  DD_COMPONENT(Runner)
 public:
  std::vector<std::string> log;
  std::vector<std::uint64_t> frames;

  Sequence Steps() {
    log.push_back("start");
    co_await Wait{0.5f};
    frames.push_back(time().frameCount);
    log.push_back("after wait");
    co_await NextFrame{};
    log.push_back("next frame");
    co_await Child();
    log.push_back("after child");
  }
  Sequence Child() {
    log.push_back("child");
    co_await WaitRealtime{0.1f};
    log.push_back("child done");
  }
  Sequence AtOnce() {
    log.push_back("done at once");
    co_return;
  }
  Sequence Forever() {
    for (;;) {
      log.push_back("tick");
      co_await NextFrame{};
    }
  }
};

class Stepper : public Component {
  DD_COMPONENT(Stepper)
 public:
  int steps = 0;
  float seen = 0;
  void PhysicsStep() override {
    ++steps;
    // Inside a physics step DeltaTime is the fixed step, not the length of the frame.
    seen = time().DeltaTime();
  }
};

class SequenceTest : public testing::Test {
 protected:
  Runner* Make() {
    obj = world.CreateObject("o");
    return obj->AddComponent<Runner>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(1.0f / 60.0f);
  }
  World world;
  SceneObject* obj = nullptr;
};

TEST_F(SequenceTest, RunsEagerlyThenResumesOnTheRightFrames) {
  Runner* r = Make();
  r->StartSequence(r->Steps());
  EXPECT_EQ(r->log, std::vector<std::string>{"start"});
  Frames(29);
  EXPECT_EQ(r->log.size(), 1u);
  Frames(1);  // 30 frames of 1/60 s is the half second
  ASSERT_EQ(r->frames.size(), 1u);
  EXPECT_EQ(r->frames[0], 30u);
  Frames(1);
  EXPECT_EQ(r->log.back(), "child");
  // The child's 0.1 s takes six frames, and the parent goes on in the same frame in which the
  // child ends.
  Frames(6);
  EXPECT_EQ(r->log.back(), "after child");
  EXPECT_EQ(world.sequences().Count(), 0u);
}

TEST_F(SequenceTest, DeactivationEndsSequencesButDisablingDoesNot) {
  Runner* r = Make();
  // Forever logs one tick inside StartSequence and then one per frame, so two frames enabled and
  // two disabled give 1 + 2 + 2 = 5.
  r->StartSequence(r->Forever());
  Frames(2);
  r->SetEnabled(false);
  Frames(2);
  EXPECT_EQ(r->log.size(), 5u);  // still ticking while disabled
  obj->SetActive(false);
  Frames(3);
  EXPECT_EQ(r->log.size(), 5u);
  EXPECT_EQ(world.sequences().Count(), 0u);
  obj->SetActive(true);
  Frames(2);
  EXPECT_EQ(r->log.size(), 5u);  // nothing restarts it
}

TEST_F(SequenceTest, StopByHandleAndDestroyEndTheSequence) {
  Runner* r = Make();
  SequenceHandle h = r->StartSequence(r->Forever());
  EXPECT_TRUE(r->IsSequenceRunning(h));
  r->StopSequence(h);
  EXPECT_FALSE(r->IsSequenceRunning(h));
  Frames(2);
  // The one entry is the tick logged by StartSequence itself; none follows the stop.
  EXPECT_EQ(r->log.size(), 1u);
  r->StartSequence(r->Forever());
  world.Destroy(obj);
  Frames(3);
  EXPECT_EQ(world.sequences().Count(), 0u);
}

TEST_F(SequenceTest, ASequenceThatEndsBeforeItsFirstWaitIsFreedAndItsHandleStaysValid) {
  Runner* r = Make();
  SequenceHandle h = r->StartSequence(r->AtOnce());
  // The handle records that a sequence was started, not that it is still alive, so it is set even
  // though the body has already finished.
  EXPECT_TRUE(h.IsSet());
  EXPECT_FALSE(r->IsSequenceRunning(h));
  EXPECT_EQ(r->log, std::vector<std::string>{"done at once"});
  Frames(1);
  EXPECT_EQ(world.sequences().Count(), 0u);
}

TEST_F(SequenceTest, DelayedCallUsesScaledTimeAndWaitRealtimeDoesNot) {
  Runner* r = Make();
  int calls = 0;
  r->DelayedCall([&] { ++calls; }, 0.2f);
  world.time().timeScale = 0.0f;
  Frames(30);
  EXPECT_EQ(calls, 0);
  r->StartSequence(r->Child());
  // Six frames cover the 0.1 s of real time and the seventh leaves room for rounding.
  Frames(7);
  EXPECT_EQ(r->log.back(), "child done");
  world.time().timeScale = 1.0f;
  // The call has made no progress while the scale was zero, so it still needs its full 0.2 s,
  // which is 12 frames.
  Frames(12);
  EXPECT_EQ(calls, 1);
}

TEST_F(SequenceTest, WaitUntilChecksFromTheNextFrame) {
  Runner* r = Make();
  // Already true when the sequence starts, so done staying 0 until a frame has run shows that the
  // condition is not tested at once.
  bool flag = true;
  struct Waiter {
    // The coroutine keeps only copies of the pointers, so what they point to must outlive it.
    static Sequence Run(bool* f, int* done) {
      co_await WaitUntil{[f] { return *f; }};
      ++*done;
    }
  };
  int done = 0;
  r->StartSequence(Waiter::Run(&flag, &done));
  EXPECT_EQ(done, 0);
  Frames(1);
  EXPECT_EQ(done, 1);
}

TEST_F(SequenceTest, PhysicsStepsFollowScaledTime) {
  auto* s = world.CreateObject("s")->AddComponent<Stepper>();
  Frames(60);  // one second at the 0.02 s default step
  // 1 s / 0.02 s = 50 steps, although only 60 frames of another length were run.
  EXPECT_EQ(s->steps, 50);
  EXPECT_FLOAT_EQ(s->seen, 0.02f);
  world.time().timeScale = 0.0f;
  Frames(10);
  EXPECT_EQ(s->steps, 50);
}

}  // namespace
}  // namespace dd
