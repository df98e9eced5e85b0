#pragma once
// The engine's interface drawn into the interface batch: the UiSystem's draw list (panels,
// images with their fill amounts, buttons tinted by their pressed state, texts with their
// alignment, group alpha already applied), then the immediate-mode labels of the frame.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/UiSystem.h"

namespace dd {
class World;
class Text;
}  // namespace dd

namespace dd::frontend {

class UiBatch;
struct UiQuad;

class InterfaceDrawer {
 public:
  void Draw(World& world, UiBatch& ui, int width, int height);
  [[nodiscard]] std::size_t itemsDrawn() const { return items_.size(); }

 private:
  void DrawImage(const UiSystem::DrawItem& item, const UiQuad& q, UiBatch& ui, float unitPx);
  void DrawText(const Text& text, const UiSystem::DrawItem& item, const UiQuad& q, UiBatch& ui, float unitPx);
  void DrawLabels(World& world, UiBatch& ui, int width, int height);

  struct FitCache {
    std::string text;
    float w = 0, h = 0;
    int minSize = 0, maxSize = 0;
    float pixels = 0;
    std::uint64_t seenFrame = 0;
  };
  std::vector<UiSystem::DrawItem> items_;
  std::unordered_map<const Text*, FitCache> fits_;
  std::uint64_t frame_ = 0;
};

}  // namespace dd::frontend
