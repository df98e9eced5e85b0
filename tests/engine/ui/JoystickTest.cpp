#include <gtest/gtest.h>

#include "UiTestWorld.h"
#include "engine/input/Input.h"
#include "engine/ui/Joystick.h"

namespace dd {
namespace {

using test::UiTestWorld;

class JoystickTest : public testing::Test {
 protected:
  void SetUp() override {
    // The lower half of the screen is the touch area; the ring is 200 units across.
    RectTransform* area = t.Element("JoystickArea", nullptr, {0, 0}, {1, 0.5f}, {0, 0});
    area->gameObject().AddComponent<Image>();
    ring = t.Element("Background", &area->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200});
    knob = t.Element("Handle", &ring->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {80, 80});
    // As content builds it: fields set before the joystick is enabled.
    area->gameObject().SetActive(false);
    stick = area->gameObject().AddComponent<Joystick>();
    stick->background = ring;
    stick->handle = knob;
    area->gameObject().SetActive(true);
  }
  Vec2 Center(const RectTransform* rt) const { return rt->ScreenRect().center(); }
  Input& input() { return *t.world.GetSystem<Input>(); }

  UiTestWorld t;
  RectTransform* ring = nullptr;
  RectTransform* knob = nullptr;
  Joystick* stick = nullptr;
};

TEST_F(JoystickTest, AppearsUnderTheFingerAndReadsItsOffsetOverTheRadius) {
  EXPECT_FALSE(ring->gameObject().activeSelf()) << "a dynamic ring waits for a finger";
  auto& ev = t.events();
  ev.PointerDown({300, 400});
  ASSERT_TRUE(ring->gameObject().activeSelf());
  EXPECT_NEAR(Center(ring).x, 300.0f, 1e-3f);
  EXPECT_NEAR(Center(ring).y, 400.0f, 1e-3f);
  EXPECT_EQ(stick->Direction(), Vec2(0, 0));

  struct Step {
    Vec2 finger;
    Vec2 axes;
  };
  const Step steps[] = {
      {{350, 400}, {0.5f, 0}},     // half the radius right: half deflection (a small move counts)
      {{302, 400}, {0.02f, 0}},
      {{300, 200}, {0, -1}},       // twice the radius down: clamped to full
      {{400, 500}, {0.70711f, 0.70711f}},
  };
  for (const Step& s : steps) {
    ev.PointerMove(s.finger);
    EXPECT_NEAR(stick->Horizontal(), s.axes.x, 1e-4f);
    EXPECT_NEAR(stick->Vertical(), s.axes.y, 1e-4f);
    EXPECT_NEAR(input().GetAxis("Horizontal"), s.axes.x, 1e-4f) << "the game reads it from Input";
    EXPECT_NEAR(input().GetAxis("Vertical"), s.axes.y, 1e-4f);
  }
  // The knob sits at the clamped deflection.
  EXPECT_NEAR(Center(knob).x, 300.0f + 70.711f, 1e-2f);
  EXPECT_NEAR(Center(knob).y, 400.0f + 70.711f, 1e-2f);

  ev.PointerUp({400, 500});
  EXPECT_EQ(stick->Direction(), Vec2(0, 0));
  EXPECT_EQ(input().axes(), Vec2(0, 0));
  EXPECT_FALSE(ring->gameObject().activeSelf());
}

TEST_F(JoystickTest, FingersArriveThroughInputAndKeysStandInWithoutOne) {
  // The front end's events, routed in the frame's input phase.
  input().Queue(PointerEvent{PointerPhase::Down, 540, 300, 7});
  input().Queue(PointerEvent{PointerPhase::Move, 590, 300, 7});
  t.world.Frame(1.0f / 60);
  EXPECT_TRUE(stick->pressed());
  EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);
  input().Queue(PointerEvent{PointerPhase::Up, 590, 300, 7});
  t.world.Frame(1.0f / 60);
  EXPECT_FALSE(stick->pressed());

  input().Queue(KeyEvent{Key::Left, true});
  t.world.Frame(1.0f / 60);
  EXPECT_EQ(stick->Direction(), Vec2(-1, 0));
  // Touches outside the area do not take it.
  t.events().PointerDown({540, 1500});
  EXPECT_FALSE(stick->pressed());
}

}  // namespace
}  // namespace dd
