#pragma once
// Immediate-mode text for diagnostics (the frame-time strip): components add labels from their
// DrawLabels hook every frame; the list is emptied at the start of the frame's label phase, just
// before those hooks run, and the front end draws what the frame left. Label rectangles are in
// screen pixels with the origin at the top-left and y down (a strip along the top of the screen
// is (0, 0, width, h)). Once warm, a frame of labels allocates nothing.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/World.h"
#include "engine/ui/Rect.h"
#include "engine/ui/TextAnchor.h"

namespace dd {

struct LabelStyle {
  TextAnchor alignment = TextAnchor::UpperLeft;
  int fontSize = 14;  // pixels
  Color textColor = Color::White();
};

struct ImmediateLabel {
  Rect rect;
  std::string text;
  LabelStyle style;
};

class ImmediateLabels final : public WorldSystem {
 public:
  static ImmediateLabels& Install(World& world);
  static ImmediateLabels& Of(World& world);

  void Label(const Rect& rect, std::string_view text, const LabelStyle& style = {});
  [[nodiscard]] std::span<const ImmediateLabel> labels() const { return {labels_.data(), count_}; }
  void Clear() { count_ = 0; }

  void OnLabels() override { Clear(); }

 private:
  std::vector<ImmediateLabel> labels_;  // the first count_ are this frame's; the rest keep storage
  std::size_t count_ = 0;
};

}  // namespace dd
