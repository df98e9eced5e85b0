/*
 * Reports a text element's own settings to a field visitor, after those inherited from Graphic.
 */
#include "engine/ui/Text.h"

namespace dd {

void Text::Fields(FieldVisitor& f) {
  Graphic::Fields(f);
  f("text", text);
  f("fontSize", fontSize);
  f("fontStyle", fontStyle);
  f("alignment", alignment);
  f("bestFit", bestFit);
  f("minSize", minSize);
  f("maxSize", maxSize);
  f("wrap", wrap);
  f("lineSpacing", lineSpacing);
}

}  // namespace dd
