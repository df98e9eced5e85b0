#pragma once
// A sprite drawn in an element's rectangle, optionally only in part: a filled image shows the
// fraction `fillAmount` (0..1, clamped when set) of itself, growing from `fillOrigin`.
//   Horizontal: origin 0 left, 1 right.   Vertical: origin 0 bottom, 1 top.
//   Radial360: origin 0 bottom, 1 right, 2 top, 3 left; clockwise unless `fillClockwise` is off.
//   Radial90 / Radial180: the quarter / half turn variants, origins as for Radial360.
// Without a sprite the image is a plain rectangle of its colour.
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

namespace dd {

DD_ENUM(ImageType, Simple, Sliced, Filled)
DD_ENUM(FillMethod, Horizontal, Vertical, Radial90, Radial180, Radial360)

class Image : public Graphic {
  DD_COMPONENT(Image)
 public:
  Asset<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  void Fields(FieldVisitor& f) override;
  [[nodiscard]] GraphicKind kind() const override { return GraphicKind::Image; }

  [[nodiscard]] float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float v);

  // The part shown, for drawing. Linear fills: the shown part of the rectangle in fractions
  // (0..1 from the bottom-left). Radial fills: the start angle (degrees, counter-clockwise from
  // the +x axis) and the signed sweep (negative = clockwise), about the rectangle's centre (or
  // the origin corner / edge for Radial90 / Radial180).
  struct Fill {
    bool radial = false;
    Rect part{0, 0, 1, 1};
    float startAngle = 0.0f;
    float sweep = 360.0f;
  };
  [[nodiscard]] Fill FillShape() const;

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace dd
