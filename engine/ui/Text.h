#pragma once
// A line or block of text in an element's rectangle. With `bestFit` the front end picks the
// largest size between `minSize` and `maxSize` that fits; otherwise `fontSize` (canvas units).
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace dd {

DD_ENUM(FontStyle, Normal, Bold, Italic, BoldAndItalic)

class Text : public Graphic {
  DD_COMPONENT(Text)
 public:
  Text() : Graphic(Color(0.196f, 0.196f, 0.196f, 1.0f)) {}

  std::string text;
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool bestFit = false;
  int minSize = 10;
  int maxSize = 40;
  bool wrap = true;
  float lineSpacing = 1.0f;

  void Fields(FieldVisitor& f) override;
  [[nodiscard]] GraphicKind kind() const override { return GraphicKind::Text; }
};

}  // namespace dd
