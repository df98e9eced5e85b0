/*
 * Checks single tweens against values worked out by hand: tweens are made in a small world, frames
 * are stepped, usually of 1/60 s, and the driven values are read on the way and at the end. One
 * shared system writes through a transform, a getter and setter pair or a plain float, and calls
 * back into lambdas that count or append to the fixture's log. Midpoints are compared with a
 * tolerance, while a landing is often compared exactly. Two tests run a pair of tweens side by
 * side by different ways and demand equal floats. Locals driven by reference must outlive the
 * stepping of their tweens.
 */
#include <cmath>
#include <functional>
#include <stdexcept>

#include "engine/core/Log.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace dd {
namespace {

using testing_tween::ExpectRotation;
using testing_tween::ExpectVec;
using testing_tween::kFrame;

// A component with values of its own to tween: the public fields are reached directly or through
// lambdas, the private offset only through its getter and setter.
class Panel : public Component {
  DD_COMPONENT(Panel)
 public:
  float alpha = 1;
  Color tint = Color::White();
  [[nodiscard]] Vec2 textureOffset() const { return offset_; }
  void SetTextureOffset(Vec2 v) { offset_ = v; }

 private:
  Vec2 offset_{0, 0};
};

class TweenTest : public testing_tween::TweenFixture {};

TEST_F(TweenTest, TransformTweensReachTheirEndsInWorldOrLocalSpace) {
  // The parent is moved and turned so local and world values differ.
  Transform& parent = Make("parent", {10, 0, 0});
  parent.SetRotation(Euler(0, 90, 0));
  // make builds the tween under test, and read fetches the value in the space that tween works in;
  // mid and end are what read gives after 30 and 60 frames.
  struct Case {
    const char* name;
    std::function<Tween(Transform&)> make;
    std::function<Vec3(const Transform&)> read;
    Vec3 mid, end;
  };
  const Vec3 diag{0.70710678f, 0, 0.70710678f};
  // Each child starts at its parent's place, so world x begins at 10 and local x at 0. Move thus
  // passes (11, 2, 0) on its way to (12, 4, 0), and MoveY leaves x at 10. Rotate goes from the
  // inherited yaw of 90 to 180; at 135 forward is (0.7071, 0, -0.7071).
  const Case cases[] = {
      {"Move", [&](Transform& t) { return tweens.Move(t, {12, 4, 0}, 1); },
       [](const Transform& t) { return t.position(); }, {11, 2, 0}, {12, 4, 0}},
      {"MoveLocal", [&](Transform& t) { return tweens.MoveLocal(t, {2, 4, 0}, 1); },
       [](const Transform& t) { return t.localPosition(); }, {1, 2, 0}, {2, 4, 0}},
      {"MoveY", [&](Transform& t) { return tweens.MoveY(t, 4, 1); },
       [](const Transform& t) { return t.position(); }, {10, 2, 0}, {10, 4, 0}},
      {"MoveZ", [&](Transform& t) { return tweens.MoveZ(t, -6, 1); },
       [](const Transform& t) { return t.position(); }, {10, 0, -3}, {10, 0, -6}},
      {"MoveLocalX", [&](Transform& t) { return tweens.MoveLocalX(t, 2, 1); },
       [](const Transform& t) { return t.localPosition(); }, {1, 0, 0}, {2, 0, 0}},
      {"Scale", [&](Transform& t) { return tweens.Scale(t, 3.0f, 1); },
       [](const Transform& t) { return t.localScale(); }, {2, 2, 2}, {3, 3, 3}},
      {"ScaleVector", [&](Transform& t) { return tweens.Scale(t, Vec3{1, 2, 3}, 1); },
       [](const Transform& t) { return t.localScale(); }, {1, 1.5f, 2}, {1, 2, 3}},
      // The parent's quarter turn is where the world rotation starts.
      {"Rotate", [&](Transform& t) { return tweens.Rotate(t, {0, 180, 0}, 1); },
       [](const Transform& t) { return t.forward(); }, {0.70710678f, 0, -0.70710678f}, {0, 0, -1}},
      {"RotateLocal", [&](Transform& t) { return tweens.RotateLocal(t, {0, 90, 0}, 1); },
       [](const Transform& t) { return t.localRotation() * kVec3Forward; }, diag, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* o = world.CreateObject(c.name, &parent.gameObject());
    Tween t = c.make(o->transform()).SetEase(Ease::Linear);
    Frames(30);
    ExpectVec(c.read(o->transform()), c.mid, 1e-3f);
    EXPECT_TRUE(t.IsActive());
    Frames(30);
    ExpectVec(c.read(o->transform()), c.end);
    EXPECT_FALSE(t.IsActive());
    world.DestroyImmediate(o);
  }
}

TEST_F(TweenTest, GetterSetterAndFieldTweensDriveAnyValue) {
  SceneObject* o = world.CreateObject("panel");
  Panel* p = o->AddComponent<Panel>();
  // Tweened by reference and without an owner, so it must live as long as its tween runs; here the
  // tween ends within the test.
  float free = 2;
  tweens.Field(*p, p->alpha, 0.0f, 1).SetEase(Ease::Linear);
  tweens.To(*p, [p] { return p->tint; }, [p](Color c) { p->tint = c; }, Color{1, 0, 0, 1}, 1)
      .SetEase(Ease::Linear);
  tweens.To(*p, &Panel::textureOffset, &Panel::SetTextureOffset, Vec2{0, 10}, 1)
      .SetEase(Ease::Linear);
  tweens.Field(free, 4.0f, 1).SetEase(Ease::Linear);
  Frames(30);
  EXPECT_NEAR(p->alpha, 0.5f, 1e-4f);
  EXPECT_NEAR(p->tint.g, 0.5f, 1e-4f);
  EXPECT_NEAR(p->textureOffset().y, 5.0f, 1e-3f);
  EXPECT_NEAR(free, 3.0f, 1e-4f);
  EXPECT_TRUE(tweens.IsTweening(*p));
  Frames(30);
  EXPECT_EQ(p->alpha, 0.0f);
  EXPECT_EQ(p->tint, Color::Red());
  EXPECT_EQ(p->textureOffset(), Vec2(0, 10));
  EXPECT_EQ(free, 4.0f);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, TwoLoopYoyoGrowsAndComesBackExactly) {
  Transform& t = Make();
  int steps = 0, completions = 0;
  tweens.Scale(t, 1.5f, 0.5f)
      .SetEase(Ease::InCirc)
      .SetLoops(2, LoopType::Yoyo)
      .OnStepComplete([&] { ++steps; })
      .OnComplete([&] { ++completions; });
  // Half of the first pass: the InCirc curve gives 1 - sqrt(1 - 0.25), about 0.134, so the scale
  // is about 1.067.
  Frames(15);
  const float growing = t.localScale().x;
  EXPECT_NEAR(growing, 1.0f + 0.5f * EaseValue(Ease::InCirc, 0.5f), 1e-4f);
  Frames(15);
  EXPECT_FLOAT_EQ(t.localScale().x, 1.5f);
  EXPECT_EQ(steps, 1);
  Frames(15);
  // On the way back the ease runs backwards in time: the same point of the curve, mirrored.
  EXPECT_NEAR(t.localScale().x, growing, 1e-4f);
  Frames(15);
  EXPECT_EQ(t.localScale(), Vec3(1, 1, 1));
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(completions, 1);
  Frames(5);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, RestartAndIncrementalLoops) {
  float restart = 0, incremental = 0, endless = 0;
  tweens.Field(restart, 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(3, LoopType::Restart);
  tweens.Field(incremental, 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
  Tween forever =
      tweens.Field(endless, 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  // At 0.75 s each is halfway through its second pass. Restart is at 0.5 again, Incremental adds
  // the pass already done and stands at 1.5, and Yoyo is at 0.5 on its way down.
  Frames(45);
  EXPECT_NEAR(restart, 0.5f, 1e-4f);
  EXPECT_NEAR(incremental, 1.5f, 1e-4f);
  EXPECT_NEAR(endless, 0.5f, 1e-4f);
  Frames(45);
  EXPECT_EQ(restart, 1.0f);
  EXPECT_EQ(incremental, 3.0f);
  // An endless tween never completes; after an hour of loops it is as precise as at first.
  for (int i = 0; i < 60 * 60; ++i) world.Frame(1.0f);
  EXPECT_TRUE(forever.IsActive());
  // 3600 s hold 7200 whole passes, an even number, so the yoyo is back where it was at 1.5 s: at 1
  // and about to go down. A quarter second later it passes 0.5.
  Frames(15);
  EXPECT_NEAR(endless, 0.5f, 1e-3f);
}

TEST_F(TweenTest, LoopingTweensStepTheSameWithOrWithoutCallbacks) {
  // A looping tween without callbacks takes the pass's own step; one with an update callback
  // the general one. Both must leave the very same floats every frame, through the turns.
  struct Case {
    int loops;
    LoopType type;
  };
  const Case cases[] = {{-1, LoopType::Yoyo},       {-1, LoopType::Restart},
                        {-1, LoopType::Incremental}, {3, LoopType::Yoyo},
                        {4, LoopType::Restart},      {3, LoopType::Incremental}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type) * 100 + c.loops);
    // Starting at 0.25 rather than 0 brings the start value into the arithmetic, where a
    // difference in rounding between the two steps could show.
    float plain = 0.25f, watched = 0.25f;
    int updates = 0;
    tweens.Field(plain, 1.0f, 0.3f).SetEase(Ease::InOutSine).SetLoops(c.loops, c.type);
    tweens.Field(watched, 1.0f, 0.3f)
        .SetEase(Ease::InOutSine)
        .SetLoops(c.loops, c.type)
        .OnUpdate([&] { ++updates; });
    for (int i = 0; i < 100; ++i) {
      // Every seventh frame lasts 0.05 s, three times the usual, so the turns fall at uneven
      // places within a frame. The 100 frames add up to about 2.17 s, past the 0.9 s of the
      // three-loop cases and the 1.2 s of the four-loop one, so the ends are compared too.
      world.Frame(i % 7 == 0 ? 0.05f : kFrame);
      ASSERT_EQ(plain, watched) << "frame " << i;
    }
    EXPECT_GT(updates, 0);
    // The endless cases would otherwise go on writing to plain and watched after they leave scope.
    tweens.KillAll();
  }
}

TEST_F(TweenTest, AWorldAxisTweenWritesWhatTheTransformWouldUnderAnyParent) {
  // The axis tween reads the world position its own way; it must land on the same floats as
  // reading and writing through the transform, zeros and negative zeros included.
  struct Case {
    bool parented;
    Vec3 parentPosition;
    Vec3 parentEuler;
    Vec3 parentScale;
    Vec3 start;
  };
  // The rows go from no parent, through parents that only shift or change nothing, to turned and
  // scaled ones. Where parented is false, the parent's values do not reach a and b.
  const Case cases[] = {
      {false, {}, {}, {}, {0.2f, -0.0f, -0.0f}},
      {true, {1.3f, -0.7f, 12.1f}, {0, 0, 0}, {1, 1, 1}, {0.1f, 0.0f, -0.0f}},
      {true, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {-0.0f, 2.5f, 0.0f}},
      {true, {-4.2f, 3.3f, 0.9f}, {10, 35, -20}, {1.5f, 0.8f, 2.0f}, {0.3f, -1.1f, 7.7f}},
      {true, {0.5f, 0.25f, 100.3f}, {0, 90, 0}, {0.3f, 0.3f, 0.3f}, {0.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parentEuler.y);
    Transform& parent = Make("parent", c.parentPosition);
    parent.SetLocalEulerAngles(c.parentEuler);
    parent.SetLocalScale(c.parentScale);
    Transform& a = Make("a");
    Transform& b = Make("b");
    if (c.parented) {
      a.SetParent(&parent);
      b.SetParent(&parent);
    }
    // Set after the parent, so that the local start is exactly the row's value, whatever attaching
    // did to the pose.
    a.SetLocalPosition(c.start);
    b.SetLocalPosition(c.start);
    tweens.MoveX(a, 3.0f, 0.4f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    // The way to compare with: read the whole world position, replace x and write it back, over
    // the same time as the axis tween on a.
    tweens
        .To(
            b.gameObject(), [&] { return b.position().x; },
            [&](float x) {
              Vec3 p = b.position();
              p.x = x;
              b.SetPosition(p);
            },
            3.0f, 0.4f)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Yoyo);
    for (int i = 0; i < 40; ++i) {
      world.Frame(kFrame);
      if (i % 5 == 0) {  // now and then a reader cleans both
        (void)a.position();
        (void)b.position();
      }
      for (int axis = 0; axis < 3; ++axis) {
        // All three local axes are compared, since under a turned parent a change of world x can
        // alter more than local x.
        const float av = a.localPosition()[axis], bv = b.localPosition()[axis];
        // Equality alone would let -0.0 pass for 0.0, hence the sign bits.
        ASSERT_TRUE(av == bv && std::signbit(av) == std::signbit(bv))
            << "frame " << i << " axis " << axis << ": " << av << " vs " << bv;
      }
    }
    // The endless tweens go first: the lambdas refer to b, whose object is destroyed right after.
    tweens.KillAll();
    for (Transform* t : {&a, &b, &parent}) world.DestroyImmediate(&t->gameObject());
  }
}

TEST_F(TweenTest, SpeedBasedDurationComesFromTheDistanceLeftAtTheStart) {
  Transform& a = Make("a");
  Transform& b = Make("b");
  Transform& c = Make("c");
  // 10 units at 5 a second take 2 s, and 90 degrees at 30 a second take 3 s.
  Tween plain = tweens.Move(a, {10, 0, 0}, 5).SetSpeedBased().SetEase(Ease::Linear);
  // Moved during the delay: 5 units left at the start, so 1 s after the delay.
  Tween delayed = tweens.MoveX(b, 10, 5).SetSpeedBased().SetDelay(1).SetEase(Ease::Linear);
  Tween turn = tweens.RotateLocal(c, {0, 90, 0}, 30).SetSpeedBased().SetEase(Ease::Linear);
  Frames(30);
  // Half a second into the delay. Had the duration been fixed from the original 10 units, this
  // tween would end at 3 s instead of 2.
  b.SetPosition({5, 0, 0});
  Frames(60);
  ExpectRotation(c.localRotation(), Euler(0, 45, 0));
  // Frame 119 is one short of 2 s; both moves must end on the very next frame and not before.
  Frames(29);
  EXPECT_TRUE(plain.IsActive());
  EXPECT_TRUE(delayed.IsActive());
  Frames(1);
  EXPECT_FALSE(plain.IsActive());
  EXPECT_FALSE(delayed.IsActive());
  EXPECT_EQ(a.position(), Vec3(10, 0, 0));
  EXPECT_EQ(b.position().x, 10.0f);
  Frames(59);
  EXPECT_TRUE(turn.IsActive());
  Frames(1);
  EXPECT_FALSE(turn.IsActive());
  ExpectRotation(c.localRotation(), Euler(0, 90, 0));
}

TEST_F(TweenTest, JumpRisesToItsPowerAndLandsExactlyOnTheEnd) {
  Transform& one = Make("one");
  Transform& two = Make("two");
  Transform& down = Make("down", {0, 1, 0});
  Transform& eased = Make("eased");
  tweens.Jump(one, {4, 0, 0}, 2, 1, 1).SetEase(Ease::Linear);
  tweens.Jump(two, {4, 0, 2}, 1, 2, 1).SetEase(Ease::Linear);
  tweens.Jump(down, {0, 0, 4}, 2, 1, 1).SetEase(Ease::Linear);
  // InSine reaches half its progress at two thirds of the time: the apex comes there, above
  // the middle of the way.
  tweens.Jump(eased, {4, 0, 0}, 2, 1, 1.5f).SetEase(Ease::InSine);
  // A quarter second is half of the first of two jumps, so two is at its first peak, a quarter of
  // the way along.
  Frames(15);
  ExpectVec(two.position(), {1, 1, 0.5f});
  Frames(15);
  // At half time one is at its peak, two touches down between its jumps, and down is 2 above the
  // straight line from y 1 to 0, which is at 0.5 here.
  ExpectVec(one.position(), {2, 2, 0}, 1e-3f);
  ExpectVec(two.position(), {2, 0, 1}, 1e-3f);
  ExpectVec(down.position(), {0, 0.5f + 2, 2}, 1e-3f);
  Frames(30);
  ExpectVec(eased.position(), {2, 2, 0}, 1e-3f);
  EXPECT_EQ(one.position(), Vec3(4, 0, 0));
  EXPECT_EQ(two.position(), Vec3(4, 0, 2));
  EXPECT_EQ(down.position(), Vec3(0, 0, 4));
  Frames(30);
  EXPECT_EQ(eased.position(), Vec3(4, 0, 0));

  Transform& parent = Make("parent", {0, 10, 0});
  SceneObject* child = world.CreateObject("child", &parent.gameObject());
  tweens.JumpLocal(child->transform(), {0, 0, 3}, 1, 1, 0.5f);
  Frames(30);
  // The end is in the parent's space, so in the world the child lands at the parent's height of
  // 10.
  EXPECT_EQ(child->transform().localPosition(), Vec3(0, 0, 3));
  ExpectVec(child->transform().position(), {0, 10, 3});
}

TEST_F(TweenTest, RotationModes) {
  Transform& shortest = Make("shortest");
  Transform& beyond = Make("beyond");
  Transform& flip = Make("flip");
  Transform& own = Make("own");
  Transform& relative = Make("relative");
  shortest.SetLocalEulerAngles({0, 350, 0});
  beyond.SetLocalEulerAngles({0, 350, 0});
  own.SetLocalEulerAngles({0, 90, 0});
  relative.SetLocalEulerAngles({0, 30, 0});
  tweens.RotateLocal(shortest, {0, 10, 0}, 1).SetEase(Ease::Linear);
  tweens.RotateLocal(beyond, {0, 10, 0}, 1, RotateMode::Beyond360).SetEase(Ease::Linear);
  tweens.RotateLocal(flip, {-360, 0, 0}, 1, RotateMode::Beyond360).SetEase(Ease::Linear);
  tweens.RotateLocal(own, {0, 0, 90}, 1, RotateMode::LocalAxisAdd).SetEase(Ease::Linear);
  tweens.RotateLocal(relative, {0, 45, 0}, 1).SetRelative().SetEase(Ease::Linear);
  Frames(15);
  // Checked at a quarter because there the direction shows: at the half, -180 and 180 are the same
  // orientation.
  ExpectRotation(flip.localRotation(), Euler(-90, 0, 0));
  Frames(15);
  // Halfway: the short way passes straight ahead; the full difference (-340) faces backwards.
  ExpectRotation(shortest.localRotation(), kQuatIdentity);
  ExpectRotation(beyond.localRotation(), Euler(0, 180, 0));
  ExpectRotation(flip.localRotation(), Euler(180, 0, 0));
  // LocalAxisAdd turns about the object's own axes, so the added angle multiplies on the right of
  // the starting rotation.
  ExpectRotation(own.localRotation(), Euler(0, 90, 0) * Euler(0, 0, 45));
  Frames(30);
  ExpectRotation(shortest.localRotation(), Euler(0, 10, 0));
  ExpectRotation(beyond.localRotation(), Euler(0, 10, 0));
  ExpectRotation(flip.localRotation(), kQuatIdentity);
  ExpectRotation(own.localRotation(), Euler(0, 90, 0) * Euler(0, 0, 90));
  ExpectRotation(relative.localRotation(), Euler(0, 75, 0));

  // Two back flips: a full turn about the object's own x, twice.
  Transform& flipper = Make("flipper");
  flipper.SetLocalEulerAngles({0, 180, 0});
  tweens.RotateLocal(flipper, {-360, 0, 0}, 0.5f, RotateMode::LocalAxisAdd)
      .SetEase(Ease::Linear)
      .SetLoops(2, LoopType::Restart);
  Frames(15);
  ExpectRotation(flipper.localRotation(), Euler(0, 180, 0) * Euler(-180, 0, 0));
  // This goes from 0.25 s to 0.75 s, halfway through the second pass, so the pose is the same as
  // before.
  Frames(30);
  ExpectRotation(flipper.localRotation(), Euler(0, 180, 0) * Euler(-180, 0, 0));
  Frames(15);
  ExpectRotation(flipper.localRotation(), Euler(0, 180, 0));
}

TEST_F(TweenTest, ADelayedTweenStartsAfterItsDelayFromWhereItsTargetIsThen) {
  Transform& a = Make("a");
  Transform& b = Make("b");
  int started = 0;
  tweens.MoveX(a, 10, 1).SetDelay(0.5f).SetEase(Ease::Linear).OnStart([&] { ++started; });
  tweens.MoveY(b, 3, 1).SetDelay(0.5f).SetRelative().SetEase(Ease::Linear);
  Frames(20);
  // Frame 20 is still inside the 30 frames of delay, so these are the places both tweens start
  // from: a goes from 4 to 10, b from 2 by 3 to 5.
  a.SetPosition({4, 0, 0});
  b.SetPosition({0, 2, 0});
  Frames(9);
  EXPECT_EQ(started, 0);
  EXPECT_EQ(a.position().x, 4.0f);
  Frames(1);
  EXPECT_EQ(started, 1);
  Frames(30);
  EXPECT_NEAR(a.position().x, 7.0f, 1e-3f);
  Frames(30);
  EXPECT_EQ(a.position().x, 10.0f);
  EXPECT_EQ(b.position().y, 5.0f);
  EXPECT_EQ(started, 1);
}

// Makes a tween on its first update, and another from that tween's completion callback.
class Starter : public Component {
  DD_COMPONENT(Starter)
 public:
  float first = 0, second = 0;
  // The flag keeps later frames from making the tween again. The lambda captures t by reference,
  // which refers to the system itself and not to this function's local name, so it still holds
  // when completion comes half a second later.
  void Update() override {
    if (made) return;
    made = true;
    TweenSystem& t = Tweens(world());
    t.Field(*this, first, 1.0f, 0.5f).SetEase(Ease::Linear).OnComplete([this, &t] {
      t.Field(*this, second, 1.0f, 1.0f).SetEase(Ease::Linear);
    });
  }
  bool made = false;
};

TEST_F(TweenTest, ATweenMadeDuringAFrameFirstAdvancesInTheNextFrame) {
  Starter* s = world.CreateObject("s")->AddComponent<Starter>();
  // Update makes the tween in this frame, yet the value is still 0 at its end: the first step
  // comes in the next.
  Frames(1);
  EXPECT_TRUE(s->made);
  EXPECT_EQ(s->first, 0.0f);
  Frames(1);
  EXPECT_NEAR(s->first, kFrame * 2, 1e-6f);  // 0.5 s long, so one frame is 2/60 of the way
  Frames(29);
  EXPECT_EQ(s->first, 1.0f);
  EXPECT_EQ(s->second, 0.0f);  // made inside the pass that completed the first
  Frames(1);
  EXPECT_NEAR(s->second, kFrame, 1e-6f);
}

TEST_F(TweenTest, UnscaledTweensRunWhileTheTimeScaleIsZero) {
  float scaled = 0, unscaled = 0;
  int started = 0;
  tweens.Field(scaled, 1.0f, 0.5f);
  // Its delay is unscaled too: 15 frames pass it even at a time scale of zero, and 30 more finish
  // the 0.5 s.
  tweens.Field(unscaled, 1.0f, 0.5f).SetUnscaled().SetDelay(0.25f).OnStart([&] { ++started; });
  world.time().timeScale = 0;
  Frames(15);
  EXPECT_EQ(started, 1);
  Frames(30);
  EXPECT_EQ(scaled, 0.0f);
  EXPECT_EQ(unscaled, 1.0f);
  world.time().timeScale = 1;
  Frames(30);
  EXPECT_EQ(scaled, 1.0f);
}

TEST_F(TweenTest, KillingWithoutCompletionLeavesTheValueWhereItStopped) {
  Transform& t = Make();
  Tween move = tweens.MoveX(t, 10, 1)
                   .SetEase(Ease::Linear)
                   .OnComplete([&] { log.push_back("complete"); })
                   .OnKill([&] { log.push_back("kill"); });
  Frames(30);
  move.Kill();
  EXPECT_FALSE(move.IsActive());
  Frames(60);
  EXPECT_NEAR(t.position().x, 5.0f, 1e-3f);
  EXPECT_EQ(log, (std::vector<std::string>{"kill"}));
  move.Kill(true);  // an ended tween ignores its handle
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(TweenTest, KillingWithCompletionJumpsToTheEnd) {
  Transform& a = Make("a");
  Transform& b = Make("b");
  Transform& c = Make("c");
  Tween move = tweens.MoveX(a, 10, 1).OnComplete([&] { log.push_back("complete"); }).OnKill([&] {
    log.push_back("kill");
  });
  // Two yoyo passes end where they began, so completing leaves the scale at 1 and not at 2.
  Tween yoyo = tweens.Scale(b, 2.0f, 1).SetLoops(2, LoopType::Yoyo);
  // Not started yet: it reads its start, starts, and lands.
  Tween later =
      tweens.MoveY(c, 3, 1).SetDelay(5).SetRelative().OnStart([&] { log.push_back("start"); });
  // Moved after the tween was made: the start is read when Kill(true) lands it, so the relative
  // end is 1 + 3 = 4.
  c.SetPosition({0, 1, 0});
  Frames(10);
  move.Kill(true);
  yoyo.Kill(true);
  later.Kill(true);
  EXPECT_EQ(a.position().x, 10.0f);
  EXPECT_EQ(b.localScale(), Vec3(1, 1, 1));
  EXPECT_EQ(c.position().y, 4.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"complete", "kill", "start"}));
}

TEST_F(TweenTest, KillEveryTweenOfATargetOrAnId) {
  Transform& arrow = Make("arrow");
  Transform& other = Make("other");
  float loose = 0;
  tweens.RotateLocal(arrow, {0, 0, 40}, 0.5f).SetEase(Ease::InSine);
  tweens.RotateLocal(arrow, {0, 0, -40}, 1)
      .SetEase(Ease::InOutSine)
      .SetLoops(-1, LoopType::Yoyo)
      .SetDelay(0.5f);
  tweens.Scale(arrow, 1.1f, 1).SetLoops(-1, LoopType::Yoyo);
  Tween elsewhere = tweens.Move(other, {1, 1, 1}, 2);
  tweens.Field(loose, 1.0f, 1).SetId(7);
  // 40 frames are about 0.67 s: the 0.5 s swing is over and the delayed one has begun, which
  // leaves two of the arrow's three tweens.
  Frames(40);
  // The first swing has ended; the endless swing and the pulse are stopped where they are.
  const Quat stopped = arrow.localRotation();
  const Vec3 scale = arrow.localScale();
  EXPECT_TRUE(tweens.IsTweening(arrow));
  EXPECT_EQ(tweens.KillTweensOf(arrow), 2);
  EXPECT_FALSE(tweens.IsTweening(arrow));
  EXPECT_EQ(tweens.KillById(7), 1);
  const float looseStopped = loose;
  Frames(30);
  EXPECT_EQ(arrow.localRotation(), stopped);
  EXPECT_EQ(arrow.localScale(), scale);
  EXPECT_EQ(loose, looseStopped);
  EXPECT_TRUE(elsewhere.IsActive());
  // A sequence (or a tween without an owner) can be given a target to be named by.
  SceneObject* holder = world.CreateObject("holder");
  // The sequence counts as one kill; the tween inside it is not counted apart.
  tweens.NewSequence().Append(tweens.Field(loose, 0.0f, 1)).SetTarget(*holder);
  EXPECT_EQ(tweens.KillTweensOf(*holder), 1);
  EXPECT_EQ(tweens.KillAll(true), 1);
  EXPECT_EQ(other.position(), Vec3(1, 1, 1));
}

TEST_F(TweenTest, CallbacksRunInOrder) {
  float v = 0;
  tweens.Field(v, 1.0f, 0.25f)
      .SetDelay(0.1f)
      .SetLoops(2)
      .OnStart([&] { log.push_back("start"); })
      .OnUpdate([&] {
        // Runs of updates are folded into one entry, so the expected list does not depend on the
        // frame count.
        if (log.empty() || log.back() != "update") log.push_back("update");
      })
      .OnStepComplete([&] { log.push_back("step"); })
      .OnComplete([&] { log.push_back("complete"); })
      .OnKill([&] { log.push_back("kill"); });
  Frames(60);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "update", "step", "update", "step", "complete",
                                           "kill"}));
}

