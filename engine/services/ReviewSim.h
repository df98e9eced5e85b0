#pragma once
// The simulated store review service. Requests and launches answer after `latencySeconds` with
// the error the settings (or switches) give; a request made offline answers NetworkError, and a
// launch with a request that is unknown or already used answers InvalidRequest. A successful
// launch counts as the sheet having been shown. Records go to review.jsonl.
#include <cstdint>
#include <mutex>
#include <set>

#include "engine/services/ReviewService.h"
#include "engine/services/SimContext.h"
#include "engine/services/SimWorker.h"

namespace dd {

class ConnectivityService;

struct ReviewConfig {
  ReviewError requestError = ReviewError::NoError;
  ReviewError launchError = ReviewError::NoError;
  double latencySeconds = 0.3;  // before the latency scale
};

[[nodiscard]] std::optional<ReviewError> ParseReviewError(std::string_view name);

class ReviewSim final : public ReviewService {
 public:
  ReviewSim(const ReviewConfig& config, const SimContext& context,
            const ConnectivityService& connectivity);
  ~ReviewSim() override;

  CallHandle RequestReviewFlow(std::function<void(const ReviewRequestResult&)> done) override;
  CallHandle LaunchReviewFlow(const ReviewInfo& info,
                              std::function<void(const ReviewError&)> done) override;

  void Shutdown();
  void SetErrors(ReviewError request, ReviewError launch);
  [[nodiscard]] int SheetsShown() const;

 private:
  ServiceLog& log_;
  const ConnectivityService& connectivity_;
  const double latencySeconds_;
  SimWorker worker_;
  mutable std::mutex mutex_;
  ReviewError requestError_;
  ReviewError launchError_;
  std::uint64_t nextId_ = 1;
  std::set<std::uint64_t> prepared_;
  int sheetsShown_ = 0;
};

}  // namespace dd
