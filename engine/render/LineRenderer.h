#pragma once
// A strip through a list of points (world space, or the object's space when `useWorldSpace` is
// off), its width and colour going from the start values to the end values along the strip.
#include <vector>

#include "engine/render/Renderer.h"

namespace dd {

class LineRenderer : public Renderer {
  DD_COMPONENT(LineRenderer)
 public:
  bool useWorldSpace = true;
  bool loop = false;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor = Color::White();
  Color endColor = Color::White();

  void Fields(FieldVisitor& f) override;
  [[nodiscard]] RendererKind kind() const override { return RendererKind::LineRenderer; }

  [[nodiscard]] int positionCount() const { return static_cast<int>(positions_.size()); }
  void SetPositionCount(int n);
  // An index outside 0..positionCount-1 is warned about (naming the object) and ignored.
  void SetPosition(int index, const Vec3& p);
  [[nodiscard]] Vec3 GetPosition(int index) const;
  void SetPositions(const std::vector<Vec3>& points) { positions_ = points; }
  [[nodiscard]] const std::vector<Vec3>& positions() const { return positions_; }
  // Point i in world space whatever `useWorldSpace` says.
  [[nodiscard]] Vec3 WorldPosition(int index) const;

 private:
  std::vector<Vec3> positions_;
};

}  // namespace dd
