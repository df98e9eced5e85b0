/*
 * Checks two things the interface hands on for drawing: the ordered list of graphics collected
 * from the canvas tree, and the labels components put up from their DrawLabels hook. The first
 * test reads its list straight after building the tree, while the second has to run whole frames,
 * because the hook is what fills the labels.
 */
#include <gtest/gtest.h>

#include "UiTestWorld.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ImmediateLabels.h"
#include "engine/ui/Text.h"

namespace dd {
namespace {

using test::UiTestWorld;

TEST(DrawList, HierarchyOrderWithGroupAlphaAndHiddenBranchesLeftOut) {
  UiTestWorld t(540, 960);
  Image* back = t.FullScreen("Back");
  Image* panel = t.Box("Panel", nullptr, {400, 400});
  panel->gameObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  auto* label = t.Element("Label", &panel->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 50})
                    ->gameObject().AddComponent<Text>();
  label->text = "Day 1";
  label->SetColor(Color(1, 1, 1, 0.5f));
  Image* hidden = t.Box("Hidden", nullptr, {10, 10});
  hidden->gameObject().SetActive(false);
  // Active but fully transparent, so it is left out as well: of the five graphics made here, three
  // remain.
  Image* clear = t.Box("Clear", nullptr, {10, 10});
  clear->SetColor(Color::Clear());

  std::vector<UiSystem::DrawItem> items;
  t.ui().CollectDrawList(items);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].graphic, back);
  EXPECT_EQ(items[1].graphic, panel);
  EXPECT_EQ(items[2].graphic, label);
  EXPECT_FLOAT_EQ(items[1].color.a, 0.5f);
  EXPECT_FLOAT_EQ(items[2].color.a, 0.25f) << "its own alpha times its group's";
  // Corners in pixels: the back image covers the whole 540 × 960 screen.
  EXPECT_EQ(items[0].corners[0], Vec2(0, 0));
  EXPECT_EQ(items[0].corners[2], Vec2(540, 960));
}

class FrameStrip : public Component {
  DD_COMPONENT(FrameStrip)
 public:
  void DrawLabels() override {
    ImmediateLabels::Of(world()).Label({0, 0, 1080, 48}, "16.7 ms (60 fps)",
                                       {TextAnchor::UpperRight, 144, Color::Red()});
  }
};

TEST(ImmediateLabels, EachFrameShowsOnlyWhatItsLabelHooksDrew) {
  UiTestWorld t;
  auto* strip = t.world.CreateObject("FPS")->AddComponent<FrameStrip>();
  // Three frames each draw the label once; a list carried over between frames would hold three.
  for (int i = 0; i < 3; ++i) t.world.Frame(1.0f / 60);
  auto labels = ImmediateLabels::Of(t.world).labels();
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].text, "16.7 ms (60 fps)");
  EXPECT_EQ(labels[0].style.fontSize, 144);
  EXPECT_EQ(labels[0].rect.height, 48.0f);
  strip->SetEnabled(false);
  // Another frame is needed after disabling: it starts with no labels, and the disabled component
  // adds none.
  t.world.Frame(1.0f / 60);
  EXPECT_TRUE(ImmediateLabels::Of(t.world).labels().empty());
}

}  // namespace
}  // namespace dd
