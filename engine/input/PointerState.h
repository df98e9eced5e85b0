#pragma once
#include "engine/core/Math.h"

namespace dd {

// The primary pointer in one frame: the mouse, or the first finger that went down while no other
// was down.
struct PointerState {
  Vec2 position{0, 0};  // pixels from the bottom-left corner, y up
  Vec2 delta{0, 0};     // movement since the previous frame
  bool down = false;    // went down in this frame
  bool held = false;    // is down now
  bool up = false;      // lifted in this frame (a tap within one frame is down and up, not held)
};

}  // namespace dd
