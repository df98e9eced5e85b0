/*
 * Keeps raw pointers to the animators that have joined and advances them in list order once per
 * frame. Each animator stores its own index, so leaving blanks its slot without a search and
 * Compact closes the gaps afterwards. During the walk the gaps stay open, which keeps the indices
 * valid.
 */
#include "engine/animation/AnimatorSystem.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"

namespace dd {

AnimatorSystem::~AnimatorSystem() {
  // Detaches the animators still listed, so none keeps a pointer to a destroyed system.
  for (Animator* a : animators_)
    if (a) {
      a->system_ = nullptr;
      a->slot_ = -1;
    }
}

AnimatorSystem& Animators(World& world) {
  AnimatorSystem* s = world.GetSystem<AnimatorSystem>();
  DD_ASSERT(
      s, "the world has no animator system: call InstallAnimators(world) when the world is made");
  return *s;
}

AnimatorSystem& InstallAnimators(World& world) {
  if (AnimatorSystem* s = world.GetSystem<AnimatorSystem>()) return *s;
  return world.AddSystem<AnimatorSystem>(world);
}

void AnimatorSystem::Add(Animator& a) {
  if (a.system_ == this) return;
  if (a.system_) a.system_->Remove(a);
  a.system_ = this;
  a.slot_ = static_cast<int>(animators_.size());
  animators_.push_back(&a);
}

void AnimatorSystem::Remove(Animator& a) {
  if (a.system_ != this) return;
  if (a.slot_ >= 0) animators_[static_cast<std::size_t>(a.slot_)] = nullptr;
  a.system_ = nullptr;
  a.slot_ = -1;
  dirty_ = true;
  Compact();
}

std::size_t AnimatorSystem::ActiveCount() const {
  return static_cast<std::size_t>(
      std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

void AnimatorSystem::OnAnimators() {
  const Time& time = world_.time();
  walking_ = true;
  // Animators enabled by an event during the walk start advancing next frame.
  const std::size_t n = animators_.size();
  // Indexes instead of iterators, since an Add during the walk may reallocate the vector.
  for (std::size_t i = 0; i < n; ++i) {
    Animator* a = animators_[i];
    if (!a) continue;
    a->Advance(a->UpdateMode == AnimatorUpdateMode::UnscaledTime ? time.unscaledDeltaTime
                                                                 : time.deltaTime);
  }
  walking_ = false;
  Compact();
}

// Slides the live pointers down in order and renumbers them: [A, null, C] becomes [A, C], and C's
// slot goes from 2 to 1.
void AnimatorSystem::Compact() {
  if (walking_ || !dirty_) return;
  std::size_t w = 0;
  for (Animator* a : animators_) {
    if (!a) continue;
    a->slot_ = static_cast<int>(w);
    animators_[w++] = a;
  }
  animators_.resize(w);
  dirty_ = false;
}

}  // namespace dd
