#pragma once
// The reference display's adjusting animation, enabled when play begins.
// A tween player of its own type, so a reference to it finds this one and no other on the object.
#include "engine/animation/TweenPlayer.h"

namespace dd {

class ReferenceAdjustAnim final : public TweenPlayer {
  DD_COMPONENT(ReferenceAdjustAnim)
};

}  // namespace dd
