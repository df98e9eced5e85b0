/*
 * Checks the device content files themselves, first through the validator and then by building the
 * templates in a simulated world. Both tests register the engine and device types first, because
 * the templates name components that have to be known. The second test runs frames and reads the
 * results from the simulated device.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/content/ContentValidator.h"
#include "engine/content/EngineTypes.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "game/device/FPSDisplay.h"
#include "game/device/PerformanceHandler.h"
#include "game/device/RegisterDeviceGameTypes.h"
#include "game/device/ScreenOptimization.h"
#include "tests/game/device/DeviceWorld.h"

namespace dd::game {
namespace {

// Built from the source directory, so the tests do not depend on where they are started.
const std::filesystem::path kContent = std::filesystem::path(DD_SOURCE_DIR) / "content";

TEST(DeviceContentTest, TheDeviceTemplatesAndTableValidate) {
  RegisterEngineTypes();
  RegisterDeviceGameTypes(TypeRegistry::Global());
  LogCapture logs;
  ContentValidator validator(kContent);
  for (const char* file : {"device/PerformanceHandler", "device/ScreenOptimization", "device/FPSDisplay",
                           "device/resolution_targets"}) {
    // New diagnostics for each file keep issues already reported from being reported again with
    // the next one.
    ContentDiagnostics diag(false);
    validator.ValidateFile(file, diag);
    for (const ContentIssue& issue : diag.issues()) ADD_FAILURE() << issue.ToString();
  }
}

TEST(DeviceContentTest, TheTemplatesBuildWorkingComponents) {
  RegisterEngineTypes();
  RegisterDeviceGameTypes(TypeRegistry::Global());
  // Instantiate is given bare template names, so the shared library needs its root before the loop
  // below.
  ResourceLibrary::Global().SetRoot(kContent);
  DeviceWorld w(*FindBuiltInProfile("high-8gb"));
  for (const char* t : {"device/PerformanceHandler", "device/ScreenOptimization", "device/FPSDisplay"})
    ASSERT_NE(Instantiate(*w.world, t), nullptr) << t;
  w.Frames(120);
  EXPECT_EQ(w.device->qualityLevel(), 2);
  EXPECT_EQ(w.device->targetFrameRate(), 60);
  EXPECT_EQ(w.device->screenWidth(), 720);
  EXPECT_EQ(w.device->screenHeight(), 1600);
  ASSERT_NE(FPSDisplay::Instance, nullptr);
  EXPECT_EQ(FPSDisplay::Instance->style.fontSize, FPSDisplay::Instance->rect.height)
      << "the shipped strip's text is as tall as the strip";
  // One label after 120 frames shows that labels do not pile up from frame to frame.
  EXPECT_EQ(w.labels->labels().size(), 1u);
}

}  // namespace
}  // namespace dd::game
