#pragma once
// Handles on the callbacks given to a simulated service. Every callback of a service runs on
// that service's own thread; a handle is how the caller makes sure none arrives once the
// receiver is gone.
//
// Closing a handle (Subscription::Reset, its destructor, CallHandle::Cancel) returns only when no
// callback through it is running, and none starts afterwards. Closing it from inside its own
// callback is allowed. Closing it while holding a lock that the callback itself takes would
// wait forever, so a dispatcher that runs queued actions must not hold its queue's lock while
// they run if one of them may close a handle.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace dd {

namespace detail {

// One registered listener or one pending completion.
class ListenerSlot {
 public:
  virtual ~ListenerSlot() = default;
  // Taking the mutex is what waits for a callback running on another thread.
  void Close() {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  // Lock-free, so that bookkeeping never waits behind a running callback.
  [[nodiscard]] bool IsOpen() const { return open_.load(); }

 protected:
  // Held while the callback runs. Recursive so that the callback may close its own slot.
  std::recursive_mutex mutex_;
  std::atomic<bool> open_{true};
};

template <class... Args>
class TypedSlot final : public ListenerSlot {
 public:
  using Fn = std::function<void(const Args&...)>;
  explicit TypedSlot(Fn fn) : fn_(std::move(fn)) {}

  // Runs the callback unless the slot was closed; the slot stays open for later calls.
  bool Invoke(const Args&... args) {
    std::lock_guard lock(mutex_);
    if (!open_) return false;
    fn_(args...);
    return true;
  }

  // Runs the callback at most once in the slot's life, then lets go of what it captured.
  bool InvokeOnce(const Args&... args) {
    std::lock_guard lock(mutex_);
    if (!open_) return false;
    open_ = false;
    Fn fn = std::move(fn_);
    fn_ = nullptr;
    fn(args...);
    return true;
  }

 private:
  Fn fn_;
};

}  // namespace detail

// An event listener's registration. Move-only; the listener is unregistered when this is reset
// or destroyed.
class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::shared_ptr<detail::ListenerSlot> slot) : slot_(std::move(slot)) {}
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  Subscription(Subscription&& other) noexcept : slot_(std::move(other.slot_)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      slot_ = std::move(other.slot_);
    }
    return *this;
  }
  ~Subscription() { Reset(); }

  // Unregisters; waits for a callback running on the service's thread to return.
  void Reset() {
    if (slot_) slot_->Close();
    slot_.reset();
  }
  // False once reset, or once the service closed the event (shutdown, destroyed advert).
  [[nodiscard]] bool Active() const { return slot_ && slot_->IsOpen(); }

 private:
  std::shared_ptr<detail::ListenerSlot> slot_;
};

// A handle on one asynchronous call's completion. Dropping it changes nothing (the completion
// still arrives); Cancel() makes sure it never does.
class CallHandle {
 public:
  CallHandle() = default;
  explicit CallHandle(std::shared_ptr<detail::ListenerSlot> slot) : slot_(std::move(slot)) {}

  // The completion will not run after this returns; waits for it if it is running.
  void Cancel() {
    if (slot_) slot_->Close();
  }
  // True until the completion has run or was cancelled.
  [[nodiscard]] bool Pending() const { return slot_ && slot_->IsOpen(); }

 private:
  std::shared_ptr<detail::ListenerSlot> slot_;
};

}  // namespace dd
