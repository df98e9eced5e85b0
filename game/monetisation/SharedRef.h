#pragma once
// A Ref that a service thread may carry. The advert and review services call back on their own
// threads; the work they hand to the main thread must find out there whether its target is still
// live, and a plain Ref may be neither copied nor released off the main thread. Copies of a
// SharedRef share one Ref made on the main thread; the Ref is read on the main thread only, and
// when the last copy goes (on whatever thread) it is released on the main thread, through the
// dispatcher.
#include <memory>

#include "engine/scene/Ref.h"
#include "game/monetisation/ThreadDispatcher.h"

namespace dd::game {

template <class T>
class SharedRef {
 public:
  SharedRef() = default;
  // Main thread.
  explicit SharedRef(T* target) : ref_(new const Ref<T>(target), &ReleaseOnMainThread) {}

  // Main thread: the target, or null once it was destroyed.
  [[nodiscard]] T* get() const { return ref_ ? ref_->get() : nullptr; }
  explicit operator bool() const { return get() != nullptr; }

 private:
  static void ReleaseOnMainThread(const Ref<T>* ref) {
    ThreadDispatcher::Enqueue([owned = std::shared_ptr<const Ref<T>>(ref)] {});
  }

  std::shared_ptr<const Ref<T>> ref_;
};

}  // namespace dd::game
