#include "game/monetisation/ThreadDispatcher.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/scene/World.h"
#include "game/monetisation/AnalyticsManager.h"
#include "game/monetisation/MonetizationLogger.h"

namespace dd::game {

void ThreadDispatcher::Initialize(World& world) {
  if (isInitialized) return;
  SceneObject* obj = world.CreateObject("Thread Dispatcher");
  obj->AddComponent<ThreadDispatcher>();
  world.KeepAcrossLoads(obj);
  isInitialized = true;
}

void ThreadDispatcher::Enqueue(std::function<void()> action) {
  std::lock_guard lock(queueLock);
  adEventsQueue.push_back(std::move(action));
  adEventsQueueEmpty.store(false, std::memory_order_release);
}

std::size_t ThreadDispatcher::Pending() {
  std::lock_guard lock(queueLock);
  return adEventsQueue.size();
}

void ThreadDispatcher::AfterUpdate() { RunQueued(); }

void ThreadDispatcher::RunQueued() {
  if (adEventsQueueEmpty.load(std::memory_order_acquire)) return;
  // The lock is held only to take each action, never while it runs: a queued action may close a
  // service subscription, which waits for that service's running callback, and the callback may
  // itself be waiting to enqueue. Actions queued while the pass runs (by the actions themselves
  // or by other threads) run in the same pass.
  for (;;) {
    std::function<void()> action;
    {
      std::lock_guard lock(queueLock);
      if (adEventsQueue.empty()) {
        adEventsQueueEmpty.store(true, std::memory_order_release);
        return;
      }
      action = std::move(adEventsQueue.front());
      adEventsQueue.pop_front();
    }
    try {
      if (action) action();
    } catch (const std::exception& e) {
      ReportFailure(e.what());
    } catch (...) {
      ReportFailure("unknown exception");
    }
  }
}

void ThreadDispatcher::ReportFailure(const char* message) {
  if (MonetizationLogger::IsLoggingOn())
    MonetizationLogger::LogException(std::string("Dispatcher : Message = ") + message, message);
  else
    AnalyticsManager::ReportError("Dispatcher", message);
}

void ThreadDispatcher::OnDisable() { isInitialized = false; }

}  // namespace dd::game
