#pragma once
// The engine's own input event types. The front end (or a headless input script) translates
// whatever it receives into these and queues them on the Input system; nothing else of the
// platform's input reaches the engine.
#include "engine/scene/Reflect.h"

namespace dd {

DD_ENUM(PointerPhase, Down, Move, Up)

// A finger (or the mouse, finger 0) going down, moving or lifting, in screen pixels measured from
// the bottom-left corner of the screen with y growing upwards.
struct PointerEvent {
  PointerPhase phase = PointerPhase::Move;
  float x = 0;
  float y = 0;
  int finger = 0;
};

// The keys the game listens to: the joystick keys (arrows and WASD) and a few for tools.
DD_ENUM(Key, Left, Right, Up, Down, W, A, S, D, Space, Return, Escape, F1)

struct KeyEvent {
  Key key = Key::Space;
  bool down = true;
};

}  // namespace dd
