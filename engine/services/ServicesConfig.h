#pragma once
// The settings of every simulated service, read from services.json in the data folder or from
// the file given with --services. The format is documented in docs/services.md. A field with a
// wrong type or out of range gets a warning naming the file and the field (for example
// "services.json: 'primary.formats.rewarded.fill' must be a number from 0 to 1; using 1") and
// keeps its default; a file that is not JSON at all gets one warning and all the defaults.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/AdNetworkSimCore.h"
#include "engine/services/AdPresenter.h"
#include "engine/services/AnalyticsPlatformSim.h"
#include "engine/services/BrowserSim.h"
#include "engine/services/ConnectivitySim.h"
#include "engine/services/MediationSim.h"
#include "engine/services/RemoteConfigSim.h"
#include "engine/services/ReviewSim.h"
#include "engine/services/SimClock.h"

namespace dd {

inline constexpr std::string_view kServicesFileName = "services.json";

struct ServicesConfig {
  std::uint64_t seed = 1;
  SimClock::Mode clock = SimClock::Mode::Real;
  double latencyScale = 1.0;
  double displaySeconds = 0.5;
  AdPresenter::Mode presenter = AdPresenter::Mode::Headless;
  bool writeLogs = true;

  MediationConfig primary;  // with its consent settings
  AdNetworkConfig secondary;
  AnalyticsPlatformConfig analyticsPlatform;
  RemoteConfigConfig remoteConfig;
  ReviewConfig review;
  ConnectivityConfig connectivity;
  BrowserConfig browser;

  // `source` names the file in warnings. Every problem found is logged and, when `problems` is
  // given, also appended to it.
  [[nodiscard]] static ServicesConfig FromJson(const nlohmann::json& json, std::string_view source,
                                               std::vector<std::string>* problems = nullptr);
  [[nodiscard]] static ServicesConfig FromText(std::string_view text, std::string_view source,
                                               std::vector<std::string>* problems = nullptr);
  // `file` when given (the --services flag; missing is a warning), else services.json in the
  // data folder (missing means the defaults, quietly).
  [[nodiscard]] static ServicesConfig Load(const std::filesystem::path& dataDir,
                                           const std::optional<std::filesystem::path>& file = {},
                                           std::vector<std::string>* problems = nullptr);
};

}  // namespace dd
