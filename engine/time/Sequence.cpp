/*
 * Runs coroutines across frames, with one SequenceState per started root: its leaf is the
 * innermost suspended coroutine and its wait says when that leaf may go on. Start runs a sequence
 * to its first wait, and Tick later resumes the leaves that are ready. Awaiting a sequence moves
 * leaf to the child, and the child's end moves it back. A stop frees a suspended sequence at once
 * but only flags a running one, which Resume frees afterwards.
 */
#include "engine/time/Sequence.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/Ref.h"

namespace dd {

// ---- coroutine plumbing ----------------------------------------------------------------------

std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  // An ended child hands control straight to its parent. After a stop request it returns to Resume
  // instead, so no parent code runs before the chain is freed.
  if (p.continuation && p.state && !p.state->stopRequested) {
    p.state->leaf = p.continuation;
    return p.continuation;
  }
  if (p.state && !p.continuation) p.state->finished = true;
  return std::noop_coroutine();
}

void Sequence::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    LogError("a timed sequence threw and was stopped: {}", e.what());
  } catch (...) {
    LogError("a timed sequence threw and was stopped");
  }
  // final_suspend comes next and, seeing this, never resumes the parent, so a try block around a
  // co_await cannot catch what a nested sequence threw.
  if (state) state->stopRequested = true;
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Sequence::~Sequence() {
  if (handle_) handle_.destroy();
}

std::coroutine_handle<> Sequence::await_suspend(Handle parent) noexcept {
  promise_type& child = handle_.promise();
  child.state = parent.promise().state;
  child.continuation = parent;
  if (child.state) child.state->leaf = handle_;
  return handle_;
}

namespace detail {
void SuspendOn(Sequence::Handle h, WaitKind kind, float seconds,
               const std::function<bool()>* predicate) {
  SequenceState* st = h.promise().state;
  DD_ASSERT(st, "a wait was awaited outside a started sequence");
  const Time& t = st->runner->time();
  st->leaf = h;
  st->wait.kind = kind;
  st->wait.frame = t.frameCount;
  // Only the address is kept, so the awaiter holding the predicate has to outlive the wait.
  st->wait.predicate = predicate;
  switch (kind) {
    case WaitKind::Scaled: st->wait.until = t.time + seconds; break;
    case WaitKind::Realtime: st->wait.until = t.unscaledTime + seconds; break;
    default: st->wait.until = 0.0; break;
  }
}
}  // namespace detail

// ---- runner ----------------------------------------------------------------------------------

SequenceRunner::~SequenceRunner() { StopAll(); }

SequenceHandle SequenceRunner::Start(Component* owner, Sequence seq) {
  Sequence::Handle root = seq.Release();
  if (!root) return {};
  auto* st = new SequenceState;
  // Ids count up from 1, so an old handle matches no later sequence and 0 means none.
  st->id = nextId_++;
  st->root = root;
  st->leaf = root;
  st->owner = owner;
  st->runner = this;
  root.promise().state = st;
  states_.push_back(st);
  // A sequence that ends before its first wait is freed inside Resume.
  const SequenceHandle handle{st->id};
  Resume(st);
  return handle;
}

void SequenceRunner::Resume(SequenceState* st) {
  st->running = true;
  st->wait = {};
  st->leaf.resume();
  st->running = false;
  if (st->finished || st->stopRequested) {
    auto it = std::find(states_.begin(), states_.end(), st);
    // The slot is nulled, not erased, because Tick may be walking states_ by index.
    if (it != states_.end()) *it = nullptr;
    dirty_ = true;
    Free(st);
  }
}

void SequenceRunner::Free(SequenceState* st) {
  // Destroying the root destroys every nested sequence it is suspended in.
  st->root.destroy();
  delete st;
}

bool SequenceRunner::Ready(const SequenceState& st) const {
  const WaitState& w = st.wait;
  // A wait made in frame 10 is not ready before frame 11, even one of zero seconds.
  if (time_.frameCount <= w.frame) return false;
  switch (w.kind) {
    case WaitKind::None:
    case WaitKind::NextFrame: return true;
    // A small tolerance so a wait of one second at 60 fps resumes on frame 60, not 61.
    case WaitKind::Scaled: return time_.time + 1e-5 >= w.until;
    case WaitKind::Realtime: return time_.unscaledTime + 1e-5 >= w.until;
    case WaitKind::Until: return (*w.predicate)();
  }
  return true;
}

void SequenceRunner::Tick() {
  // Sequences started during the pass land past n and have already run to their first wait. The
  // index survives a push_back that reallocates states_, where an iterator would not.
  const std::size_t n = states_.size();
  for (std::size_t i = 0; i < n; ++i) {
    SequenceState* st = states_[i];
    if (!st || st->running) continue;
    if (Ready(*st)) Resume(st);
  }
  if (dirty_) Compact();
}

void SequenceRunner::Stop(SequenceHandle h) {
  if (!h.id) return;
  for (auto& st : states_) {
    if (st && st->id == h.id) {
      if (st->running) {
        // A frame cannot be destroyed while its code is executing, so the sequence goes on until
        // control returns to Resume.
        st->stopRequested = true;
      } else {
        SequenceState* s = st;
        st = nullptr;
        dirty_ = true;
        Free(s);
      }
      return;
    }
  }
}

void SequenceRunner::StopOwnedBy(const Component* owner) {
  for (auto& st : states_) {
    if (st && st->owner == owner) {
      if (st->running) {
        st->stopRequested = true;
      } else {
        SequenceState* s = st;
        st = nullptr;
        dirty_ = true;
        Free(s);
      }
    }
  }
}

bool SequenceRunner::IsRunning(SequenceHandle h) const {
  if (!h.id) return false;
  return std::any_of(states_.begin(), states_.end(), [&](const SequenceState* st) {
    // A sequence told to stop mid-run already reads as ended here, while Count includes it until
    // it is freed.
    return st && st->id == h.id && !st->stopRequested && !st->finished;
  });
}

void SequenceRunner::StopAll() {
  for (auto& st : states_) {
    if (st && !st->running) {
      SequenceState* s = st;
      st = nullptr;
      Free(s);
    } else if (st) {
      st->stopRequested = true;
    }
  }
  dirty_ = true;
  Compact();
}

std::size_t SequenceRunner::Count() const {
  return static_cast<std::size_t>(
      std::count_if(states_.begin(), states_.end(), [](const SequenceState* s) { return s != nullptr; }));
}

void SequenceRunner::Compact() {
  // Only when nothing is mid-resume, so no index held by Tick goes stale.
  for (const SequenceState* s : states_)
    if (s && s->running) return;
  states_.erase(std::remove(states_.begin(), states_.end(), nullptr), states_.end());
  dirty_ = false;
}

}  // namespace dd
