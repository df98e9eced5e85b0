#pragma once
// What the TweenSystem's creation calls answer: a handle with the fluent options.
#include "engine/tween/TweenBuilder.h"

namespace dd {

class Tween final : public TweenBuilder<Tween> {
 public:
  Tween() = default;

 private:
  Tween(TweenSystem* system, std::uint32_t slot, std::uint32_t generation)
      : TweenBuilder(system, slot, generation) {}
  friend class TweenSystem;
};

}  // namespace dd
