#pragma once
// Carries work from the advert and analytics services' own threads onto the main thread: any
// thread enqueues an action, and the dispatcher runs every queued action after the frame's
// regular updates. The one dispatcher object is created by the advert layer on its first frame
// and kept across scene loads.
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

#include "engine/scene/Component.h"

namespace dd {
class World;
}

namespace dd::game {

class ThreadDispatcher : public Component {
  DD_COMPONENT(ThreadDispatcher)
 public:
  // Creates the "Thread Dispatcher" object once per run (again only after the last one was
  // disabled). Main thread.
  static void Initialize(World& world);
  // Any thread. The action runs on the main thread, after the updates of this or the next frame.
  static void Enqueue(std::function<void()> action);

  [[nodiscard]] static bool IsInitialized() { return isInitialized; }
  // Actions still waiting; for tests and the settings viewer.
  [[nodiscard]] static std::size_t Pending();
  // Runs every queued action now: what the dispatcher does after each frame. Main thread.
  static void RunQueued();

  void AfterUpdate() override;
  void OnDisable() override;

 private:
  static void ReportFailure(const char* message);

  static inline std::mutex queueLock;
  static inline std::deque<std::function<void()>> adEventsQueue;
  // Read without the lock: most frames have nothing queued and pay one load for it.
  static inline std::atomic<bool> adEventsQueueEmpty{true};
  static inline bool isInitialized = false;
};

}  // namespace dd::game
