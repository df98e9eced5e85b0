#pragma once
// Weak handles to scene objects and components. A Ref tests false from the moment its target is
// destroyed, so code holding one can always ask "is it live?" before use. Main thread only.
#include <cstdint>
#include <type_traits>
#include <utility>

#include "engine/core/Log.h"

namespace dd {

// Shared between a live object and every Ref to it; freed when the last of them lets go.
struct LifeBlock {
  std::uint32_t refs = 1;
  bool alive = true;
  LifeBlock* nextFree = nullptr;  // while it waits in its thread's free list

  // A scene load makes and lets go of thousands of these: they are kept for reuse on the thread
  // that let them go instead of going back to the heap each time.
  static LifeBlock* Make();
  static void Free(LifeBlock* b);
};

// Base of everything a Ref can point at: scene objects and components.
class Object {
 public:
  Object() : life_(LifeBlock::Make()) {}
  virtual ~Object() { MarkDead(); Release(life_); }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  [[nodiscard]] bool IsAlive() const { return life_->alive; }
  [[nodiscard]] LifeBlock* life() const { return life_; }

  static void Retain(LifeBlock* b) {
    if (b) ++b->refs;
  }
  static void Release(LifeBlock* b) {
    if (b && --b->refs == 0) LifeBlock::Free(b);
  }

 protected:
  // Called by the world when OnDestroy runs: every Ref reads false from now on.
  void MarkDead() { life_->alive = false; }
  friend class World;

 private:
  LifeBlock* life_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), life_(p ? static_cast<const Object*>(p)->life() : nullptr) {
    Object::Retain(life_);
  }
  Ref(const Ref& o) : ptr_(o.ptr_), life_(o.life_) { Object::Retain(life_); }
  Ref(Ref&& o) noexcept : ptr_(std::exchange(o.ptr_, nullptr)), life_(std::exchange(o.life_, nullptr)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(o.get()) {}
  ~Ref() { Object::Release(life_); }

  Ref& operator=(const Ref& o) {
    if (this != &o) {
      Object::Retain(o.life_);
      Object::Release(life_);
      ptr_ = o.ptr_;
      life_ = o.life_;
    }
    return *this;
  }
  Ref& operator=(Ref&& o) noexcept {
    if (this != &o) {
      Object::Release(life_);
      ptr_ = std::exchange(o.ptr_, nullptr);
      life_ = std::exchange(o.life_, nullptr);
    }
    return *this;
  }
  Ref& operator=(T* p) { return *this = Ref(p); }

  // Live test: false when never set or when the target was destroyed.
  explicit operator bool() const { return life_ && life_->alive; }
  [[nodiscard]] bool IsSet() const { return ptr_ != nullptr; }
  [[nodiscard]] T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
  T* operator->() const {
    DD_ASSERT(life_ && life_->alive, "dereferenced a Ref whose target is missing or destroyed");
    return ptr_;
  }
  T& operator*() const { return *operator->(); }
  void Reset() { *this = Ref(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  T* ptr_ = nullptr;
  LifeBlock* life_ = nullptr;
};

}  // namespace dd
