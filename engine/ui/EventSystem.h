#pragma once
// Routes pointer events to interface handlers (see PointerHandlers for who gets what). In each
// frame's input phase it routes the pointer events the Input system applied in that frame (the
// Input system is installed ahead of it, so it has always run first); tests and tools may also
// route an event directly with Pointer(), at once, on the main thread. Positions are screen
// pixels, origin bottom-left, y up. Up to kMaxPointers fingers are tracked at once, by their id;
// a further finger is warned about and dropped.
#include <array>

#include "engine/scene/World.h"
#include "engine/ui/PointerEventData.h"

namespace dd {

class Input;

class EventSystem final : public WorldSystem {
 public:
  static constexpr int kMaxPointers = 10;

  EventSystem(World& world, Input* input) : world_(world), input_(input) {}
  // Installs the Input system first when the world has none.
  static EventSystem& Install(World& world);
  static EventSystem& Of(World& world);

  // Pixels a pressed pointer must move before a drag begins.
  float dragThreshold = 10.0f;

  void Pointer(PointerPhase phase, const Vec2& position, int pointerId = 0);
  void PointerDown(const Vec2& p, int pointerId = 0) { Pointer(PointerPhase::Down, p, pointerId); }
  void PointerMove(const Vec2& p, int pointerId = 0) { Pointer(PointerPhase::Move, p, pointerId); }
  void PointerUp(const Vec2& p, int pointerId = 0) { Pointer(PointerPhase::Up, p, pointerId); }

  [[nodiscard]] bool IsPointerDown(int pointerId = 0) const;
  // The interface element under the pointer at its last event (null over the 3D view).
  [[nodiscard]] SceneObject* hovered(int pointerId = 0) const;
  [[nodiscard]] SceneObject* pressed(int pointerId = 0) const;

  void OnInput() override;
  // A scene load ends every press: the objects pressed are gone.
  void OnSceneUnloading() override;

 private:
  struct State {
    int id = -1;  // the finger, or -1 for a free slot
    PointerEventData data;
    bool down = false;
    Ref<SceneObject> hovered;
  };
  State* Slot(int pointerId, bool create);
  [[nodiscard]] const State* Slot(int pointerId) const;
  void Down(State& s, SceneObject* hit);
  void Move(State& s);
  void Up(State& s, SceneObject* hit);
  void Hover(State& s, SceneObject* hit);

  World& world_;
  Input* input_;
  std::array<State, kMaxPointers> pointers_{};
};

}  // namespace dd
