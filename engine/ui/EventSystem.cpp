/*
 * Turns raw pointer events into enter, exit, down, up, click and drag calls on interface
 * components. Pointer finds the finger's State, raycasts, updates hover and then runs Down, Move
 * or Up; receivers are found by walking up from the hit object. The State carries the press and
 * drag targets from one event to the next, held as references because handlers may destroy
 * objects. OnSceneUnloading clears every State.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiSystem.h"

namespace dd {
namespace {

// The components of one object implementing H that may receive events. Handlers may add
// components or destroy objects: the list is indexed afresh at each step.
template <class H, class Fn>
bool Send(SceneObject* obj, Fn&& fn) {
  if (!obj || !obj->IsAlive()) return false;
  bool any = false;
  for (std::size_t i = 0; i < obj->components().size(); ++i) {
    Component* c = obj->components()[i].get();
    if (!c->isActiveAndEnabled()) continue;
    if (H* h = dynamic_cast<H*>(c)) {
      any = true;
      fn(*h);
      // The handler may have destroyed the object, which ends delivery to its remaining
      // components.
      if (!obj->IsAlive()) break;
    }
  }
  return any;
}

template <class H>
bool Has(const SceneObject* obj) {
  for (const auto& c : obj->components())
    if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
  return false;
}

// The nearest object from `from` up that handles H.
template <class H>
SceneObject* HandlerAbove(SceneObject* from) {
  for (SceneObject* o = from; o; o = o->parent())
    if (Has<H>(o)) return o;
  return nullptr;
}

}  // namespace

EventSystem& EventSystem::Install(World& world) {
  if (EventSystem* es = world.GetSystem<EventSystem>()) return *es;
  Input* input = world.GetSystem<Input>();
  if (!input) input = &world.AddSystem<Input>(world);
  return world.AddSystem<EventSystem>(world, input);
}

void EventSystem::OnInput() {
  for (const PointerEvent& e : input_->events()) Pointer(e.phase, {e.x, e.y}, e.finger);
}

EventSystem::State* EventSystem::Slot(int pointerId, bool create) {
  State* free = nullptr;
  State* idle = nullptr;
  for (State& s : pointers_) {
    if (s.id == pointerId) return &s;
    if (s.id < 0 && !free) free = &s;
    // The first lifted finger's slot is the fallback, taken only when no slot is free; a finger
    // still down does not lose its slot to another.
    if (s.id >= 0 && !s.down && !idle) idle = &s;
  }
  if (!create) return nullptr;
  // A finger that has lifted keeps its slot (the mouse keeps hovering) until one is needed.
  State* s = free ? free : idle;
  if (!s) return nullptr;
  *s = State{};
  s->id = pointerId;
  return s;
}

const EventSystem::State* EventSystem::Slot(int pointerId) const {
  for (const State& s : pointers_)
    if (s.id == pointerId) return &s;
  return nullptr;
}

EventSystem& EventSystem::Of(World& world) {
  EventSystem* es = world.GetSystem<EventSystem>();
  DD_ASSERT(es, "the world has no EventSystem: call dd::InstallUiSystems(world) when making it");
  return *es;
}

bool EventSystem::IsPointerDown(int id) const {
  const State* s = Slot(id);
  return s && s->down;
}

SceneObject* EventSystem::hovered(int id) const {
  const State* s = Slot(id);
  return s ? s->hovered.get() : nullptr;
}

SceneObject* EventSystem::pressed(int id) const {
  const State* s = Slot(id);
  return s ? s->data.pointerPress.get() : nullptr;
}

void EventSystem::Pointer(PointerPhase phase, const Vec2& position, int pointerId) {
  State* slot = Slot(pointerId, true);
  if (!slot) {
    LogWarn("more than {} fingers down; finger {} ignored", kMaxPointers, pointerId);
    return;
  }
  State& s = *slot;
  s.data.pointerId = pointerId;
  s.data.delta = position - s.data.position;
  s.data.position = position;
  SceneObject* hit = UiSystem::Of(world_).Raycast(position);
  s.data.pointerCurrentRaycast = hit;
  // Hover runs before the phase, so exit and enter calls arrive ahead of the down, move or up call
  // of the same event.
  Hover(s, hit);
  switch (phase) {
    case PointerPhase::Down:
      if (s.down) Up(s, hit);  // a lost release: end the old press first
      Down(s, hit);
      break;
    case PointerPhase::Move:
      if (s.down) Move(s);
      break;
    case PointerPhase::Up:
      if (s.down) Up(s, hit);
      break;
  }
}

void EventSystem::Hover(State& s, SceneObject* hit) {
  if (s.hovered.get() == hit) return;
  SceneObject* oldEnter = s.hovered ? HandlerAbove<PointerExitHandler>(s.hovered.get()) : nullptr;
  SceneObject* newEnter = hit ? HandlerAbove<PointerEnterHandler>(hit) : nullptr;
  s.hovered = hit;
  // Moving between two children of one object that handles both calls resolves to that object each
  // time, so neither call is sent.
  if (oldEnter && oldEnter != newEnter)
    Send<PointerExitHandler>(oldEnter, [&](PointerExitHandler& h) { h.OnPointerExit(s.data); });
  if (newEnter && newEnter != oldEnter)
    Send<PointerEnterHandler>(newEnter, [&](PointerEnterHandler& h) { h.OnPointerEnter(s.data); });
}

void EventSystem::Down(State& s, SceneObject* hit) {
  s.down = true;
  s.data.pressPosition = s.data.position;
  // A finger may land far from its last position; delta would otherwise carry that jump into the
  // press.
  s.data.delta = {0, 0};
  s.data.dragging = false;
  s.data.eligibleForClick = true;
  // Set before OnPointerDown is sent, so a handler can clear it to let the drag begin on the first
  // move.
  s.data.useDragThreshold = true;
  s.data.pointerPress.Reset();
  s.data.pointerDrag.Reset();
  if (!hit) return;
  SceneObject* press = HandlerAbove<PointerDownHandler>(hit);
  if (press) {
    s.data.pointerPress = press;
    Send<PointerDownHandler>(press, [&](PointerDownHandler& h) { h.OnPointerDown(s.data); });
  } else {
    // With no down handler above the hit, the press goes to the nearest click handler, which can
    // then be clicked without an OnPointerDown.
    s.data.pointerPress = HandlerAbove<PointerClickHandler>(hit);
  }
  s.data.pointerDrag = HandlerAbove<DragHandler>(hit);
}

void EventSystem::Move(State& s) {
  SceneObject* drag = s.data.pointerDrag.get();
  if (!drag) return;
  if (!s.data.dragging) {
    const float moved = glm::length(s.data.position - s.data.pressPosition);
    // With the default threshold of 10, moving from (100, 100) to (106, 108) is exactly 10 pixels
    // and starts the drag; anything shorter waits.
    if (s.data.useDragThreshold && moved < dragThreshold) return;
    s.data.dragging = true;
    Send<DragHandler>(drag, [&](DragHandler& h) { h.OnBeginDrag(s.data); });
    SceneObject* press = s.data.pointerPress.get();
    // An object that handles both press and drag keeps its press and its click eligibility.
    if (press && press != drag) {
      // The drag takes the press away from what was pressed: it is released, without a click.
      Send<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(s.data); });
      s.data.eligibleForClick = false;
      s.data.pointerPress.Reset();
    }
  }
  // Read again because the calls above may have destroyed the target; the move that starts a drag
  // also sends its first OnDrag.
  if (SceneObject* d = s.data.pointerDrag.get())
    Send<DragHandler>(d, [&](DragHandler& h) { h.OnDrag(s.data); });
}

void EventSystem::Up(State& s, SceneObject* hit) {
  s.down = false;
  SceneObject* press = s.data.pointerPress.get();
  if (press) Send<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(s.data); });
  // OnPointerUp may have destroyed the object, so the reference is read again before the click.
  press = s.data.pointerPress.get();
  // The release must resolve to the pressed object, not hit the same element: pressing one child
  // of a button and releasing on another still clicks.
  if (press && s.data.eligibleForClick && hit && HandlerAbove<PointerClickHandler>(hit) == press)
    Send<PointerClickHandler>(press, [&](PointerClickHandler& h) { h.OnPointerClick(s.data); });
  if (s.data.dragging)
    if (SceneObject* d = s.data.pointerDrag.get())
      Send<DragHandler>(d, [&](DragHandler& h) { h.OnEndDrag(s.data); });
  s.data.dragging = false;
  s.data.eligibleForClick = false;
  s.data.pointerPress.Reset();
  s.data.pointerDrag.Reset();
}

void EventSystem::OnSceneUnloading() {
  for (State& s : pointers_) s = State{};
}

}  // namespace dd