TEST_F(TweenTest, ATweenWhoseTargetDiedIsDroppedSilently) {
  Transform& moving = Make("moving");
  Transform& gone = Make("gone");
  Transform& self = Make("self");
  Transform& linked = Make("linked");
  SceneObject* owner = world.CreateObject("owner");
  Panel* panel = owner->AddComponent<Panel>();
  int updates = 0;
  // Gives a tween callbacks that leave a trace, so an empty log shows that neither complete nor
  // kill ran for it. name is kept as a pointer; literals are passed.
  auto record = [&](Tween t, const char* name) {
    t.OnUpdate([&] { ++updates; })
        .OnComplete([this, name] { log.push_back(std::string(name) + " complete"); })
        .OnKill([this, name] { log.push_back(std::string(name) + " kill"); });
  };
  record(tweens.MoveX(moving, 10, 1), "moving");
  world.DestroyImmediate(&gone.gameObject());
  record(tweens.MoveX(gone, 10, 1), "gone");
  // Its own loop-end callback destroys the target: nothing after that.
  record(tweens.MoveX(self, 10, 0.1f).SetLoops(2).OnStepComplete([&] {
    // A loop lasts 0.1 s, so this runs at about the sixth of the ten frames below, while the tween
    // that called it is still being stepped.
    world.DestroyImmediate(&self.gameObject());
  }),
         "self");
  // A tween whose callbacks belong to a component elsewhere dies with that component.
  record(tweens.MoveX(linked, 10, 1).SetLink(*panel), "linked");
  Frames(10);
  world.Destroy(&moving.gameObject());  // at the end of the next frame
  world.Destroy(panel);
  // Destruction waits for the end of the next frame, so linked still takes one step; this reading
  // lets the last check see it.
  const float linkedStopped = linked.position().x;
  Frames(1);
  const int updatesAtDeath = updates;
  Frames(60);
  EXPECT_EQ(updates, updatesAtDeath);
  EXPECT_TRUE(log.empty()) << log.front();
  EXPECT_EQ(tweens.ActiveCount(), 0u);
  EXPECT_NE(linked.position().x, 10.0f);
  EXPECT_GT(linked.position().x, linkedStopped);  // it moved in the frame the panel was destroyed
}

