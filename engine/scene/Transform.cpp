#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace dd {

void Transform::MarkDirty() {
  ++changeVersion_;
  if (dirty_) return;  // descendants of a dirty transform are dirty already
  dirty_ = true;
  for (SceneObject* c : owner_.children_) c->transform_.MarkDirty();
}

namespace {

// translate(I, p) * mat4_cast(q) * scale(I, s), the general way: three full 4x4 products.
Mat4 GeneralLocalMatrix(const Vec3& p, const Quat& q, const Vec3& s) {
  return glm::translate(Mat4(1.0f), p) * glm::mat4_cast(q) * glm::scale(Mat4(1.0f), s);
}

// The same matrix to the bit, signed zeros included, without the products. With every input and
// rotation entry finite, each entry of the general form is one product (a rotation entry times
// its column's scale, or the position plus the identity's +0) added to exact zeros; adding zeros
// to a non-zero value leaves it, and a sum of zeros is -0 only when every one of them is -0. So an
// entry is that product when it is not zero, and otherwise a zero whose sign follows from the
// signs of the terms the general form sums for it (worked out below). Anything not finite takes
// the general way, whose NaNs this does not try to copy; so does a build without SSE2.
Mat4 LocalMatrix(const Vec3& p, const Quat& q, const Vec3& s) {
#if defined(__SSE2__)
  const glm::mat3 r = glm::mat3_cast(q);
  // The translation column of translate(I, p): -0 turns to +0.
  const Vec3 t{p.x + 0.0f, p.y + 0.0f, p.z + 0.0f};
  // One test for all fifteen: a sum of finite values is finite unless it overflows, which only
  // sends this down the general way.
  const float sum = t.x + t.y + t.z + s.x + s.y + s.z + r[0][0] + r[0][1] + r[0][2] + r[1][0] +
                    r[1][1] + r[1][2] + r[2][0] + r[2][1] + r[2][2];
  if (sum - sum != 0.0f) return GeneralLocalMatrix(p, q, s);

  // Lanes are rows. The rotation's columns carry +0 in the fourth row, as mat4_cast makes them.
  const __m128 zero = _mm_setzero_ps();
  const __m128 signBit = _mm_set1_ps(-0.0f);
  const __m128 c0 = _mm_setr_ps(r[0][0], r[0][1], r[0][2], 0.0f);
  const __m128 c1 = _mm_setr_ps(r[1][0], r[1][1], r[1][2], 0.0f);
  const __m128 c2 = _mm_setr_ps(r[2][0], r[2][1], r[2][2], 0.0f);
  // The fourth lane's 1 makes that row come out as zeros of each scale's sign (below).
  const __m128 tv = _mm_setr_ps(t.x, t.y, t.z, 1.0f);
  // Entry (j, k) of translate * rotate sums r[j][k], +0 times column j's other two entries and
  // t[k] times +0: where r[j][k] is zero it is -0 only if all of column j's entries carry a minus
  // sign and t[k] is negative (t is never -0).
  const auto allSigned = [](__m128 c) {
    return (_mm_movemask_ps(c) & 7) == 7 ? _mm_castsi128_ps(_mm_set1_epi32(-1)) : _mm_setzero_ps();
  };
  // Entry (j, k) of the whole sums that entry times s[j] and every other entry of row k (the
  // translation's t[k] included) times a zero of s[j]'s sign. Where that sum is zero it is -0 if
  // every one of row k's entries has the sign opposite to s[j]'s: all negative for a positive
  // s[j], all positive (+0 included) for a negative one.
  const __m128 rowNegative = _mm_and_ps(
      _mm_and_ps(_mm_cmplt_ps(tv, zero), _mm_or_ps(_mm_cmplt_ps(c0, zero), allSigned(c0))),
      _mm_and_ps(_mm_or_ps(_mm_cmplt_ps(c1, zero), allSigned(c1)),
                 _mm_or_ps(_mm_cmplt_ps(c2, zero), allSigned(c2))));
  const __m128 rowPositive =
      _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(tv, zero), _mm_cmpge_ps(c0, zero)),
                 _mm_and_ps(_mm_cmpge_ps(c1, zero), _mm_cmpge_ps(c2, zero)));
  const auto column = [&](__m128 c, float scale) {
    const __m128 v = _mm_mul_ps(c, _mm_set1_ps(scale));
    const __m128 isZero = _mm_and_ps(_mm_cmpeq_ps(v, zero), signBit);
    const __m128 negativeZero = std::signbit(scale) ? rowPositive : rowNegative;
    return _mm_or_ps(_mm_andnot_ps(isZero, v), _mm_and_ps(isZero, negativeZero));
  };
  Mat4 m;
  _mm_storeu_ps(&m[0][0], column(c0, s.x));
  _mm_storeu_ps(&m[1][0], column(c1, s.y));
  _mm_storeu_ps(&m[2][0], column(c2, s.z));
  m[3] = Vec4(t, 1.0f);
  return m;
#else
  return GeneralLocalMatrix(p, q, s);
#endif
}

}  // namespace

void Transform::Recompute() const {
  const Mat4 local = LocalMatrix(localPosition_, localRotation_, localScale_);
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
