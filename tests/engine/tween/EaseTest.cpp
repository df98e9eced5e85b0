/*
 * Holds the easing curves to known numbers. A table gives each curve's value a quarter and half of
 * the way through, and the ends and out-of-range times are checked for every row. Two further
 * tests look at the shape of the back and bounce curves, and the last one covers looking eases up
 * by name.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/tween/Ease.h"

namespace dd {
namespace {

TEST(Ease, KeyPointsOfEachCurve) {
  // Worked out by hand from the textbook formulas.
  struct Case {
    Ease ease;
    float at25, at50;
  };
  // Many rows can be cross-checked: an InOut curve usually runs its In curve at double speed and
  // half height, so InOutQuad at 0.25 is InQuad at 0.5 halved, 0.25 / 2 = 0.125. The back and
  // elastic rows do not follow this.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.5f},
      {Ease::InSine, 0.0761205f, 0.2928932f},
      {Ease::OutSine, 0.3826834f, 0.7071068f},
      {Ease::InOutSine, 0.1464466f, 0.5f},
      {Ease::InQuad, 0.0625f, 0.25f},
      {Ease::OutQuad, 0.4375f, 0.75f},
      {Ease::InOutQuad, 0.125f, 0.5f},
      {Ease::InCubic, 0.015625f, 0.125f},
      {Ease::OutCubic, 0.578125f, 0.875f},
      {Ease::InOutCubic, 0.0625f, 0.5f},
      {Ease::InQuart, 0.00390625f, 0.0625f},
      {Ease::OutQuart, 0.68359375f, 0.9375f},
      {Ease::InOutQuart, 0.03125f, 0.5f},
      {Ease::InQuint, 0.0009765625f, 0.03125f},
      {Ease::OutQuint, 0.7626953f, 0.96875f},
      {Ease::InOutQuint, 0.015625f, 0.5f},
      {Ease::InExpo, 0.0055243f, 0.03125f},
      {Ease::OutExpo, 0.8232233f, 0.96875f},
      {Ease::InOutExpo, 0.015625f, 0.5f},
      {Ease::InCirc, 0.0317542f, 0.1339746f},
      {Ease::OutCirc, 0.6614378f, 0.8660254f},
      {Ease::InOutCirc, 0.0669873f, 0.5f},
      {Ease::InBack, -0.0641366f, -0.0876975f},
      {Ease::OutBack, 0.8174097f, 1.0876975f},
      {Ease::InOutBack, -0.0996818f, 0.5f},
      {Ease::InElastic, -0.0055243f, -0.015625f},
      {Ease::OutElastic, 0.9116117f, 1.015625f},
      {Ease::InOutElastic, 0.0119694f, 0.5f},
      {Ease::InBounce, 0.0273438f, 0.234375f},
      {Ease::OutBounce, 0.4726563f, 0.765625f},
      {Ease::InOutBounce, 0.1171875f, 0.5f},
  };
  EXPECT_EQ(std::size(cases), EnumMetaOf(Ease{}).names.size()) << "every ease has a row";
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumName(c.ease));
    // The ends must be exact, without a tolerance. The plain formula for InExpo, 2^(10t - 10),
    // gives about 0.00098 at 0, so such curves need their ends handled separately.
    EXPECT_EQ(EaseValue(c.ease, 0.0f), 0.0f);
    EXPECT_EQ(EaseValue(c.ease, 1.0f), 1.0f);
    // The table is rounded to about seven decimals, hence the small tolerance.
    EXPECT_NEAR(EaseValue(c.ease, 0.25f), c.at25, 2e-5f);
    EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.at50, 2e-5f);
    // Outside [0, 1] the time is clamped.
    EXPECT_EQ(EaseValue(c.ease, -0.5f), 0.0f);
    EXPECT_EQ(EaseValue(c.ease, 1.5f), 1.0f);
  }
}

TEST(Ease, BackOvershootsByAboutTenPercent) {
  // Both may start at 0 because OutBack rises above it and InBack dips below it.
  float outMax = 0, inMin = 0;
  for (int i = 0; i <= 1000; ++i) {
    const float t = static_cast<float>(i) / 1000.0f;
    outMax = std::max(outMax, EaseValue(Ease::OutBack, t));
    inMin = std::min(inMin, EaseValue(Ease::InBack, t));
  }
  // An overshoot of 1.70158 is the one that peaks 10% past the end (and dips 10% before the start).
  EXPECT_NEAR(outMax, 1.1f, 5e-4f);
  EXPECT_NEAR(inMin, -0.1f, 5e-4f);
}

TEST(Ease, OutBounceTouchesTheEndThreeTimesBeforeSettling) {
  for (float t : {1.0f / 2.75f, 2.0f / 2.75f, 2.5f / 2.75f})
    EXPECT_NEAR(EaseValue(Ease::OutBounce, t), 1.0f, 1e-5f) << t;
  // ...and each rebound is lower than the one before.
  EXPECT_NEAR(EaseValue(Ease::OutBounce, 1.5f / 2.75f), 0.75f, 1e-5f);
  // Each low point lies midway between two touches, here (2 + 2.5) / 2 = 2.25, and the gap below 1
  // shrinks by four each time: 0.25, 0.0625, 0.015625.
  EXPECT_NEAR(EaseValue(Ease::OutBounce, 2.25f / 2.75f), 0.9375f, 1e-5f);
  EXPECT_NEAR(EaseValue(Ease::OutBounce, 2.625f / 2.75f), 0.984375f, 1e-5f);
}

TEST(Ease, ContentNamesEases) {
  Ease e = Ease::Linear;
  // e starts as another ease, so a lookup that returned true without storing its result would be
  // noticed.
  ASSERT_TRUE(EnumFromName("OutBack", e));
  EXPECT_EQ(e, Ease::OutBack);
  ASSERT_TRUE(EnumFromName("InOutSine", e));
  EXPECT_EQ(e, Ease::InOutSine);
  // The whole name has to match; a known name with one letter too many is refused.
  EXPECT_FALSE(EnumFromName("OutBackk", e));
  EXPECT_EQ(EnumName(kDefaultEase), "OutQuad");
}

}  // namespace
}  // namespace dd
