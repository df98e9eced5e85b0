#pragma once
// The table of known displays and the resolution each should render at, shared content:
// {"type": "ResolutionTargets", "ScreensData": [{"Native": {"x": 3200, "y": 1440},
//                                                "Target": {"x": 1600, "y": 720}}, ...]}
#include <vector>

#include "engine/content/DataAsset.h"
#include "game/device/ScreenData.h"

namespace dd::game {

struct ResolutionTargets : DataAsset {
  static constexpr const char* kAssetType = "ResolutionTargets";
  std::vector<ScreenData> ScreensData;

  void Fields(FieldVisitor& f) { f("ScreensData", ScreensData); }
};

}  // namespace dd::game
