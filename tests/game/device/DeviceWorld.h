#pragma once
// A world with the device, the application, the desktop platform and the immediate-mode labels,
// on a chosen device profile: what the device-performance components stand on.
#include <memory>

#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/device/DesktopPlatform.h"
#include "engine/device/Device.h"
#include "engine/device/PlatformBridge.h"
#include "engine/scene/World.h"
#include "engine/ui/ImmediateLabels.h"

namespace dd::game {

// A phone with no battery report and a strong processor unless the test says otherwise.
inline DeviceProfile Phone(int memoryMB, int width = 1080, int height = 2400) {
  DeviceProfile p;
  p.name = "test-phone";
  p.deviceModel = "Model";
  p.deviceName = "Device";
  p.systemMemoryMB = memoryMB;
  p.processorFrequencyMHz = 2800;
  p.processorCount = 8;
  p.screenWidth = p.nativeWidth = width;
  p.screenHeight = p.nativeHeight = height;
  return p;
}

struct DeviceWorld {
  explicit DeviceWorld(const DeviceProfile& profile) : world(std::make_unique<World>()) {
    device = &world->AddSystem<Device>(profile);
    app = &world->AddSystem<Application>(*world);
    bridge = &world->AddSystem<PlatformBridge>();
    hooks = InstallDesktopPlatform(*bridge, *device, *app);
    labels = &ImmediateLabels::Install(*world);
  }

  // A root object with a `T` whose fields `setUp` sets before any hook runs.
  template <class T, class SetUp>
  T* Add(const char* name, SetUp setUp) {
    world->BeginBuild();
    T* c = world->CreateObject(name)->AddComponent<T>();
    setUp(*c);
    world->EndBuild();
    return c;
  }
  template <class T>
  T* Add(const char* name) {
    return Add<T>(name, [](T&) {});
  }

  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) world->Frame(dt);
  }

  LogCapture logs;  // the components log their choices
  std::unique_ptr<World> world;
  Device* device = nullptr;
  Application* app = nullptr;
  PlatformBridge* bridge = nullptr;
  std::shared_ptr<DesktopPlatformHooks> hooks;
  ImmediateLabels* labels = nullptr;
};

}  // namespace dd::game
