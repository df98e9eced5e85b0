// The store review service: prepared requests, launches and their error codes.
#include "engine/services/ReviewSim.h"

#include <gtest/gtest.h>

#include "tests/engine/services/ServiceTestSupport.h"

namespace dd {
namespace {

// Tests the two-step review flow, in which a successful request yields a ReviewInfo and a launch
// spends it. Request and Launch wrap the callbacks: each starts its call, advances the manual
// clock by one second and returns the answer that came. The tests set error codes and connectivity
// on the hub, then compare the answers and the number of sheets shown.
class ReviewSimTest : public ::testing::Test {
 protected:
  void SetUp() override { hub_ = std::make_unique<ServiceHub>(test::ManualConfig(), dir_.Path()); }

  ReviewRequestResult Request() {
    std::mutex m;
    std::optional<ReviewRequestResult> result;
    hub_->Review().RequestReviewFlow([&](const ReviewRequestResult& r) {
      std::lock_guard lock(m);
      result = r;
    });
    hub_->Advance(1.0);
    std::lock_guard lock(m);
    EXPECT_TRUE(result);
    // With no answer the caller gets an error and no info, so it cannot go on to launch by
    // mistake.
    return result.value_or(ReviewRequestResult{ReviewError::InternalError, {}});
  }

  ReviewError Launch(const ReviewInfo& info) {
    // Kept as an int so that -1 can stand for no answer yet.
    std::atomic<int> error{-1};
    hub_->Review().LaunchReviewFlow(info,
                                    [&](const ReviewError& e) { error = static_cast<int>(e); });
    hub_->Advance(1.0);
    EXPECT_NE(error, -1);
    return static_cast<ReviewError>(error.load());
  }

  test::TempDir dir_;
  std::unique_ptr<ServiceHub> hub_;
};

TEST_F(ReviewSimTest, RequestAndLaunchAnswerWithTheirErrorCodes) {
  struct Case {
    ReviewError request;
    ReviewError launch;
    bool online;
    ReviewError expectedRequest;
    ReviewError expectedLaunch;  // only when the request succeeded
  };
  const std::vector<Case> cases = {
      {ReviewError::NoError, ReviewError::NoError, true, ReviewError::NoError,
       ReviewError::NoError},
      {ReviewError::NoError, ReviewError::StoreNotFound, true, ReviewError::NoError,
       ReviewError::StoreNotFound},
      {ReviewError::InternalError, ReviewError::NoError, true, ReviewError::InternalError, {}},
      {ReviewError::NoError, ReviewError::NoError, false, ReviewError::NetworkError, {}},
  };
  // The hub is shared by all cases, so its sheet count adds up over the loop. Here only the first
  // case shows a sheet, which makes the total 1.
  int shown = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ToString(c.request)) + "/" + ToString(c.launch) +
                 (c.online ? "" : " offline"));
    hub_->SetReviewErrors(c.request, c.launch);
    hub_->SetOnline(c.online);
    const ReviewRequestResult r = Request();
    EXPECT_EQ(r.error, c.expectedRequest);
    // Info is present exactly when the request succeeded; a failed request leaves nothing to
    // launch.
    EXPECT_EQ(r.info.has_value(), r.error == ReviewError::NoError);
    if (r.info) {
      EXPECT_EQ(Launch(*r.info), c.expectedLaunch);
      if (c.expectedLaunch == ReviewError::NoError) ++shown;
    }
  }
  EXPECT_EQ(hub_->Review().SheetsShown(), shown);
}

TEST_F(ReviewSimTest, ARequestIsUsedUpByItsLaunch) {
  const ReviewRequestResult r = Request();
  ASSERT_TRUE(r.info);
  EXPECT_EQ(Launch(*r.info), ReviewError::NoError);
  EXPECT_EQ(Launch(*r.info), ReviewError::InvalidRequest);
  // Info that was made by hand, not handed out by a request, is refused with the same code as a
  // used one.
  EXPECT_EQ(Launch(ReviewInfo{999}), ReviewError::InvalidRequest);
  // Of the three launches only the first showed a sheet; refused ones are not counted.
  EXPECT_EQ(hub_->Review().SheetsShown(), 1);
}

}  // namespace
}  // namespace dd
