#pragma once
// Pointer, touch and key state per frame.
//
//   auto& input = world.AddSystem<Input>(world);   // before the interface's event routing
//
// The front end queues PointerEvent / KeyEvent values as they arrive; a headless run gives an
// InputScript instead. In the frame's input phase (after the physics steps, before the updates)
// the queued events are applied in order, so every reader in the frame sees the same state.
// Add Input before any system that reads it in its own OnInput (the interface's pointer routing).
#include <array>
#include <bitset>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputEvents.h"
#include "engine/input/InputScript.h"
#include "engine/input/PointerState.h"
#include "engine/scene/World.h"

namespace dd {

class Input final : public WorldSystem {
 public:
  static constexpr int kMaxFingers = 10;

  explicit Input(World& world);

  // ---- feeding (main thread) ----
  void Queue(const PointerEvent& e);
  void Queue(const KeyEvent& e);
  // Plays `script` on real time (seconds since the world started), replacing any other.
  void SetScript(InputScript script);
  [[nodiscard]] const InputScript* script() const { return script_.get(); }

  void OnInput() override;

  // ---- pointer and touch ----
  [[nodiscard]] const PointerState& pointer() const { return pointer_; }
  // The pointer events applied in this frame, in order (only the counted fingers).
  [[nodiscard]] std::span<const PointerEvent> events() const { return frameEvents_; }
  // Fingers down now (at most one while multi-touch is off).
  [[nodiscard]] int touchCount() const { return fingerCount_; }
  // Off: only the primary finger counts; the others are ignored until every finger is up.
  [[nodiscard]] bool multiTouchEnabled() const { return multiTouch_; }
  void SetMultiTouchEnabled(bool on);

  // ---- keys and axes ----
  [[nodiscard]] bool GetKey(Key k) const { return held_[Index(k)]; }
  [[nodiscard]] bool GetKeyDown(Key k) const { return pressed_[Index(k)]; }
  [[nodiscard]] bool GetKeyUp(Key k) const { return released_[Index(k)]; }
  // "Horizontal" (right minus left) and "Vertical" (up minus down), each in [-1, 1]: the keyboard's
  // arrows and WASD plus the on-screen joystick's deflection. Any other name reads 0 (and warns
  // the first time).
  [[nodiscard]] float GetAxis(std::string_view axis) const;
  [[nodiscard]] Vec2 axes() const;
  // Set by the on-screen joystick whenever its knob moves; kept until set again.
  void SetJoystickAxes(const Vec2& deflection) { joystick_ = deflection; }

 private:
  static std::size_t Index(Key k) { return static_cast<std::size_t>(k); }
  void Apply(const PointerEvent& e);
  void Apply(const KeyEvent& e);
  int FindFinger(int id) const;

  struct Finger {
    int id = -1;
    Vec2 position{0, 0};
  };

  World& world_;
  std::vector<PointerEvent> queuedPointer_;
  std::vector<KeyEvent> queuedKeys_;
  std::vector<PointerEvent> frameEvents_;
  std::unique_ptr<InputScript> script_;
  PointerState pointer_;
  Vec2 lastPosition_{0, 0};
  std::array<Finger, kMaxFingers> fingers_{};
  int fingerCount_ = 0;
  int primary_ = -1;  // id of the primary finger while it is down
  bool multiTouch_ = true;
  static constexpr std::size_t kKeys = 12;  // members of Key
  std::bitset<kKeys> held_, pressed_, released_;
  Vec2 joystick_{0, 0};
  mutable std::vector<std::string> unknownAxes_;  // warned about once each
};

}  // namespace dd
