#pragma once
// The simulated consent service. Its "user" answers as the settings say: in a region that
// requires consent the flow at initialisation grants the purposes in `purposes` (a text of
// eleven "1"/"0", purpose 1 first); the form shown again later answers with `formPurposes`, or
// fails with `formError`. Callbacks run on the mediation service's thread.
#include <mutex>
#include <optional>
#include <string>

#include "engine/services/ConsentService.h"

namespace dd {

class ServiceLog;
class SimWorker;

struct ConsentConfig {
  ConsentGeography geography = ConsentGeography::NotRequired;
  std::string purposes = "11111111111";
  std::string formPurposes;  // empty: the same answers as `purposes`
  double formSeconds = 1.0;  // how long the form stays up, before the latency scale
  std::optional<ConsentFlowError> formError;
};

// True when `text` is eleven characters, each "0" or "1".
[[nodiscard]] bool IsValidPurposeText(const std::string& text);

class ConsentSim final : public ConsentService {
 public:
  ConsentSim(const ConsentConfig& config, SimWorker& worker, ServiceLog& log,
             double latencyScale);

  [[nodiscard]] ConsentGeography Geography() const override;
  [[nodiscard]] std::string PurposeConsent(int purpose) const override;
  CallHandle ShowConsentFlowForExistingUser(
      std::function<void(const std::optional<ConsentFlowError>&)> done) override;

  // Called by the mediation simulator on its thread while it initialises.
  void RunInitialFlow();

  // --- Switches ---
  void SetGeography(ConsentGeography geography);
  void SetAnswers(const std::string& purposes);      // what the initial flow grants
  void SetFormAnswers(const std::string& purposes);  // what the form shown again grants
  void SetFormError(std::optional<ConsentFlowError> error);
  [[nodiscard]] std::string Granted() const;  // eleven "1"/"0", "0"s before any answer

 private:
  SimWorker& worker_;
  ServiceLog& log_;
  const double latencyScale_;
  mutable std::mutex mutex_;
  ConsentConfig config_;
  std::string granted_ = std::string(kConsentPurposeCount, '0');
  bool answered_ = false;
  bool formShowing_ = false;
};

}  // namespace dd
