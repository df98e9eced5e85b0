#pragma once
#include "engine/physics/Collider.h"

namespace dd {

// An oriented box, `size` across in the object's space.
class BoxCollider final : public Collider {
  DD_COMPONENT(BoxCollider)
 public:
  void Fields(FieldVisitor& f) override;
  [[nodiscard]] ColliderVolume Volume() const override;

  [[nodiscard]] const Vec3& size() const { return size_; }
  void SetSize(const Vec3& size);

 private:
  void SanitizeVolume() override;
  Vec3 size_{1, 1, 1};
};

}  // namespace dd
