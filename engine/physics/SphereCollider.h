#pragma once
#include "engine/physics/Collider.h"

namespace dd {

// A ball; under a non-uniform scale the largest axis scales the radius.
class SphereCollider final : public Collider {
  DD_COMPONENT(SphereCollider)
 public:
  void Fields(FieldVisitor& f) override;
  [[nodiscard]] ColliderVolume Volume() const override;

  [[nodiscard]] float radius() const { return radius_; }
  void SetRadius(float radius);

 private:
  void SanitizeVolume() override;
  float radius_ = 0.5f;
};

}  // namespace dd
