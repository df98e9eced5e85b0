#pragma once
// Interfaces a component implements to receive pointer events. An event goes to the topmost
// raycast target under the pointer, or, when nothing there handles that kind of event, to the
// nearest ancestor that does; every enabled handler of the kind on that object receives it.
//
// - Down goes to the handler above the target; Up goes back to the object that took the Down,
//   wherever the pointer is then.
// - Click follows Up when the pointer is released over the object that took the Down (or an
//   element below it) and no drag has taken the press away. An object with a click handler and
//   no down handler still takes the press.
// - Drag: once the pointer has moved `dragThreshold` pixels from where it went down, the drag
//   handler found from the pressed target gets OnBeginDrag, then OnDrag at each move, and
//   OnEndDrag on release. If the drag handler is another object than the one pressed, the press
//   ends there (Up, no click).
// - Enter / Exit when the topmost target under the pointer changes.
#include "engine/ui/PointerEventData.h"

namespace dd {

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};

class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};

class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};

class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& /*e*/) {}
  virtual void OnDrag(PointerEventData& e) = 0;
  virtual void OnEndDrag(PointerEventData& /*e*/) {}
};

class PointerEnterHandler {
 public:
  virtual ~PointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};

class PointerExitHandler {
 public:
  virtual ~PointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};

}  // namespace dd
