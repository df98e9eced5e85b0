#pragma once
#include "engine/physics/Collider.h"

namespace dd {

DD_ENUM(CapsuleDirection, X, Y, Z)

// A capsule along one local axis: `height` end to end with its caps; a height below twice the
// radius makes it a ball.
class CapsuleCollider final : public Collider {
  DD_COMPONENT(CapsuleCollider)
 public:
  void Fields(FieldVisitor& f) override;
  [[nodiscard]] ColliderVolume Volume() const override;

  [[nodiscard]] float radius() const { return radius_; }
  void SetRadius(float radius);
  [[nodiscard]] float height() const { return height_; }
  void SetHeight(float height);
  [[nodiscard]] CapsuleDirection direction() const { return direction_; }
  void SetDirection(CapsuleDirection direction);

 private:
  void SanitizeVolume() override;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  CapsuleDirection direction_ = CapsuleDirection::Y;
};

}  // namespace dd
