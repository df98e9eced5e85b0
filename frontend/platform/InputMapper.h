#pragma once
// Window input in the engine's own event types, queued on the engine's Input system, which
// applies them in the frame's input phase: the mouse is finger 0 (down, drag, up), the arrow keys
// and WASD are the joystick keys, Escape and F1 pass on as keys too. The window's size is
// reported to the device and the render model.
namespace dd {
class World;
class Input;
}  // namespace dd

namespace dd::frontend {

class InputMapper {
 public:
  explicit InputMapper(World& world);

  // Window pixels, y down.
  void PointerDown(float x, float y);
  void PointerMove(float x, float y);
  void PointerUp(float x, float y);
  void Key(int sdlKey, bool down);
  // Once a frame before the game frame: the screen size the engine lays out and projects to.
  void BeginFrame(int screenW, int screenH);

 private:
  void Pointer(int phase, float x, float y);

  World& world_;
  Input* input_ = nullptr;
  int screenW_ = 0, screenH_ = 0;
  bool down_ = false;
};

}  // namespace dd::frontend
