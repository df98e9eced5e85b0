#pragma once
// The events and completions a simulated service raises. A service emits them on its own
// thread; listeners therefore never run on the main thread and must hand their work over to it.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/Subscription.h"

namespace dd {

// Any number of listeners, called in the order they subscribed.
template <class... Args>
class ServiceEvent {
 public:
  using Listener = std::function<void(const Args&...)>;

  ServiceEvent() = default;
  ServiceEvent(const ServiceEvent&) = delete;
  ServiceEvent& operator=(const ServiceEvent&) = delete;
  ~ServiceEvent() { CloseAll(); }

  [[nodiscard]] Subscription Subscribe(Listener fn) {
    DD_ASSERT(fn, "subscribing an empty listener");
    auto slot = std::make_shared<detail::TypedSlot<Args...>>(std::move(fn));
    std::lock_guard lock(mutex_);
    std::erase_if(slots_, [](const auto& s) { return !s->IsOpen(); });
    slots_.push_back(slot);
    return Subscription(slot);
  }

  // Called by the service on its own thread (or by a test fake on any thread).
  void Emit(const Args&... args) {
    std::vector<std::shared_ptr<detail::TypedSlot<Args...>>> live;
    {
      std::lock_guard lock(mutex_);
      live = slots_;
    }
    for (auto& slot : live) slot->Invoke(args...);
  }

  // Unregisters every listener (waiting for a running one): the service is shutting down or the
  // object that owns the event was destroyed.
  void CloseAll() {
    std::vector<std::shared_ptr<detail::TypedSlot<Args...>>> all;
    {
      std::lock_guard lock(mutex_);
      all.swap(slots_);
    }
    for (auto& slot : all) slot->Close();
  }

  [[nodiscard]] std::size_t ListenerCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(slots_.begin(), slots_.end(), [](const auto& s) { return s->IsOpen(); }));
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<detail::TypedSlot<Args...>>> slots_;
};

// The completion of one asynchronous call: runs at most once. An empty function gives a
// completion that does nothing.
template <class... Args>
class Completion {
 public:
  using Fn = std::function<void(const Args&...)>;

  Completion() = default;
  explicit Completion(Fn fn)
      : slot_(fn ? std::make_shared<detail::TypedSlot<Args...>>(std::move(fn)) : nullptr) {}

  [[nodiscard]] CallHandle Handle() const { return CallHandle(slot_); }
  void Invoke(const Args&... args) const {
    if (slot_) slot_->InvokeOnce(args...);
  }

 private:
  std::shared_ptr<detail::TypedSlot<Args...>> slot_;
};

}  // namespace dd
