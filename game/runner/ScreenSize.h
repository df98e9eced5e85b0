#pragma once
// The screen the player touches and looks at, in pixels: the render world's (which follows the
// device) when the world draws, else the device's; 0, 0 in a bare world that has neither.
#include "engine/core/Math.h"
#include "engine/device/Device.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/World.h"

namespace dd::game {

inline Vec2 ScreenSize(const World& world) {
  if (const RenderWorld* render = world.GetSystem<RenderWorld>())
    return {static_cast<float>(render->screenWidth()), static_cast<float>(render->screenHeight())};
  if (const Device* device = world.GetSystem<Device>())
    return {static_cast<float>(device->screenWidth()), static_cast<float>(device->screenHeight())};
  return {0.0f, 0.0f};
}

}  // namespace dd::game
