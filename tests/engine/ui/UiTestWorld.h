#pragma once
// A small interface world for the tests: an overlay canvas on a screen of a chosen size, and
// helpers that make elements as content would lay them out.
#include "engine/render/RenderWorld.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RegisterUiTypes.h"
#include "engine/ui/UiSystem.h"

namespace dd::test {

struct UiTestWorld {
  explicit UiTestWorld(int w = 1080, int h = 1920) {
    InstallUiSystems(world);
    RenderWorld::Of(world).SetScreenSize(w, h);
    canvasObject = world.CreateObject("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvas = canvasObject->AddComponent<Canvas>();
  }

  // An element anchored at one point of its parent (or stretched between two), its pivot at the
  // same fractions, placed `pos` from the anchor.
  RectTransform* Element(const char* name, SceneObject* parent, Vec2 anchorMin, Vec2 anchorMax,
                         Vec2 sizeDelta, Vec2 pos = {0, 0}) {
    SceneObject* o = world.CreateObject(name, parent ? parent : canvasObject);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchorMin(anchorMin);
    rt->SetAnchorMax(anchorMax);
    rt->SetPivot((anchorMin + anchorMax) * 0.5f);
    rt->SetSizeDelta(sizeDelta);
    rt->SetAnchoredPosition(pos);
    return rt;
  }
  // A centred element of the given size with a raycast-target image.
  Image* Box(const char* name, SceneObject* parent, Vec2 size, Vec2 pos = {0, 0}) {
    RectTransform* rt = Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, size, pos);
    return rt->gameObject().AddComponent<Image>();
  }
  Image* FullScreen(const char* name, SceneObject* parent = nullptr) {
    RectTransform* rt = Element(name, parent, {0, 0}, {1, 1}, {0, 0});
    return rt->gameObject().AddComponent<Image>();
  }

  EventSystem& events() { return EventSystem::Of(world); }
  UiSystem& ui() { return UiSystem::Of(world); }

  World world;
  SceneObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
};

inline void ExpectRect(const Rect& r, float x, float y, float w, float h, const char* what = "") {
  EXPECT_NEAR(r.x, x, 1e-2f) << what;
  EXPECT_NEAR(r.y, y, 1e-2f) << what;
  EXPECT_NEAR(r.width, w, 1e-2f) << what;
  EXPECT_NEAR(r.height, h, 1e-2f) << what;
}

}  // namespace dd::test
