#pragma once
// What an interface element draws (an image or a text), its colour, and whether it catches
// pointers (`raycastTarget`). A graphic is drawn in its object's RectTransform.
#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

namespace dd {

class Button;

DD_ENUM(GraphicKind, Image, Text)

class Graphic : public Component {
  DD_COMPONENT(Graphic)
 public:
  bool raycastTarget = true;

  void Fields(FieldVisitor& f) override;
  [[nodiscard]] virtual GraphicKind kind() const = 0;

  [[nodiscard]] Color color() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  // The RectTransform of the graphic's object, or null.
  [[nodiscard]] RectTransform* rectTransform() const;
  // The button whose colour tint applies to this graphic, or null.
  [[nodiscard]] Button* tintingButton() const { return tintBy_.get(); }

 protected:
  explicit Graphic(const Color& c = Color::White()) : color_(c) {}

 private:
  friend class Button;
  Color color_;
  mutable Ref<RectTransform> rect_;
  Ref<Button> tintBy_;
};

}  // namespace dd
