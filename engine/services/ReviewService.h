#pragma once
// The store's in-app review service: prepare a review request, then launch the store's review
// sheet with it. Both asynchronous with an error code; calls from the main thread, completions
// on the service's own thread.
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/services/Subscription.h"

namespace dd {

enum class ReviewError { NoError, StoreNotFound, NetworkError, InvalidRequest, InternalError };
// "NoError", "StoreNotFound", ...: the name the game logs.
[[nodiscard]] const char* ToString(ReviewError error);

// A prepared request; launching uses it up.
struct ReviewInfo {
  std::uint64_t id = 0;
};

struct ReviewRequestResult {
  ReviewError error = ReviewError::NoError;
  std::optional<ReviewInfo> info;  // present exactly when there is no error
};

class ReviewService {
 public:
  virtual ~ReviewService() = default;
  virtual CallHandle RequestReviewFlow(std::function<void(const ReviewRequestResult&)> done) = 0;
  virtual CallHandle LaunchReviewFlow(const ReviewInfo& info,
                                      std::function<void(const ReviewError&)> done) = 0;
};

}  // namespace dd
