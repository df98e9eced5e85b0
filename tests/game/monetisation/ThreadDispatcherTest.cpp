/*
 * Checks the queue that carries actions from other threads to the main thread, where a frame of
 * the world runs them. Tests enqueue actions, some from real threads, call Frame() and look at
 * what ran, in which order and where failures were reported. The dispatcher is reached through
 * static functions, so its queue outlives a single test and the fixture empties it before each
 * one.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/services/AnalyticsEventService.h"
#include "engine/services/ServiceEvent.h"
#include "engine/store/MemoryStore.h"
#include "game/core/GameData.h"
#include "game/monetisation/AnalyticsManager.h"
#include "game/monetisation/ThreadDispatcher.h"

namespace dd::game {
namespace {

struct ErrorRecorder final : AnalyticsEventService {
  std::vector<std::pair<std::string, std::string>> errors;
  void ReportEvent(std::string_view, std::string_view) override {}
  void ReportAdRevenue(const AnalyticsAdRevenue&) override {}
  void ReportError(std::string_view condition, std::string_view details) override {
    // Builds strings of its own, since the views need not outlive the call.
    errors.emplace_back(condition, details);
  }
};

class ThreadDispatcherTest : public testing::Test {
 protected:
  void SetUp() override {
    // The store and the analytics are bound before the queue is emptied, because a leftover action
    // that throws is reported through them.
    GameData::Bind(&store);
    AnalyticsManager::Bind(&analytics);
    ThreadDispatcher::RunQueued();  // nothing of an earlier test is left to run
    ThreadDispatcher::Initialize(world);
  }
  void TearDown() override {
    // The static bindings point at members of this fixture and must be cleared before those are
    // destroyed.
    AnalyticsManager::Bind(nullptr);
    GameData::Bind(nullptr);
  }
  void Frame() { world.Frame(1.0f / 60.0f); }

  MemoryStore store;
  ErrorRecorder analytics;
  World world;
};

TEST_F(ThreadDispatcherTest, ActionsFromManyThreadsRunOnTheMainThreadInOrder) {
  constexpr int kThreads = 4, kEach = 2000;
  const auto mainId = std::this_thread::get_id();
  // Plain variables are enough here because the actions are meant to run on the main thread alone.
  // Order is checked per thread: action 5 of thread 2 expects next[2] to be 5 and leaves 6.
  std::vector<int> next(kThreads, 0);
  bool inOrder = true, onMain = true;
  std::atomic<int> done{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
        ThreadDispatcher::Enqueue([&, t, i] {
          onMain = onMain && std::this_thread::get_id() == mainId;
          inOrder = inOrder && next[t] == i;
          next[t] = i + 1;
        });
      ++done;
    });
  while (done < kThreads) Frame();
  for (auto& th : threads) th.join();
  // A thread may queue its last actions after the final frame of the loop has emptied the queue
  // and before it raises done; this frame runs them.
  Frame();
  EXPECT_TRUE(onMain);
  EXPECT_TRUE(inOrder);
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kEach);
  EXPECT_EQ(ThreadDispatcher::Pending(), 0u);
}

TEST_F(ThreadDispatcherTest, ActionsQueuedByActionsRunInTheSamePass) {
  std::vector<int> order;
  ThreadDispatcher::Enqueue([&] {
    order.push_back(1);
    ThreadDispatcher::Enqueue([&] {
      order.push_back(3);
      ThreadDispatcher::Enqueue([&] { order.push_back(4); });
    });
  });
  ThreadDispatcher::Enqueue([&] { order.push_back(2); });
  // One frame must run all four: the action pushing 3 is queued while 1 runs, so it lands behind
  // 2, and it queues 4 in turn.
  Frame();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(ThreadDispatcherTest, AFailingActionIsReportedAndTheOthersStillRun) {
  int ran = 0;
  ThreadDispatcher::Enqueue([&] { ++ran; });
  // The exception has to be caught around the single action; if it escaped, Frame() would throw
  // and the third action would not run.
  ThreadDispatcher::Enqueue([] { throw std::runtime_error("reward target missing"); });
  ThreadDispatcher::Enqueue([&] { ++ran; });
  Frame();
  EXPECT_EQ(ran, 2);
  ASSERT_EQ(analytics.errors.size(), 1u);
  EXPECT_EQ(analytics.errors[0].first, "Dispatcher");
  EXPECT_EQ(analytics.errors[0].second, "reward target missing");

  // With the monetisation log switched on, the failure goes to the log instead.
  store.SetInt("UseLogs", 1);
  LogCapture logs;
  ThreadDispatcher::Enqueue([] { throw std::runtime_error("late callback"); });
  ThreadDispatcher::Enqueue([&] { ++ran; });
  Frame();
  EXPECT_EQ(ran, 3);
  EXPECT_EQ(logs.Count(LogLevel::Error, "Dispatcher : Message = late callback"), 1);
  // Still the one error from before, so the second failure did not reach the analytics as well.
  EXPECT_EQ(analytics.errors.size(), 1u);
}

TEST_F(ThreadDispatcherTest, OneDispatcherObjectKeptAcrossLoads) {
  // SetUp has already initialised this world; a second call must not add another object.
  ThreadDispatcher::Initialize(world);
  int count = 0;
  for (SceneObject* r : world.roots())
    if (r->name == "Thread Dispatcher") {
      ++count;
      EXPECT_TRUE(r->keepAcrossLoads);
    }
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(ThreadDispatcher::IsInitialized());
  // Removes the kept object too, and the initialised state has to follow it.
  world.DestroyAll();
  EXPECT_FALSE(ThreadDispatcher::IsInitialized());
}

// A queued action may close a subscription whose callback, on the service's thread, is at that
// moment waiting to enqueue: the dispatcher must not hold its lock while the action runs.
TEST_F(ThreadDispatcherTest, AnActionMayCloseASubscriptionWhoseCallbackIsEnqueueing) {
  ServiceEvent<int> event;
  std::atomic<bool> stop{false};
  std::atomic<int> delivered{0};
  Subscription sub =
      event.Subscribe([&](const int&) { ThreadDispatcher::Enqueue([&] { ++delivered; }); });
  std::thread service([&] {
    while (!stop) event.Emit(1);
  });
  bool closed = false;
  ThreadDispatcher::Enqueue([&] {
    // Closing waits for a callback in progress; if that callback were waiting for a lock held by
    // the dispatcher, neither could go on and the test would hang rather than fail.
    sub.Reset();
    closed = true;
  });
  for (int i = 0; i < 50 && !closed; ++i) Frame();
  // Must come before the join, since the service thread emits until it sees this.
  stop = true;
  service.join();
  // Runs the deliveries still queued while the local counter they refer to exists; otherwise the
  // next SetUp would run them after it has gone.
  Frame();
  EXPECT_TRUE(closed);
  EXPECT_FALSE(sub.Active());
}

}  // namespace
}  // namespace dd::game
