// Listener handles: the guarantee that no callback runs on a listener once its handle is closed,
// even while the service's thread is in the middle of calling it.
#include "engine/services/ServiceEvent.h"

#include <atomic>
#include <future>
#include <thread>

#include <gtest/gtest.h>

namespace dd {
namespace {

TEST(ServiceEvent, ResetWaitsForACallbackRunningOnAnotherThread) {
  ServiceEvent<int> event;
  std::promise<void> entered;
  std::atomic<bool> release{false};
  std::atomic<bool> finished{false};
  Subscription sub = event.Subscribe([&](const int&) {
    entered.set_value();
    while (!release) std::this_thread::yield();
    finished = true;
  });
  std::thread service([&] { event.Emit(1); });
  entered.get_future().wait();
  std::thread closer([&] { sub.Reset(); });
  // The closer must still be blocked: the callback has not finished.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(finished);
  release = true;
  closer.join();
  EXPECT_TRUE(finished);  // Reset returned only after the callback did
  service.join();
}

TEST(ServiceEvent, NoCallbackAfterResetAndResetFromInsideTheCallback) {
  ServiceEvent<int> event;
  int calls = 0;
  Subscription self;
  self = event.Subscribe([&](const int&) {
    ++calls;
    self.Reset();  // must not deadlock
  });
  int other = 0;
  Subscription keep = event.Subscribe([&](const int& v) { other += v; });
  event.Emit(1);
  event.Emit(2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(other, 3);
  EXPECT_FALSE(self.Active());
  EXPECT_EQ(event.ListenerCount(), 1u);

  keep.Reset();
  event.Emit(5);
  EXPECT_EQ(other, 3);
}

TEST(ServiceEvent, CloseAllLetsGoOfEveryListener) {
  ServiceEvent<> event;
  int calls = 0;
  Subscription a = event.Subscribe([&] { ++calls; });
  event.CloseAll();
  event.Emit();
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(a.Active());
}

TEST(Completion, RunsOnceAndNotAfterCancel) {
  int calls = 0;
  Completion<int> once([&](const int&) { ++calls; });
  once.Invoke(1);
  once.Invoke(2);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(once.Handle().Pending());

  Completion<int> cancelled([&](const int&) { ++calls; });
  CallHandle handle = cancelled.Handle();
  EXPECT_TRUE(handle.Pending());
  handle.Cancel();
  cancelled.Invoke(3);
  EXPECT_EQ(calls, 1);

  Completion<int> empty(nullptr);
  empty.Invoke(4);  // a call without a completion is fine
}

}  // namespace
}  // namespace dd
