#pragma once
// The reference display's ending animation on levels without a rival.
// A tween player of its own type, so a reference to it finds this one and no other on the object.
#include "engine/animation/TweenPlayer.h"

namespace dd {

class EndingTweener_SP final : public TweenPlayer {
  DD_COMPONENT(EndingTweener_SP)
};

}  // namespace dd
