#pragma once
// Advances the enabled animators once per frame, after the tweens and before AfterUpdate
// (step 7 of the frame). Animators join when enabled and leave when disabled, so a frame costs
// what is animating, not what exists.
#include <cstddef>
#include <vector>

#include "engine/scene/World.h"

namespace dd {

class Animator;

class AnimatorSystem final : public WorldSystem {
 public:
  explicit AnimatorSystem(World& world) : world_(world) {}
  AnimatorSystem(const AnimatorSystem&) = delete;
  AnimatorSystem& operator=(const AnimatorSystem&) = delete;
  ~AnimatorSystem() override;

  void Add(Animator& a);
  void Remove(Animator& a);
  [[nodiscard]] std::size_t ActiveCount() const;

  void OnAnimators() override;

 private:
  void Compact();

  World& world_;
  std::vector<Animator*> animators_;
  bool walking_ = false;
  bool dirty_ = false;
};

// The world's animator system; it must have been installed when the world was made.
AnimatorSystem& Animators(World& world);
// Adds the animator system to `world` unless it has one; call it when the world is made, before
// the first frame (systems must not be added while the world walks them).
AnimatorSystem& InstallAnimators(World& world);

}  // namespace dd
