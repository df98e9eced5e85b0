/*
 * Connects the device components to the type registry, the asset types and the inspector, so that
 * content and tools can reach them by name.
 */
#include "game/device/RegisterDeviceGameTypes.h"

#include "engine/content/DataAsset.h"
#include "engine/content/Inspector.h"
#include "game/device/FPSDisplay.h"
#include "game/device/PerformanceHandler.h"
#include "game/device/ResolutionTargets.h"
#include "game/device/ScreenOptimization.h"

namespace dd::game {

void RegisterDeviceGameTypes(TypeRegistry& registry) {
  registry.Register<PerformanceHandler>();
  registry.Register<ScreenOptimization>();
  registry.Register<FPSDisplay>();
  registry.RegisterHandler<ScreenOptimization>("ReportAnalytics", &ScreenOptimization::ReportAnalytics);
  RegisterDataAsset<ResolutionTargets>();
  // The roots read Instance when called, not at registration, so no component has to exist yet.
  Inspector::RegisterRoot("PerformanceHandler", [] { return PerformanceHandler::Instance; });
  Inspector::RegisterRoot("FPSDisplay", [] { return FPSDisplay::Instance; });
}

}  // namespace dd::game
