#pragma once
// A small world to steer in: a phone-sized screen, a full-screen touch field on a canvas, the
// tweens, and a finger to put down, drag and lift. Frames last one physics step (0.02 s), so
// every frame steers once; the pointer a step reads is the one the previous frame applied.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RegisterUiTypes.h"
#include "game/runner/FixedTouchField.h"

namespace dd::game {

class RunnerWorld : public testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  void SetUp() override { Make(1080, 1920); }

  void Make(int width, int height) {
    world = std::make_unique<World>();
    DeviceProfile phone;
    phone.screenWidth = phone.nativeWidth = width;
    phone.screenHeight = phone.nativeHeight = height;
    device = &world->AddSystem<Device>(phone);
    input = &world->AddSystem<Input>(*world);
    InstallTweens(*world);
    InstallUiSystems(*world);

    world->BeginBuild();
    SceneObject* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    SceneObject* area = world->CreateObject("TouchField", canvas);
    RectTransform* rect = area->AddComponent<RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    Image* image = area->AddComponent<Image>();
    image->SetColor({0, 0, 0, 0});
    field = area->AddComponent<FixedTouchField>();
    world->EndBuild();
  }

  void Down(float x, float y) { input->Queue(PointerEvent{PointerPhase::Down, x, y, 0}); }
  void MoveTo(float x, float y) { input->Queue(PointerEvent{PointerPhase::Move, x, y, 0}); }
  void Up(float x, float y) { input->Queue(PointerEvent{PointerPhase::Up, x, y, 0}); }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) world->Frame(kStep);
  }

  LogCapture logs;
  std::unique_ptr<World> world;
  Device* device = nullptr;
  Input* input = nullptr;
  FixedTouchField* field = nullptr;
};

}  // namespace dd::game
