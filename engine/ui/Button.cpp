/*
 * Runs a pressable element: OnEnable claims the target graphic's tint, pointer events set the
 * pressed state that CurrentTint turns into a colour, and a pointer click ends in Click.
 * Interactability is worked out afresh at each use, so a change to a canvas group above counts at
 * once. Click checks a reference to itself after handlers run, since one may destroy the button.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/content/InvokeHandlers.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"

namespace dd {

void Button::Fields(FieldVisitor& f) {
  f("interactable", interactable);
  f("onClick", onClick);
  f("targetGraphic", targetGraphic);
  f("normalColor", normalColor);
  f("pressedColor", pressedColor);
  f("disabledColor", disabledColor);
}

Graphic* Button::graphic() const {
  if (targetGraphic) return targetGraphic.get();
  return GetComponent<Graphic>();
}

void Button::OnEnable() {
  if (Graphic* g = graphic()) {
    g->tintBy_ = this;
    tinted_ = g;
  }
}

void Button::OnDisable() {
  pressed_ = false;
  // Uses the graphic claimed in OnEnable, since targetGraphic may have changed since, and leaves
  // the tint alone if another button has claimed it.
  if (Graphic* g = tinted_.get(); g && g->tintBy_.get() == this) g->tintBy_.Reset();
  tinted_.Reset();
}

std::uint64_t Button::AddListener(std::function<void()> listener) {
  // Ids start at 1 and are not reused, so removing a stale id cannot hit a later listener.
  const std::uint64_t id = nextId_++;
  listeners_.push_back({id, std::move(listener)});
  return id;
}

void Button::RemoveListener(std::uint64_t id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                  [id](const Listener& l) { return l.id == id; }),
                   listeners_.end());
}

void Button::RemoveAllListeners() { listeners_.clear(); }

bool Button::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::InteractableAt(gameObject());
}

Color Button::CurrentTint() const {
  // Disabled wins over pressed, so a button switched off while held shows disabledColor.
  if (!IsInteractable()) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

void Button::Click() {
  if (!IsInteractable()) return;
  const Ref<Button> self(this);
  if (!onClick.empty()) InvokeHandlers(world(), onClick);
  if (!self) return;
  // Listeners added or removed by a listener count from the next click; once the button is
  // destroyed no further listener runs.
  std::vector<std::function<void()>> snapshot;
  snapshot.reserve(listeners_.size());
  for (const Listener& l : listeners_) snapshot.push_back(l.fn);
  for (const auto& fn : snapshot) {
    if (fn) fn();
    if (!self) return;
  }
}

void Button::OnPointerDown(PointerEventData&) {
  if (IsInteractable()) pressed_ = true;
}

void Button::OnPointerUp(PointerEventData&) { pressed_ = false; }

void Button::OnPointerClick(PointerEventData&) { Click(); }

}  // namespace dd
