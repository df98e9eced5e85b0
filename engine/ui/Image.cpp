/*
 * Turns an image's fill settings into the shape to draw: a rectangle in fractions for linear
 * fills, a start angle and signed sweep for radial ones, the whole image otherwise.
 */
#include "engine/ui/Image.h"

#include <cmath>

namespace dd {

void Image::Fields(FieldVisitor& f) {
  Graphic::Fields(f);
  f("sprite", sprite);
  f("imageType", type);  // "type" names the component in content
  f("fillMethod", fillMethod);
  f("fillOrigin", fillOrigin);
  f("fillAmount", fillAmount_);
  f("fillClockwise", fillClockwise);
  f("preserveAspect", preserveAspect);
}

void Image::SetFillAmount(float v) {
  // NaN would slip through both comparisons below; infinity also becomes 0.
  if (!std::isfinite(v)) v = 0.0f;
  fillAmount_ = v < 0 ? 0.0f : (v > 1 ? 1.0f : v);
}

Image::Fill Image::FillShape() const {
  Fill f;
  if (type != ImageType::Filled) return f;
  // Fields hands out fillAmount_ directly, past the clamp in SetFillAmount.
  const float a = Clamp01(fillAmount_);
  switch (fillMethod) {
    case FillMethod::Horizontal:
      f.part = fillOrigin == 1 ? Rect{1 - a, 0, a, 1} : Rect{0, 0, a, 1};
      return f;
    case FillMethod::Vertical:
      f.part = fillOrigin == 1 ? Rect{0, 1 - a, 1, a} : Rect{0, 0, 1, a};
      return f;
    case FillMethod::Radial90:
    case FillMethod::Radial180:
    case FillMethod::Radial360: {
      f.radial = true;
      const float turn = fillMethod == FillMethod::Radial90 ? 90.0f
                         : fillMethod == FillMethod::Radial180 ? 180.0f
                                                               : 360.0f;
      // Origins bottom, right, top, left as angles about the centre.
      static constexpr float kOriginAngle[4] = {270.0f, 0.0f, 90.0f, 180.0f};
      // Wraps any origin into 0..3: -1 becomes 3, the left.
      f.startAngle = kOriginAngle[((fillOrigin % 4) + 4) % 4];
      // A clockwise Radial360 from the top at 0.25 starts at 90 degrees and sweeps -90, ending at
      // the right.
      f.sweep = (fillClockwise ? -1.0f : 1.0f) * turn * a;
      return f;
    }
  }
  return f;
}

}  // namespace dd
