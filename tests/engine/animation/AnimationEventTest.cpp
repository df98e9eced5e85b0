/*
 * Runs one-state controllers whose clips carry timed events and counts the calls that reach a
 * probe component on the doll. Handlers are registered by name in SetUp, and the clip's JSON
 * refers to them as "EventProbe.Hit" and "EventProbe.Other". The tests cover loops, one-shots,
 * very fast playback, dolls destroyed from inside a handler, and events nobody can receive.
 */
#include <functional>

#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "tests/engine/animation/AnimationTestSupport.h"

namespace dd::test {
namespace {

class EventProbe : public Component {
  DD_COMPONENT(EventProbe)
 public:
  int hits = 0, others = 0;
  std::function<void(EventProbe&)> onHit;
  void Hit() {
    ++hits;
    // Runs after the count, and may destroy this very probe, so nothing here touches a member
    // afterwards.
    if (onHit) onHit(*this);
  }
  void Other() { ++others; }
};

// One state "Kick": a clip of `duration` s with the given events.
std::shared_ptr<AnimatorController> KickController(bool loop, const std::string& events,
                                                   float duration = 1.0f) {
  return ControllerFromText(R"({"states": [{"name": "Kick", "clip": )" +
                            HoldClip("Leg", -60, duration, loop, events) + "}]}");
}

class AnimationEvents : public AnimationWorld {
 protected:
  void SetUp() override {
    AnimationWorld::SetUp();
    TypeRegistry::Global().RegisterHandler<EventProbe>("Hit", &EventProbe::Hit);
    TypeRegistry::Global().RegisterHandler<EventProbe>("Other", &EventProbe::Other);
  }
  EventProbe* Probe(Animator* a) { return a->gameObject().AddComponent<EventProbe>(); }
};

TEST_F(AnimationEvents, FireOncePerPassOfALoop) {
  Animator* a = MakeDoll(KickController(true, R"([{"time": 0.5, "function": "EventProbe.Hit"}])"));
  EventProbe* p = Probe(a);
  // Passes 0.5 and 1.5 s; the third event would come at 2.5 s.
  Run(2.25f);
  EXPECT_EQ(p->hits, 2);
}

TEST_F(AnimationEvents, NeverTwiceInOneFrame) {
  Animator* a = MakeDoll(KickController(true, R"([{"time": 0.5, "function": "EventProbe.Hit"}])"));
  EventProbe* p = Probe(a);
  // The frame takes in the event times 0.5 and 1.5, yet one call is expected.
  a->PlaybackSpeed = 150;  // 2.5 passes in one frame
  Run(kFrame);
  EXPECT_EQ(p->hits, 1);
}

TEST_F(AnimationEvents, AOneShotFiresOnceAndAnEventAtZeroFiresOnEntry) {
  Animator* a = MakeDoll(KickController(false, R"([{"time": 0, "function": "EventProbe.Other"},
                                                  {"time": 0.4, "function": "EventProbe.Hit"}])"));
  EventProbe* p = Probe(a);
  Run(kFrame);
  EXPECT_EQ(p->others, 1);
  EXPECT_EQ(p->hits, 0);
  // Well past the clip's one second: neither event may repeat once a one-shot has ended.
  Run(3.0f);
  EXPECT_EQ(p->others, 1);
  EXPECT_EQ(p->hits, 1);
}

TEST_F(AnimationEvents, NoEventReachesAnObjectThatDied) {
  Animator* a = MakeDoll(KickController(true, R"([{"time": 0.5, "function": "EventProbe.Hit"},
                                                 {"time": 0.5, "function": "EventProbe.Hit"}])"));
  EventProbe* p = Probe(a);
  // A Ref turns false when its object dies, while the raw pointer p would dangle.
  Ref<EventProbe> probe(p);
  int calls = 0;
  p->onHit = [&](EventProbe& self) {
    ++calls;
    self.world().DestroyImmediate(&self.gameObject());
  };
  Run(0.6f);
  EXPECT_FALSE(probe);
  EXPECT_EQ(calls, 1);  // the second event of the same moment found the doll dead
  Run(2.0f);
  EXPECT_EQ(calls, 1);
}

TEST_F(AnimationEvents, NoEventAfterADeferredDestroyHasRun) {
  // With a loop of 0.25 s, a surviving doll would fire about eight times in the two seconds.
  Animator* a =
      MakeDoll(KickController(true, R"([{"time": 0.1, "function": "EventProbe.Hit"}])", 0.25f));
  EventProbe* p = Probe(a);
  int calls = 0;
  p->onHit = [&](EventProbe& self) {
    ++calls;
    self.world().Destroy(&self.gameObject());
  };
  Run(2.0f);
  EXPECT_EQ(calls, 1);
  // The dead doll's animator must also have left the system's active list.
  EXPECT_EQ(world.GetSystem<AnimatorSystem>()->ActiveCount(), 0u);
}

TEST_F(AnimationEvents, AnUnknownHandlerOrAMissingReceiverIsWarnedAboutOnce) {
  LogCapture logs;
  Animator* a = MakeDoll(KickController(true, R"([{"time": 0.2, "function": "EventProbe.Nope"},
                                                 {"time": 0.6, "function": "EventProbe.Nope"},
                                                 {"time": 0.5, "function": "EventProbe.Hit"}])"));
  // Three passes meet the unknown handler six times and the missing receiver three times, yet each
  // is warned about once.
  Run(3.0f);  // no EventProbe on the doll
  EXPECT_EQ(logs.Count(LogLevel::Warn, "EventProbe.Nope"), 1);
  EXPECT_EQ(logs.Count(LogLevel::Warn, "no EventProbe"), 1);
  EventProbe* p = Probe(a);  // a receiver added later is found
  // One more pass of the loop, so one hit.
  Run(1.0f);
  EXPECT_EQ(p->hits, 1);
}

}  // namespace
}  // namespace dd::test
