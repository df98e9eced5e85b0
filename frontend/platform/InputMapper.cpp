/*
 * Turns the window's pointer, key and size reports into what the engine understands. Pointer and
 * key events are queued on the world's Input system; sizes go to Device and RenderWorld where the
 * world has them. One pointer is tracked, as finger 0, and down_ decides which moves and releases
 * are passed on.
 */
#include "frontend/platform/InputMapper.h"

#include <SDL.h>

#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/World.h"

namespace dd::frontend {

// Adds an Input system when the world has none, so the queueing methods use input_ without a
// check.
InputMapper::InputMapper(World& world) : world_(world) {
  input_ = world_.GetSystem<Input>();
  if (!input_) input_ = &world_.AddSystem<Input>(world_);
}

void InputMapper::Pointer(int phase, Vec2 screen) {
  PointerEvent e;
  e.phase = static_cast<PointerPhase>(phase);
  e.x = screen.x;
  e.y = screen.y;
  e.finger = 0;
  input_->Queue(e);
}

void InputMapper::PointerDown(Vec2 screen) {
  down_ = true;
  Pointer(static_cast<int>(PointerPhase::Down), screen);
}

// Movement without a press is dropped.
void InputMapper::PointerMove(Vec2 screen) {
  if (down_) Pointer(static_cast<int>(PointerPhase::Move), screen);
}

// A release without a press is ignored, so each queued Up follows a Down.
void InputMapper::PointerUp(Vec2 screen) {
  if (!down_) return;
  down_ = false;
  Pointer(static_cast<int>(PointerPhase::Up), screen);
}

// Keys outside this table queue nothing.
void InputMapper::Key(int key, bool down) {
  dd::Key k;
  switch (key) {
    case SDLK_LEFT: k = dd::Key::Left; break;
    case SDLK_RIGHT: k = dd::Key::Right; break;
    case SDLK_UP: k = dd::Key::Up; break;
    case SDLK_DOWN: k = dd::Key::Down; break;
    case SDLK_w: k = dd::Key::W; break;
    case SDLK_a: k = dd::Key::A; break;
    case SDLK_s: k = dd::Key::S; break;
    case SDLK_d: k = dd::Key::D; break;
    case SDLK_SPACE: k = dd::Key::Space; break;
    case SDLK_RETURN: k = dd::Key::Return; break;
    case SDLK_ESCAPE: k = dd::Key::Escape; break;
    case SDLK_F1: k = dd::Key::F1; break;
    default: return;
  }
  input_->Queue(KeyEvent{k, down});
}

void InputMapper::ReportWindow(int width, int height) {
  if (width < 1 || height < 1) return;  // minimised
  // The device is told only when one of its sizes differs, so repeating a size triggers no further
  // resize.
  if (Device* d = world_.GetSystem<Device>()) {
    if (d->screenWidth() != width || d->screenHeight() != height || d->renderingWidth() != width ||
        d->renderingHeight() != height)
      d->OnWindowResized(width, height);
  }
  if (RenderWorld* rw = world_.GetSystem<RenderWorld>()) rw->SetScreenSize(width, height);
}

// True without a device, or while it has the default profile's name and no resolution changes.
bool InputMapper::WindowIsScreen() const {
  const Device* d = world_.GetSystem<Device>();
  if (!d) return true;
  return d->profile().name == DeviceProfile{}.name && d->resolutionChanges() == 0;
}

}  // namespace dd::frontend
