#include <gtest/gtest.h>

#include <cmath>

#include "UiTestWorld.h"

namespace dd {
namespace {

using test::ExpectRect;
using test::UiTestWorld;

TEST(CanvasScale, ReferenceLayoutIsScaledToTheScreenByTheChosenRule) {
  struct Case {
    int w, h;
    CanvasScaleMode mode;
    float match;
    float scale;
  };
  const Case cases[] = {
      {1080, 1920, CanvasScaleMode::Expand, 0, 1.0f},
      {540, 960, CanvasScaleMode::Expand, 0, 0.5f},
      {1080, 2400, CanvasScaleMode::Expand, 0, 1.0f},           // tall phone: more height
      {1536, 2048, CanvasScaleMode::Expand, 0, 2048.0f / 1920}, // tablet: more width
      {1536, 2048, CanvasScaleMode::MatchWidthOrHeight, 0, 1536.0f / 1080},
      {1080, 2400, CanvasScaleMode::MatchWidthOrHeight, 1, 1.25f},
      {1536, 2048, CanvasScaleMode::MatchWidthOrHeight, 0.5f, std::sqrt(1536.0f / 1080 * 2048.0f / 1920)},
      {1536, 2048, CanvasScaleMode::ConstantPixelSize, 0, 1.0f},
  };
  for (const Case& c : cases) {
    UiTestWorld t(c.w, c.h);
    t.canvas->scaleMode = c.mode;
    t.canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(t.canvas->scaleFactor(), c.scale, 1e-4f) << c.w << "x" << c.h;
    const Vec2 size = t.canvas->canvasSize();
    EXPECT_NEAR(size.x * c.scale, static_cast<float>(c.w), 1e-2f);
    EXPECT_NEAR(size.y * c.scale, static_cast<float>(c.h), 1e-2f);
    if (c.mode == CanvasScaleMode::Expand) {
      EXPECT_GE(size.x, 1080.0f - 1e-2f) << "the reference layout always fits";
      EXPECT_GE(size.y, 1920.0f - 1e-2f);
    }
  }
}

TEST(RectTransformLayout, AnchorsPlaceElementsAndFollowAScreenChange) {
  UiTestWorld t(540, 960);
  // A button in the top-right corner, 20 and 30 units in from the edges.
  RectTransform* corner = t.Element("Settings", nullptr, {1, 1}, {1, 1}, {200, 100}, {-20, -30});
  // A panel filling the screen but for a 20-unit margin.
  RectTransform* panel = t.Element("Panel", nullptr, {0, 0}, {1, 1}, {-40, -40});
  ExpectRect(corner->CanvasRect(), 860, 1790, 200, 100, "canvas units");
  ExpectRect(corner->ScreenRect(), 430, 895, 100, 50, "pixels at half scale");
  ExpectRect(panel->CanvasRect(), 20, 20, 1040, 1880);

  // A taller phone: the corner button stays in its corner, the panel grows.
  RenderWorld::Of(t.world).SetScreenSize(1080, 2400);
  t.world.Frame(0.016f);
  ExpectRect(corner->ScreenRect(), 860, 2270, 200, 100, "after the change");
  EXPECT_EQ(corner->anchoredPosition(), Vec2(-20, -30));
  ExpectRect(panel->ScreenRect(), 20, 20, 1040, 2360);
}

TEST(RectTransformLayout, TheTransformStaysTheTruthForMovesAndReparenting) {
  UiTestWorld t;
  RectTransform* a = t.Element("A", nullptr, {0, 0}, {0, 0}, {100, 100}, {100, 100});
  RectTransform* b = t.Element("B", nullptr, {1, 1}, {1, 1}, {300, 300}, {-200, -200});
  // A tween moves the element through its Transform.
  a->transform().Translate({50, 0, 0}, Space::World);
  EXPECT_EQ(a->anchoredPosition(), Vec2(150, 100));
  // Re-parented keeping its place: read anew against the new parent.
  const Vec3 before = a->transform().position();
  a->transform().SetParent(&b->transform(), true);
  EXPECT_EQ(a->transform().position(), before);
  const Rect r = a->CanvasRect();
  ExpectRect(r, 150, 100, 100, 100, "same place on the canvas");
  // B's bottom-left corner, A's anchor now, is at (580, 1420) on the canvas.
  EXPECT_NEAR(a->anchoredPosition().x, 150.0f - 580.0f, 1e-3f);
  EXPECT_NEAR(a->anchoredPosition().y, 100.0f - 1420.0f, 1e-3f);
  // Setting the size keeps the pivot where it is.
  a->SetSize(0, 40);
  ExpectRect(a->CanvasRect(), 150, 100, 40, 100, "pivot at the bottom-left corner");
}

// The canvas shown through an orthographic interface camera 10 units in front of it.
Camera* ShowThroughInterfaceCamera(UiTestWorld& t, SceneObject* parent) {
  SceneObject* uiCamObj = t.world.CreateObject("UICamera", parent);
  uiCamObj->transform().SetPosition({0, 0, -10});
  auto* uiCam = uiCamObj->AddComponent<Camera>();
  uiCam->orthographic = true;
  uiCam->orthographicSize = 5;
  t.canvas->renderMode = CanvasRenderMode::ScreenSpaceCamera;
  t.canvas->worldCamera = uiCam;
  t.canvas->planeDistance = 10;
  return uiCam;
}

TEST(RectTransformLayout, ACameraCanvasMapsScreenPointsThroughTheInterfaceCamera) {
  UiTestWorld t(540, 960);
  Camera* uiCam = ShowThroughInterfaceCamera(t, nullptr);
  t.world.Frame(0.016f);

  RectTransform* corner = t.Element("Corner", nullptr, {1, 1}, {1, 1}, {200, 100}, {-20, -30});
  ExpectRect(corner->ScreenRect(), 430, 895, 100, 50, "the same pixels as an overlay");
  EXPECT_TRUE(corner->ContainsScreenPoint({480, 920}));
  EXPECT_FALSE(corner->ContainsScreenPoint({420, 920}));

  // A pickup's place on screen, carried onto the canvas: main camera to screen, interface
  // camera back to the world, then flat on the canvas.
  SceneObject* mainObj = t.world.CreateObject("Main");
  mainObj->transform().SetPosition({0, 5, -8});
  mainObj->transform().SetEulerAngles({25, 0, 0});
  auto* main = mainObj->AddComponent<Camera>();
  const Vec3 pickup{1.5f, 0.5f, 12};
  const Vec3 screen = main->WorldToScreenPoint(pickup);
  RectTransform* coins = t.Element("CashOnCanvas", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10});
  coins->transform().SetPosition(uiCam->ScreenToWorldPoint(screen));
  Vec3 lp = coins->transform().localPosition();
  lp.z = 0;
  coins->transform().SetLocalPosition(lp);
  const Vec2 shown = coins->ScreenRect().center();
  EXPECT_NEAR(shown.x, screen.x, 0.05f);
  EXPECT_NEAR(shown.y, screen.y, 0.05f);
}

// The input phase places a canvas only when what it is placed from changed: each of those
// changes must still move it.
TEST(RectTransformLayout, ACameraCanvasFollowsItsCameraItsParentItsFieldsAndTheScreen) {
  UiTestWorld t(540, 960);
  SceneObject* rig = t.world.CreateObject("Rig");
  Camera* uiCam = ShowThroughInterfaceCamera(t, rig);
  SceneObject* uiCamObj = &uiCam->gameObject();
  RectTransform* box = t.Element("Box", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
  const auto centre = [&] {
    t.world.Frame(0.016f);
    return t.canvasObject->transform().position();
  };
  const auto expectNear = [](const Vec3& a, const Vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
  };
  expectNear(centre(), {0, 0, 0}, "in front of the camera");
  uiCamObj->transform().SetPosition({1, 0, -10});
  expectNear(centre(), {1, 0, 0}, "the camera moved");
  rig->transform().SetPosition({0, 2, 0});
  expectNear(centre(), {1, 2, 0}, "the camera's parent moved");
  t.canvas->planeDistance = 4;
  expectNear(centre(), {1, 2, -6}, "nearer the camera");
  uiCam->orthographicSize = 10;
  t.world.Frame(0.016f);
  EXPECT_NEAR(t.canvasObject->transform().lossyScale().x, 20.0f / 960.0f * (540.0f / 1080.0f), 1e-6f)
      << "a wider view";
  uiCam->SetEnabled(false);
  expectNear(centre(), {270, 480, 0}, "no live camera: screen pixels");
  RenderWorld::Of(t.world).SetScreenSize(1080, 1920);
  expectNear(centre(), {540, 960, 0}, "a new screen size");
  EXPECT_TRUE(box->ContainsScreenPoint({540, 960}));
}

// Which canvas an element is drawn on, and whether a canvas is a root, are kept until the tree
// changes shape: moving a canvas in and out of another, or giving an ancestor a canvas, must show.
TEST(RectTransformLayout, ACanvasUnderAnotherIsAnElementOfItUntilMovedOut) {
  UiTestWorld t;
  SceneObject* innerObj = t.world.CreateObject("Inner");
  auto* innerRect = innerObj->AddComponent<RectTransform>();
  auto* inner = innerObj->AddComponent<Canvas>();
  RectTransform* child = t.Element("Child", innerObj, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10});
  EXPECT_TRUE(inner->isRootCanvas());
  EXPECT_EQ(child->canvas(), inner);
  innerObj->transform().SetParent(&t.canvasObject->transform(), true);
  EXPECT_FALSE(inner->isRootCanvas());
  EXPECT_EQ(child->canvas(), t.canvas);
  EXPECT_EQ(child->parentRect(), innerRect);
  innerObj->transform().SetParent(nullptr, true);
  EXPECT_TRUE(inner->isRootCanvas());
  EXPECT_EQ(child->canvas(), inner);
  SceneObject* holder = t.world.CreateObject("Holder");
  innerObj->transform().SetParent(&holder->transform(), true);
  EXPECT_TRUE(inner->isRootCanvas()) << "a parent without a canvas";
  auto* outer = holder->AddComponent<Canvas>();
  EXPECT_FALSE(inner->isRootCanvas());
  EXPECT_EQ(child->canvas(), outer);
}

}  // namespace
}  // namespace dd
