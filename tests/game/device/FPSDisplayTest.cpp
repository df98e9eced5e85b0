/*
 * Runs the frame-rate label inside complete worlds: a DeviceWorld is built on a phone profile, the
 * component gets its fields before any hook runs, and frames of a fixed length are stepped.
 * Results are read from the component, from the world's immediate-mode labels and from its
 * captured log. A static Instance ties displays together, so the first one created in a world
 * stays and a later copy leaves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/device/FPSDisplay.h"
#include "tests/game/device/DeviceWorld.h"

namespace dd::game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The strip height is cut to whole pixels, so 19.5 becomes 19, and `fontSize` multiplies that
// height: 1 gives 19, and the value left alone in the first world gives 144 = 48 * 3.
TEST(FPSDisplayTest, TheStripIsTwoPercentOfTheScreenAndTheFontScalesWithIt) {
  DeviceWorld w(Phone(4096, 1080, 2400));
  FPSDisplay* d = w.Add<FPSDisplay>("FPSDisplay", [](FPSDisplay& f) { f.fpsAnchor = TextAnchor::UpperCenter; });
  EXPECT_EQ(d->rect, (Rect{0, 0, 1080, 48}));
  EXPECT_EQ(d->style.fontSize, 144);
  EXPECT_EQ(d->style.alignment, TextAnchor::UpperCenter);
  EXPECT_EQ(d->style.textColor, Color::Red());

  DeviceWorld small(Phone(4096, 540, 975));
  FPSDisplay* s = small.Add<FPSDisplay>("FPSDisplay", [](FPSDisplay& f) { f.fontSize = 1; });
  EXPECT_EQ(s->rect.height, 19.0f) << "975 * 2 / 100 in whole pixels";
  EXPECT_EQ(s->style.fontSize, 19);
}

TEST(FPSDisplayTest, SettlesAtTheSteadyFrameRate) {
  DeviceWorld w(Phone(4096));
  FPSDisplay* d = w.Add<FPSDisplay>("FPSDisplay");
  w.Frames(600, kFrame);
  EXPECT_EQ(d->text(), "16.7 ms (60 fps)");
  ASSERT_EQ(w.labels->labels().size(), 1u);
  EXPECT_EQ(w.labels->labels()[0].text, "16.7 ms (60 fps)");
  EXPECT_EQ(w.labels->labels()[0].rect, d->rect);
  EXPECT_EQ(w.labels->labels()[0].style.fontSize, d->style.fontSize);

  // The smoothed value follows real time, not the game's scaled clock.
  w.world->time().timeScale = 0.0f;
  w.Frames(600, 1.0f / 30.0f);
  EXPECT_EQ(d->text(), "33.3 ms (30 fps)");
}

TEST(FPSDisplayTest, SmoothingStartsFromZeroAndNeedsAboutTwentyTwoFrames) {
  DeviceWorld w(Phone(4096));
  FPSDisplay* d = w.Add<FPSDisplay>("FPSDisplay");
  // Each frame moves the value a tenth of the way to the real frame time, so after n frames it is
  // short by 0.9^n: 10.9% after 21 frames, 9.8% after 22.
  w.Frames(1, kFrame);
  EXPECT_EQ(d->text(), "1.7 ms (600 fps)") << "a tenth of the first frame";
  auto within10Percent = [&] { return std::fabs(d->deltaTime - kFrame) <= 0.1f * kFrame; };
  w.Frames(20, kFrame);
  EXPECT_FALSE(within10Percent()) << "after 21 frames";
  w.Frames(1, kFrame);
  EXPECT_TRUE(within10Percent()) << "after 22 frames";
}

TEST(FPSDisplayTest, ASecondDisplayAppliesItsFrameRateThenGoes) {
  DeviceWorld w(Phone(4096));
  FPSDisplay* first = w.Add<FPSDisplay>("FPSDisplay");
  w.Frames(1);
  ASSERT_EQ(FPSDisplay::Instance, first);
  EXPECT_EQ(w.device->targetFrameRate(), -1) << "without SetCustomFrames the rate is left alone";

  FPSDisplay* second = w.Add<FPSDisplay>("FPSDisplay (reloaded)", [](FPSDisplay& f) {
    f.SetCustomFrames = true;
    f.frameRate = 45;
  });
  EXPECT_EQ(w.device->targetFrameRate(), 45) << "applied when created";
  // Taken while the copy still lives: after the next frame `second` dangles, and only the Ref can
  // tell that the object is gone.
  const Ref<SceneObject> secondObject(&second->gameObject());
  w.Frames(1);
  EXPECT_FALSE(secondObject) << "gone after its first frame";
  EXPECT_EQ(FPSDisplay::Instance, first);
  EXPECT_EQ(w.labels->labels().size(), 1u) << "the copy drew nothing";
  EXPECT_EQ(w.device->targetFrameRate(), 45);
}

TEST(FPSDisplayTest, AnUnusableFormatWarnsAndShowsTheDefault) {
  // An unclosed placeholder, an index past the two arguments, and a number format that is none.
  for (const char* bad : {"{0:0.0} ms ({1:0. fps)", "{2} frames", "{0:abc}"}) {
    DeviceWorld w(Phone(4096));
    FPSDisplay* d = w.Add<FPSDisplay>("Diagnostics", [&](FPSDisplay& f) { f.format = bad; });
    EXPECT_EQ(w.logs.Count(LogLevel::Warn, "FPSDisplay on '"), 1) << bad;
    EXPECT_EQ(w.logs.Count(LogLevel::Warn, "field 'format'"), 1) << bad;
    EXPECT_EQ(d->format, FPSDisplay::kDefaultFormat);
    w.Frames(600, kFrame);
    EXPECT_EQ(d->text(), "16.7 ms (60 fps)") << bad;
  }
}

}  // namespace
}  // namespace dd::game
