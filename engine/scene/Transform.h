#pragma once
// Position, rotation and scale of a scene object relative to its parent. World values are
// derived on demand and cached until this transform or an ancestor changes.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace dd {

class SceneObject;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  [[nodiscard]] SceneObject& gameObject() const { return owner_; }

  // ---- local ----
  [[nodiscard]] const Vec3& localPosition() const { return localPosition_; }
  [[nodiscard]] const Quat& localRotation() const { return localRotation_; }
  [[nodiscard]] const Vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  // SetLocalRotation for a rotation the caller normalised already (with glm::normalize, as
  // SetLocalRotation does), stored as given: the animators write every doll's bones each frame
  // from values they keep normalised.
  void SetNormalizedLocalRotation(const Quat& q) {
    localRotation_ = q;
    // MarkDirty's own early return, without the call: a bone's parent, written just before it,
    // has mostly dirtied it already.
    if (dirty_)
      ++changeVersion_;
    else
      MarkDirty();
  }
  void SetLocalScale(const Vec3& s);
  [[nodiscard]] Vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const Vec3& degrees);

  // ---- world ----
  [[nodiscard]] Vec3 position() const;
  // The same value as position(), worked out from the parent's matrix and the local position
  // without building this transform's own world matrix, which stays to be recomputed: for a
  // transform written and read every frame (a tween along one world axis) that only needs where
  // it is.
  [[nodiscard]] Vec3 positionWithoutMatrix() const;
  [[nodiscard]] Quat rotation() const;
  [[nodiscard]] Vec3 lossyScale() const;
  [[nodiscard]] Vec3 eulerAngles() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetEulerAngles(const Vec3& degrees);
  void SetPositionAndRotation(const Vec3& p, const Quat& q);
  [[nodiscard]] const Mat4& localToWorldMatrix() const;
  // Kept with the transform until it or an ancestor changes: a caller that holds the reference
  // across a change reads the new inverse once it asks again.
  [[nodiscard]] const Mat4& worldToLocalMatrix() const;

  [[nodiscard]] Vec3 forward() const { return rotation() * kVec3Forward; }
  [[nodiscard]] Vec3 right() const { return rotation() * kVec3Right; }
  [[nodiscard]] Vec3 up() const { return rotation() * kVec3Up; }
  void SetForward(const Vec3& f) { SetRotation(LookRotation(f)); }

  [[nodiscard]] Vec3 TransformPoint(const Vec3& p) const;
  [[nodiscard]] Vec3 InverseTransformPoint(const Vec3& p) const;
  [[nodiscard]] Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
  [[nodiscard]] Vec3 InverseTransformDirection(const Vec3& d) const;

  void Translate(const Vec3& delta, Space space = Space::Self);
  void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  void LookAt(const Vec3& worldPoint, const Vec3& up = kVec3Up);

  // ---- hierarchy ----
  [[nodiscard]] Transform* parent() const;
  // Re-parents; with keepWorld the world position, rotation and scale stay as they were.
  void SetParent(Transform* newParent, bool keepWorld = true);
  [[nodiscard]] int childCount() const;
  [[nodiscard]] Transform& GetChild(int index) const;
  [[nodiscard]] Transform* Find(std::string_view path) const;
  [[nodiscard]] int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  [[nodiscard]] Transform& root() const;
  [[nodiscard]] bool IsChildOf(const Transform& other) const;

  // Grows whenever the world placement may have changed, by this transform or an ancestor. An
  // observer that reads the placement each time it sees a new value never misses a change, so
  // systems can skip the transforms that stood still.
  [[nodiscard]] std::uint32_t changeVersion() const { return changeVersion_; }

 private:
  friend class SceneObject;
  void MarkDirty();
  void Recompute() const;

  SceneObject& owner_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  mutable bool dirty_ = true;
  std::uint32_t changeVersion_ = 0;
  mutable Mat4 world_{1.0f};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Vec3 lossyScale_{1, 1, 1};
  // The inverse of world_ as of changeVersion_ == inverseVersion_: a child placed in world space
  // every frame (a swinging pickup) asks for its parent's, which has not changed.
  mutable Mat4 inverse_{1.0f};
  mutable std::uint32_t inverseVersion_ = 0;
  mutable bool inverseValid_ = false;
};

}  // namespace dd
