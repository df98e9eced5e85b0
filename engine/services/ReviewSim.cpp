/*
 * Answers review requests and launches with the errors it was set to give. Each outcome is decided
 * and logged on the caller's thread; worker_ only delivers it after the latency, so a later
 * SetErrors does not alter an answer under way. A request puts a new id in prepared_ and a launch
 * takes it out, so an id launches at most once. mutex_ guards the ids, the errors and the sheet
 * count.
 */
#include "engine/services/ReviewSim.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/services/ConnectivityService.h"
#include "engine/services/ServiceEvent.h"
#include "engine/services/ServiceLog.h"

namespace dd {

namespace {
// ParseReviewError knows only the errors listed here, so a new enumerator must be added as well as
// given a name in ToString.
constexpr std::array<ReviewError, 5> kAllErrors = {
    ReviewError::NoError, ReviewError::StoreNotFound, ReviewError::NetworkError,
    ReviewError::InvalidRequest, ReviewError::InternalError};
}  // namespace

const char* ToString(ReviewError error) {
  switch (error) {
    case ReviewError::NoError: return "NoError";
    case ReviewError::StoreNotFound: return "StoreNotFound";
    case ReviewError::NetworkError: return "NetworkError";
    case ReviewError::InvalidRequest: return "InvalidRequest";
    case ReviewError::InternalError: return "InternalError";
  }
  return "InternalError";
}

// Matches the exact spelling and case that ToString gives; other text yields nullopt.
std::optional<ReviewError> ParseReviewError(std::string_view name) {
  for (ReviewError e : kAllErrors) {
    if (name == ToString(e)) return e;
  }
  return std::nullopt;
}

ReviewSim::ReviewSim(const ReviewConfig& config, const SimContext& context,
                     const ConnectivityService& connectivity)
    : log_(context.log),
      connectivity_(connectivity),
      latencySeconds_(std::max(0.0, config.latencySeconds) * std::max(0.0, context.latencyScale)),
      worker_("dd-review", context.clock),
      requestError_(config.requestError),
      launchError_(config.launchError) {}

ReviewSim::~ReviewSim() { Shutdown(); }

void ReviewSim::Shutdown() { worker_.Stop(); }

void ReviewSim::SetErrors(ReviewError request, ReviewError launch) {
  std::lock_guard lock(mutex_);
  requestError_ = request;
  launchError_ = launch;
}

int ReviewSim::SheetsShown() const {
  std::lock_guard lock(mutex_);
  return sheetsShown_;
}

CallHandle ReviewSim::RequestReviewFlow(std::function<void(const ReviewRequestResult&)> done) {
  Completion<ReviewRequestResult> completion(std::move(done));
  ReviewRequestResult result;
  {
    std::lock_guard lock(mutex_);
    // Being offline overrides the configured error. Launching does not check the connection.
    result.error = connectivity_.IsOnline() ? requestError_ : ReviewError::NetworkError;
    if (result.error == ReviewError::NoError) {
      // Ids start at 1, so a default ReviewInfo, with id 0, matches no prepared request.
      result.info = ReviewInfo{nextId_++};
      prepared_.insert(result.info->id);
    }
  }
  log_.Write("review", "request", {{"error", ToString(result.error)}});
  worker_.Post(latencySeconds_, [completion, result] { completion.Invoke(result); });
  return completion.Handle();
}

CallHandle ReviewSim::LaunchReviewFlow(const ReviewInfo& info,
                                       std::function<void(const ReviewError&)> done) {
  Completion<ReviewError> completion(std::move(done));
  ReviewError error;
  {
    std::lock_guard lock(mutex_);
    // The erase both checks the id and uses it up, so a launch that then fails with launchError_
    // still needs a new request before another try.
    if (prepared_.erase(info.id) == 0) {
      error = ReviewError::InvalidRequest;
    } else {
      error = launchError_;
      // Counted at the call, so SheetsShown can rise before the completion arrives.
      if (error == ReviewError::NoError) ++sheetsShown_;
    }
  }
  log_.Write("review", "launch",
             {{"error", ToString(error)}, {"sheet_shown", error == ReviewError::NoError}});
  worker_.Post(latencySeconds_, [completion, error] { completion.Invoke(error); });
  return completion.Handle();
}

}  // namespace dd
