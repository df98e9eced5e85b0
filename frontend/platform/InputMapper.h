#pragma once
// Window input in the engine's own event types, queued on the engine's Input system, which
// applies them in the frame's input phase: the mouse is finger 0 (down, drag, up), the arrow keys
// and WASD are the joystick keys, Escape and F1 pass on as keys too. The window's size is
// reported to the device and the render model when it becomes the screen.
#include "engine/core/Math.h"

namespace dd {
class World;
class Input;
}  // namespace dd

namespace dd::frontend {

class InputMapper {
 public:
  explicit InputMapper(World& world);

  // Screen pixels with the engine's bottom-left origin (ScreenMapping::ToScreen).
  void PointerDown(Vec2 screen);
  void PointerMove(Vec2 screen);
  void PointerUp(Vec2 screen);
  void Key(int sdlKey, bool down);
  // The window (its drawable pixels) became the screen: the device and the render model lay
  // out and project to it from the next frame. Nothing happens when that is the size already.
  void ReportWindow(int width, int height);
  // Whether the window at opening is the screen: on the desktop it is until the game chooses a
  // resolution of its own; an emulated phone keeps its screen, shown fitted in the window.
  [[nodiscard]] bool WindowIsScreen() const;

 private:
  void Pointer(int phase, Vec2 screen);

  World& world_;
  Input* input_ = nullptr;
  bool down_ = false;
};

}  // namespace dd::frontend
