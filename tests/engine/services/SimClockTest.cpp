// Service threads and the clock they live on.
#include "engine/services/SimClock.h"

#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/services/SimWorker.h"

namespace dd {
namespace {

// Checks when and where workers on a SimClock run the tasks posted to them. On the manual clock a
// task runs during the Advance that reaches its time, on a worker thread, and its effects can be
// read once Advance returns. Stopping a worker discards what is pending, and on the real clock
// tasks run as actual time passes.
TEST(SimClock, ManualTasksRunOnlyWhenDueInTimeOrderAcrossWorkersAndOffTheMainThread) {
  SimClock clock(SimClock::Mode::Manual);
  SimWorker a("test-a", clock);
  SimWorker b("test-b", clock);
  std::mutex m;
  std::vector<std::string> order;
  bool onMain = false;
  const auto main = std::this_thread::get_id();
  auto note = [&](std::string what) {
    return [&, what] {
      std::lock_guard lock(m);
      order.push_back(what);
      onMain = onMain || std::this_thread::get_id() == main;
    };
  };
  a.Post(2.0, note("a2"));
  b.Post(1.0, note("b1"));
  a.Post(1.0, note("a1"));
  b.Post(3.0, note("b3"));
  // A task that posts another for the same moment: it runs within the same advance.
  a.Post(1.5, [&] { a.Post(0.0, note("a1.5-chained")); });

  // Stops just short of 1.0, the earliest due time.
  clock.Advance(0.9);
  {
    std::lock_guard lock(m);
    EXPECT_TRUE(order.empty());
  }
  clock.Advance(1.2);  // now 2.1
  {
    std::lock_guard lock(m);
    // At 1.0 a1 comes before b1 although b1 was posted first, so posting order does not settle
    // ties between workers. The chained task is due at 1.5 + 0, ahead of a2.
    EXPECT_EQ(order, (std::vector<std::string>{"a1", "b1", "a1.5-chained", "a2"}));
  }
  // Compared with a tolerance because 0.9 + 1.2 is a floating-point sum.
  EXPECT_NEAR(clock.Now(), 2.1, 1e-9);
  clock.Advance(5.0);
  std::lock_guard lock(m);
  EXPECT_EQ(order.back(), "b3");
  EXPECT_FALSE(onMain);
}

TEST(SimWorker, StopDropsPendingTasksAndIgnoresLaterPosts) {
  SimClock clock(SimClock::Mode::Manual);
  SimWorker w("test-stop", clock);
  std::atomic<int> ran{0};
  w.Post(1.0, [&] { ++ran; });
  w.Stop();
  // Due at once, so the advance below would run it had the stopped worker accepted it.
  w.Post(0.0, [&] { ++ran; });
  clock.Advance(2.0);
  EXPECT_EQ(ran, 0);
  w.Stop();  // idempotent
}

TEST(SimWorker, RealClockRunsTasksOnItsOwnThread) {
  SimClock clock(SimClock::Mode::Real);
  SimWorker w("test-real", clock);
  std::promise<std::thread::id> ran;
  w.Post(0.01, [&] { ran.set_value(std::this_thread::get_id()); });
  auto f = ran.get_future();
  // The limit makes a lost task fail the test, where a plain get would hang.
  ASSERT_EQ(f.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_NE(f.get(), std::this_thread::get_id());
}

}  // namespace
}  // namespace dd
