#pragma once
#include "engine/scene/TypeRegistry.h"

namespace dd::game {

// The device-performance components, the device table's data asset type, the handler content
// may call (ScreenOptimization.ReportAnalytics) and the inspector roots PerformanceHandler and
// FPSDisplay. Safe to call more than once.
void RegisterDeviceGameTypes(TypeRegistry& registry);

}  // namespace dd::game