TEST_F(TweenTest, CallbacksMayMakeAndKillTweensAndAThrowIsLogged) {
  LogCapture capture;
  float a = 0, b = 0, c = 0;
  Tween victim = tweens.Field(b, 1.0f, 1).SetEase(Ease::Linear);
  int made = 0;
  tweens.Field(a, 1.0f, 0.5f)
      .OnUpdate([&] {
        // Enough new tweens to move every list that could move.
        for (int i = 0; i < 50; ++i) tweens.Field(c, 1.0f, 0.1f);
        made += 50;
        // made grows by 50 with each update, so 500 comes at the tenth and 1000 at the twentieth,
        // each once. The victim is killed at about 10/60 of its way, and the throw does not end
        // the tween it came from, which completes after 0.5 s.
        if (made == 500) victim.Kill();
        if (made == 1000) throw std::runtime_error("boom");
      })
      .OnComplete([&] { log.push_back("complete"); });
  Frames(40);
  EXPECT_EQ(capture.Count(LogLevel::Error, "boom"), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"complete"}));
  EXPECT_EQ(a, 1.0f);
  EXPECT_LT(b, 0.5f);
  EXPECT_EQ(c, 1.0f);
  Frames(10);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, BadNumbersAreWarnedAboutAndTheTweenFinishesAtOnce) {
  LogCapture capture;
  Transform& a = Make("a");
  Transform& b = Make("b");
  Transform& c = Make("c");
  // A duration below zero and a speed of zero give no usable time, so both tweens land on their
  // end in the first frame; zero jumps become one.
  tweens.MoveX(a, 5, -1);
  tweens.MoveX(b, 5, 0).SetSpeedBased();
  tweens.Jump(c, {0, 0, 5}, 1, 0, 1).SetEase(Ease::Linear);
  Frames(1);
  EXPECT_EQ(capture.Count(LogLevel::Warn, "'a' was given a duration of -1"), 1);
  EXPECT_EQ(capture.Count(LogLevel::Warn, "'b' was given a speed of 0"), 1);
  EXPECT_EQ(capture.Count(LogLevel::Warn, "'c' was given a number of jumps of 0; it jumps once"),
            1);
  EXPECT_EQ(a.position().x, 5.0f);
  EXPECT_EQ(b.position().x, 5.0f);
  // Frame 30 is half of the 1 s jump, where the single jump is at its height of 1.
  Frames(29);
  EXPECT_NEAR(c.position().y, 1.0f, 1e-3f);
}

}  // namespace
}  // namespace dd
