#pragma once
// Fades and switches a whole branch of the interface: `alpha` multiplies the alpha of every
// element below (groups nest by multiplying), `interactable` off makes the buttons below ignore
// clicks, `blocksRaycasts` off lets pointers pass through the branch to what lies beneath.
// `ignoreParentGroups` makes this group the last one that counts on the way up.
#include "engine/scene/Component.h"

namespace dd {

class CanvasGroup final : public Component {
  DD_COMPONENT(CanvasGroup)
 public:
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  void Fields(FieldVisitor& f) override {
    f("alpha", alpha_);
    f("interactable", interactable);
    f("blocksRaycasts", blocksRaycasts);
    f("ignoreParentGroups", ignoreParentGroups);
  }
  [[nodiscard]] float alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = a < 0 ? 0.0f : (a > 1 ? 1.0f : a); }

  // The product of the alphas of the enabled groups from `obj` up, and whether all of them are
  // interactable.
  static float AlphaAt(const SceneObject& obj);
  static bool InteractableAt(const SceneObject& obj);

 private:
  float alpha_ = 1.0f;
};

}  // namespace dd
