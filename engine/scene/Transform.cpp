#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace dd {

void Transform::MarkDirty() {
  ++changeVersion_;
  if (dirty_) return;  // descendants of a dirty transform are dirty already
  dirty_ = true;
  for (SceneObject* c : owner_.children_) c->transform_.MarkDirty();
}

void Transform::Recompute() const {
  const Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1.0f), localScale_);
  if (const Transform* p = parent()) {
    world_ = p->localToWorldMatrix() * local;
    worldRotation_ = glm::normalize(p->rotation() * localRotation_);
    lossyScale_ = p->lossyScale() * localScale_;
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
    lossyScale_ = localScale_;
  }
  dirty_ = false;
}

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  MarkDirty();
}
Vec3 Transform::localEulerAngles() const { return EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const Vec3& d) { SetLocalRotation(Euler(d)); }

const Mat4& Transform::localToWorldMatrix() const {
  if (dirty_) Recompute();
  return world_;
}
const Mat4& Transform::worldToLocalMatrix() const {
  // Reading the world matrix leaves this transform and its ancestors clean, so any later change
  // to one of them reaches this one's changeVersion_ and the kept inverse is made again.
  const Mat4& world = localToWorldMatrix();
  if (!inverseValid_ || inverseVersion_ != changeVersion_) {
    inverse_ = glm::inverse(world);
    inverseVersion_ = changeVersion_;
    inverseValid_ = true;
  }
  return inverse_;
}

Vec3 Transform::position() const { return Vec3(localToWorldMatrix()[3]); }

// Follows Recompute's arithmetic for the translation column, so the floats are the same. For
// finite values the local matrix's translation column is the local position with any -0 turned
// to +0 (every other term of that column is a product with an exact zero), and the world one is
// the parent's matrix applied to it, summed in the order the matrix product sums. Anything not
// finite takes Recompute's own way, whose NaNs this does not try to copy.
Vec3 Transform::positionWithoutMatrix() const {
  if (!dirty_) return Vec3(world_[3]);
  const Vec3& l = localPosition_;
  const Quat& q = localRotation_;
  // One test for all seven: a sum of finite values is finite unless it overflows, which only
  // sends this down Recompute's way.
  const float sum = l.x + l.y + l.z + q.x + q.y + q.z + q.w;
  if (sum - sum != 0.0f) return position();
  const Vec3 c{l.x + 0.0f, l.y + 0.0f, l.z + 0.0f};
  const Transform* p = parent();
  if (!p) return c;
  const Mat4& m = p->localToWorldMatrix();
  return Vec3(m[0] * c.x + m[1] * c.y + m[2] * c.z + m[3]);
}
Quat Transform::rotation() const {
  if (dirty_) Recompute();
  return worldRotation_;
}
Vec3 Transform::lossyScale() const {
  if (dirty_) Recompute();
  return lossyScale_;
}
Vec3 Transform::eulerAngles() const { return EulerAngles(rotation()); }

void Transform::SetPosition(const Vec3& p) {
  if (const Transform* par = parent())
    SetLocalPosition(Vec3(par->worldToLocalMatrix() * Vec4(p, 1.0f)));
  else
    SetLocalPosition(p);
}
void Transform::SetRotation(const Quat& q) {
  if (const Transform* par = parent())
    SetLocalRotation(glm::inverse(par->rotation()) * q);
  else
    SetLocalRotation(q);
}
void Transform::SetEulerAngles(const Vec3& d) { SetRotation(Euler(d)); }
void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetPosition(p);
  SetRotation(q);
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
  return Vec3(localToWorldMatrix() * Vec4(p, 1.0f));
}
Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f));
}
Vec3 Transform::InverseTransformDirection(const Vec3& d) const {
  return glm::inverse(rotation()) * d;
}

void Transform::Translate(const Vec3& delta, Space space) {
  if (space == Space::Self)
    SetPosition(position() + TransformDirection(delta));
  else
    SetPosition(position() + delta);
}

void Transform::Rotate(const Vec3& e, Space space) {
  const Quat q = Euler(e);
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vec3& p, const Vec3& up) { SetRotation(LookRotation(p - position(), up)); }

Transform* Transform::parent() const {
  return owner_.parent_ ? &owner_.parent_->transform_ : nullptr;
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
  SceneObject* np = newParent ? &newParent->owner_ : nullptr;
  if (np == owner_.parent_) return;
  for (SceneObject* a = np; a; a = a->parent_)
    DD_ASSERT(a != &owner_, "an object cannot become a child of its own descendant");
  const Vec3 wp = position();
  const Quat wr = rotation();
  const Vec3 ws = lossyScale();
  const bool wasActive = owner_.activeInHierarchy();
  World& w = owner_.world_;
  w.Detach(owner_);
  owner_.parent_ = np;
  if (np)
    np->children_.push_back(&owner_);
  else
    w.roots_.push_back(&owner_);
  dirty_ = false;
  MarkDirty();
  if (keepWorld) {
    SetPosition(wp);
    SetRotation(wr);
    const Vec3 ps = newParent ? newParent->lossyScale() : kVec3One;
    SetLocalScale({ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                   ps.z != 0 ? ws.z / ps.z : ws.z});
  }
  if (wasActive != owner_.activeInHierarchy()) w.Sync(owner_);
}

int Transform::childCount() const { return static_cast<int>(owner_.children_.size()); }
Transform& Transform::GetChild(int i) const { return owner_.children_.at(static_cast<std::size_t>(i))->transform_; }

Transform* Transform::Find(std::string_view path) const {
  SceneObject* o = owner_.Find(path);
  return o ? &o->transform_ : nullptr;
}

int Transform::GetSiblingIndex() const {
  const auto& list = owner_.parent_ ? owner_.parent_->children_ : owner_.world_.roots_;
  auto it = std::find(list.begin(), list.end(), &owner_);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto& list = owner_.parent_ ? owner_.parent_->children_ : owner_.world_.roots_;
  auto it = std::find(list.begin(), list.end(), &owner_);
  if (it == list.end()) return;
  list.erase(it);
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, &owner_);
  owner_.world_.StructureChanged();
}

Transform& Transform::root() const {
  const SceneObject* o = &owner_;
  while (o->parent_) o = o->parent_;
  return const_cast<SceneObject*>(o)->transform_;
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const SceneObject* o = &owner_; o; o = o->parent_)
    if (&o->transform_ == &other) return true;
  return false;
}

}  // namespace dd
