#pragma once
// Timed sequences: coroutines owned by a component, resumed once per frame after the updates.
//
//   Sequence Blink() { for (int i = 0; i < 3; ++i) { Show(); co_await Wait(0.2f); Hide(); } }
//   StartSequence(Blink());
//
// A sequence runs at once up to its first wait. Every wait resumes at the earliest in the next
// frame. A sequence may await another sequence, which then runs inside it. Coroutine lambdas
// must not capture: captures die with the lambda; pass values as parameters instead.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/time/Time.h"

namespace dd {

class Component;
class SequenceRunner;
struct SequenceState;

class Sequence {
 public:
  struct promise_type {
    SequenceState* state = nullptr;
    std::coroutine_handle<promise_type> continuation;

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Sequence& operator=(Sequence&& o) noexcept;
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence();

  // Awaiting a sequence runs it to its end inside the awaiting one.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_;
};

// ---- waits: plain values, can be made once and reused --------------------------------------

enum class WaitKind { None, NextFrame, Scaled, Realtime, Until };

struct WaitState {
  WaitKind kind = WaitKind::None;
  double until = 0.0;
  std::uint64_t frame = 0;
  const std::function<bool()>* predicate = nullptr;
};

namespace detail {
void SuspendOn(Sequence::Handle h, WaitKind kind, float seconds,
               const std::function<bool()>* predicate);
}

// Waits `seconds` of scaled game time.
struct Wait {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const { detail::SuspendOn(h, WaitKind::Scaled, seconds, nullptr); }
  void await_resume() const noexcept {}
};
// Waits `seconds` of real time, regardless of the time scale.
struct WaitRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const { detail::SuspendOn(h, WaitKind::Realtime, seconds, nullptr); }
  void await_resume() const noexcept {}
};
// Resumes in the next frame's sequence pass.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const { detail::SuspendOn(h, WaitKind::NextFrame, 0, nullptr); }
  void await_resume() const noexcept {}
};
// Resumes in the first frame (after this one) in which the predicate holds.
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const { detail::SuspendOn(h, WaitKind::Until, 0, &predicate); }
  void await_resume() const noexcept {}
};

// ---- handles and the runner ------------------------------------------------------------------

struct SequenceHandle {
  std::uint64_t id = 0;
  [[nodiscard]] bool IsSet() const { return id != 0; }
  friend bool operator==(SequenceHandle a, SequenceHandle b) { return a.id == b.id; }
};

struct SequenceState {
  std::uint64_t id = 0;
  Sequence::Handle root;
  Sequence::Handle leaf;
  Component* owner = nullptr;
  SequenceRunner* runner = nullptr;
  WaitState wait;
  bool running = false;
  bool finished = false;
  bool stopRequested = false;
};

class SequenceRunner {
 public:
  explicit SequenceRunner(const Time& time) : time_(time) {}
  ~SequenceRunner();
  SequenceRunner(const SequenceRunner&) = delete;
  SequenceRunner& operator=(const SequenceRunner&) = delete;

  SequenceHandle Start(Component* owner, Sequence seq);
  void Stop(SequenceHandle h);
  void StopOwnedBy(const Component* owner);
  [[nodiscard]] bool IsRunning(SequenceHandle h) const;
  // Resumes every sequence whose wait is over (step 5 of the frame).
  void Tick();
  void StopAll();
  [[nodiscard]] std::size_t Count() const;
  [[nodiscard]] const Time& time() const { return time_; }

 private:
  void Resume(SequenceState* st);
  void Free(SequenceState* st);
  void Compact();
  [[nodiscard]] bool Ready(const SequenceState& st) const;

  const Time& time_;
  std::vector<SequenceState*> states_;
  std::uint64_t nextId_ = 1;
  bool dirty_ = false;
};

}  // namespace dd
