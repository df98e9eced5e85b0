/*
 * Simulates a consent flow whose answers are a string of eleven 0/1 digits. The settings hold the
 * prepared answers, and granted_ holds what was actually given; RunInitialFlow copies one to the
 * other at once, while ShowConsentFlowForExistingUser does so from a delayed worker job. The
 * setters change only the settings, so they take effect when a flow next reads them. One mutex
 * guards all of this and is released before log writes and completions.
 */
#include "engine/services/ConsentSim.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/services/ServiceEvent.h"
#include "engine/services/ServiceLog.h"
#include "engine/services/SimWorker.h"

namespace dd {

const char* ToString(ConsentGeography g) {
  switch (g) {
    case ConsentGeography::Unknown: return "unknown";
    case ConsentGeography::ConsentRequired: return "consent_required";
    case ConsentGeography::NotRequired: return "not_required";
  }
  return "unknown";
}

bool IsValidPurposeText(const std::string& text) {
  return text.size() == kConsentPurposeCount &&
         std::all_of(text.begin(), text.end(), [](char c) { return c == '0' || c == '1'; });
}

ConsentSim::ConsentSim(const ConsentConfig& config, SimWorker& worker, ServiceLog& log,
                       double latencyScale)
    : worker_(worker), log_(log), latencyScale_(latencyScale), config_(config) {
  DD_ASSERT(IsValidPurposeText(config_.purposes), "consent answers must be eleven 0/1 digits");
  DD_ASSERT(config_.formPurposes.empty() || IsValidPurposeText(config_.formPurposes),
            "consent form answers must be eleven 0/1 digits");
}

ConsentGeography ConsentSim::Geography() const {
  std::lock_guard lock(mutex_);
  return config_.geography;
}

std::string ConsentSim::PurposeConsent(int purpose) const {
  DD_ASSERT(purpose >= 1 && purpose <= kConsentPurposeCount, "consent purposes are 1 to 11");
  std::lock_guard lock(mutex_);
  // Purposes count from 1 and the text from 0: with "10100000000", purpose 3 reads index 2 and
  // gives "1".
  return std::string(1, granted_[static_cast<std::size_t>(purpose - 1)]);
}

void ConsentSim::RunInitialFlow() {
  std::string granted;
  {
    std::lock_guard lock(mutex_);
    // The user is asked once, only where the law requires it; elsewhere nothing is granted and
    // nothing is asked.
    if (answered_ || config_.geography != ConsentGeography::ConsentRequired) return;
    // Set under the same lock as the test above, so two simultaneous calls cannot both run the
    // flow. An answer given through the form also sets it, and then this flow does nothing.
    answered_ = true;
    granted_ = config_.purposes;
    granted = granted_;
  }
  log_.Write("consent", "initial_flow", {{"granted", granted}});
}

CallHandle ConsentSim::ShowConsentFlowForExistingUser(
    std::function<void(const std::optional<ConsentFlowError>&)> done) {
  Completion<std::optional<ConsentFlowError>> completion(std::move(done));
  double seconds;
  {
    std::lock_guard lock(mutex_);
    if (formShowing_) {
      // Even with no delay the refusal goes through the worker, so `done` runs there and not
      // inside this call. formShowing_ is left alone, since it belongs to the form already open.
      worker_.Post(0.0, [completion] {
        completion.Invoke(ConsentFlowError{3, "A consent form is already being shown.",
                                           "form already presented"});
      });
      return completion.Handle();
    }
    formShowing_ = true;
    seconds = config_.formSeconds * latencyScale_;
  }
  log_.Write("consent", "form_shown");
  worker_.Post(seconds, [this, completion] {
    std::optional<ConsentFlowError> error;
    std::string granted;
    {
      std::lock_guard lock(mutex_);
      // Cleared before the completion runs, so the callback may show the form again without being
      // refused.
      formShowing_ = false;
      // The error and the answers are read as the form closes, so setters called while it is
      // showing still affect the outcome. An error leaves the earlier grants untouched.
      error = config_.formError;
      if (!error) {
        answered_ = true;
        // Empty form answers mean that the form gives the same answers as the initial flow's
        // setting.
        granted_ = config_.formPurposes.empty() ? config_.purposes : config_.formPurposes;
      }
      granted = granted_;
    }
    if (error) {
      log_.Write("consent", "form_error",
                 {{"code", error->code}, {"message", error->message},
                  {"cmp_message", error->cmpMessage}});
    } else {
      log_.Write("consent", "form_closed", {{"granted", granted}});
    }
    // The lock is free here, so the callback can call PurposeConsent, and on success it reads the
    // new answers.
    completion.Invoke(error);
  });
  return completion.Handle();
}

// Existing grants stay as they are; the new value matters to Geography and to a RunInitialFlow
// that has not yet been answered.
void ConsentSim::SetGeography(ConsentGeography geography) {
  std::lock_guard lock(mutex_);
  config_.geography = geography;
}

void ConsentSim::SetAnswers(const std::string& purposes) {
  DD_ASSERT(IsValidPurposeText(purposes), "consent answers must be eleven 0/1 digits");
  std::lock_guard lock(mutex_);
  config_.purposes = purposes;
}

void ConsentSim::SetFormAnswers(const std::string& purposes) {
  DD_ASSERT(purposes.empty() || IsValidPurposeText(purposes),
            "consent form answers must be eleven 0/1 digits");
  std::lock_guard lock(mutex_);
  config_.formPurposes = purposes;
}

void ConsentSim::SetFormError(std::optional<ConsentFlowError> error) {
  std::lock_guard lock(mutex_);
  config_.formError = std::move(error);
}

std::string ConsentSim::Granted() const {
  std::lock_guard lock(mutex_);
  return granted_;
}

}  // namespace dd
