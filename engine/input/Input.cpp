/*
 * Collects pointer and key events as they come and turns them into per-frame state in OnInput. A
 * script, if set, first queues its due events there; then the edge flags and the event list are
 * cleared, pointer events are applied before key events, and the pointer's movement is computed
 * last. Finger slots, fingerCount_ and primary_ must change together: a slot with id -1 is free,
 * and the count is the number of the others.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace dd {

Input::Input(World& world) : world_(world) {
  queuedPointer_.reserve(64);
  queuedKeys_.reserve(16);
  frameEvents_.reserve(64);
}

void Input::Queue(const PointerEvent& e) { queuedPointer_.push_back(e); }
void Input::Queue(const KeyEvent& e) { queuedKeys_.push_back(e); }

void Input::SetScript(InputScript script) {
  script_ = std::make_unique<InputScript>(std::move(script));
}

void Input::SetMultiTouchEnabled(bool on) {
  multiTouch_ = on;
  if (on) return;
  // The other fingers simply stop counting.
  for (Finger& f : fingers_)
    if (f.id >= 0 && f.id != primary_) {
      // No Up event is recorded for a dropped finger, and its later lift finds no slot and is
      // ignored. If the primary finger has already lifted, primary_ is -1 and all the remaining
      // fingers are dropped.
      f.id = -1;
      --fingerCount_;
    }
}

void Input::OnInput() {
  if (script_) script_->Feed(*this, world_.time().unscaledTime);
  pointer_.down = pointer_.up = false;
  pressed_.reset();
  released_.reset();
  frameEvents_.clear();
  for (const PointerEvent& e : queuedPointer_) Apply(e);
  for (const KeyEvent& e : queuedKeys_) Apply(e);
  queuedPointer_.clear();
  queuedKeys_.clear();
  // Net movement over the frame: moves from x 100 to 120 and then 150 give 50.
  pointer_.delta = pointer_.position - lastPosition_;
  lastPosition_ = pointer_.position;
}

int Input::FindFinger(int id) const {
  for (int i = 0; i < kMaxFingers; ++i)
    if (fingers_[static_cast<std::size_t>(i)].id == id) return i;
  return -1;
}

void Input::Apply(const PointerEvent& e) {
  const Vec2 p{e.x, e.y};
  const int slot = FindFinger(e.finger);
  switch (e.phase) {
    case PointerPhase::Down: {
      if (slot >= 0) {  // a repeated press is a move
        Apply(PointerEvent{PointerPhase::Move, e.x, e.y, e.finger});
        return;
      }
      // While a finger is still counted, no new one becomes primary: with fingers 0 and 1 down,
      // lifting 0 and pressing 2 leaves the pointer unheld.
      const bool becomesPrimary = fingerCount_ == 0;
      if (!becomesPrimary && !multiTouch_) return;
      const int free = FindFinger(-1);
      if (free < 0) return;  // more fingers than a screen reports
      fingers_[static_cast<std::size_t>(free)] = {e.finger, p};
      ++fingerCount_;
      if (becomesPrimary) {
        primary_ = e.finger;
        pointer_.position = p;
        pointer_.down = pointer_.held = true;
      }
      break;
    }
    case PointerPhase::Move:
      if (slot >= 0) {
        fingers_[static_cast<std::size_t>(slot)].position = p;
        if (e.finger == primary_) pointer_.position = p;
      } else if (fingerCount_ == 0) {
        pointer_.position = p;  // a mouse hovering with no button down
      } else {
        return;
      }
      break;
    case PointerPhase::Up:
      if (slot < 0) return;
      fingers_[static_cast<std::size_t>(slot)].id = -1;
      --fingerCount_;
      if (e.finger == primary_) {
        primary_ = -1;
        pointer_.position = p;
        pointer_.held = false;
        pointer_.up = true;
      }
      break;
  }
  frameEvents_.push_back(e);
}

void Input::Apply(const KeyEvent& e) {
  const std::size_t i = Index(e.key);
  if (i >= kKeys) return;
  // Key repeat sets no edge, as the key is already held. For a key that was up, a press and
  // release in one frame set both edges and leave held_ false.
  if (e.down && !held_[i]) pressed_[i] = true;
  if (!e.down && held_[i]) released_[i] = true;
  held_[i] = e.down;
}

Vec2 Input::axes() const {
  auto held = [&](Key a, Key b) { return GetKey(a) || GetKey(b); };
  const float x =
      (held(Key::Right, Key::D) ? 1.0f : 0.0f) - (held(Key::Left, Key::A) ? 1.0f : 0.0f);
  const float y = (held(Key::Up, Key::W) ? 1.0f : 0.0f) - (held(Key::Down, Key::S) ? 1.0f : 0.0f);
  // Clamped per axis: Right held with the joystick at 0.5 gives 1.5, cut to 1, while Right and Up
  // together give (1, 1).
  return glm::clamp(Vec2{x, y} + joystick_, Vec2(-1), Vec2(1));
}

float Input::GetAxis(std::string_view axis) const {
  if (axis == "Horizontal") return axes().x;
  if (axis == "Vertical") return axes().y;
  if (std::find(unknownAxes_.begin(), unknownAxes_.end(), axis) == unknownAxes_.end()) {
    unknownAxes_.emplace_back(axis);
    LogWarn("Input: there is no axis named '{}' (only Horizontal and Vertical)", axis);
  }
  return 0.0f;
}

}  // namespace dd
