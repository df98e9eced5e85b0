#pragma once
// A pressable element. A click (see PointerHandlers) on an interactable button calls the
// handlers named in `onClick` (content: "ButtonsManager.BUTTON_Play"), then the listeners added
// by code, in the order they were added. A button is interactable when `interactable` is set,
// it is enabled on an active object, and every canvas group above it is interactable.
//
// Its target graphic (the Graphic on its object unless set) is drawn tinted by the state:
// `normalColor`, `pressedColor` while a pointer holds it, `disabledColor` when not interactable.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"

namespace dd {

class Button final : public Component,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler {
  DD_COMPONENT(Button)
 public:
  bool interactable = true;
  HandlerList onClick;
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1.0f);
  Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);

  void Fields(FieldVisitor& f) override;
  void OnEnable() override;
  void OnDisable() override;

  // Returns an id for RemoveListener.
  std::uint64_t AddListener(std::function<void()> listener);
  void RemoveListener(std::uint64_t id);
  void RemoveAllListeners();
  [[nodiscard]] std::size_t listenerCount() const { return listeners_.size(); }

  // Presses the button as a finger would: nothing when not interactable. For code and the
  // scenario runner.
  void Click();

  [[nodiscard]] bool IsInteractable() const;
  [[nodiscard]] bool pressed() const { return pressed_; }
  [[nodiscard]] Color CurrentTint() const;
  [[nodiscard]] Graphic* graphic() const;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;

 private:
  struct Listener {
    std::uint64_t id;
    std::function<void()> fn;
  };
  std::vector<Listener> listeners_;
  std::uint64_t nextId_ = 1;
  bool pressed_ = false;
  Ref<Graphic> tinted_;
};

}  // namespace dd
