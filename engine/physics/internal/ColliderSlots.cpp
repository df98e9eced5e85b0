#include "engine/physics/internal/ColliderSlots.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace dd::physics {

namespace {

constexpr float kMinExtent = 1e-4f;
constexpr float kSolverMargin = 0.04f;
// A moving leaf reaches this far around its collider's bounds, and ahead of it as far as a few
// more steps of its last motion take it (within a limit, so a teleport leaves no huge leaf).
constexpr float kLeafMargin = 0.1f;
constexpr float kLeafLookAhead = 4.0f;
constexpr float kLeafMaxAhead = 2.0f;

void* LeafData(int index) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(index)); }
int LeafIndex(const btDbvtNode* n) {
  return static_cast<int>(reinterpret_cast<std::intptr_t>(n->data));
}

btDbvtVolume MovingLeaf(const btDbvtVolume& bounds, const btVector3& motion) {
  btDbvtVolume v = bounds;
  v.Expand(btVector3(kLeafMargin, kLeafMargin, kLeafMargin));
  btVector3 ahead;
  for (int i = 0; i < 3; ++i) {
    const float a = motion[i] * kLeafLookAhead;
    ahead[i] = std::abs(a) <= kLeafMaxAhead ? a : (a > 0 ? kLeafMaxAhead : -kLeafMaxAhead);
  }
  v.SignedExpand(ahead);
  return v;
}

// Bit for bit, so a zero of the other sign or another NaN counts as a change.
template <class T>
bool SameBits(const T& a, const T& b) {
  static_assert(sizeof(T) % sizeof(float) == 0 && std::is_trivially_copyable_v<T>);
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool Finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::uint8_t NegativeAxes(const Vec3& v) {
  return static_cast<std::uint8_t>((v.x < 0.0f ? 1 : 0) | (v.y < 0.0f ? 2 : 0) |
                                   (v.z < 0.0f ? 4 : 0));
}

struct CollectLeaves : btDbvt::ICollide {
  explicit CollectLeaves(std::vector<int>& o) : out(o) {}
  void Process(const btDbvtNode* n) override { out.push_back(LeafIndex(n)); }
  std::vector<int>& out;
};

std::unique_ptr<btConvexShape> MakeShape(const ColliderVolume& v, const Vec3& scale, bool solid) {
  switch (v.shape) {
    case ColliderShape::Box: {
      const Vec3 he = glm::max(v.halfExtents * scale, Vec3(kMinExtent));
      auto box = std::make_unique<btBoxShape>(ToBt(he));
      // The overlap tests want the exact box; the solver wants a margin, never deeper than the box.
      box->setMargin(solid ? std::min(kSolverMargin, 0.2f * std::min({he.x, he.y, he.z})) : 0.0f);
      return box;
    }
    case ColliderShape::Sphere: {
      const float r = std::max(v.radius * std::max({scale.x, scale.y, scale.z}), kMinExtent);
      return std::make_unique<btSphereShape>(r);
    }
    case ColliderShape::Capsule: {
      const int a = std::clamp(v.axis, 0, 2);
      const float side = std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
      const float r = std::max(v.radius * side, kMinExtent);
      const float shaft = std::max(v.height * scale[a] - 2.0f * r, 0.0f);
      if (a == 0) return std::make_unique<btCapsuleShapeX>(r, shaft);
      if (a == 2) return std::make_unique<btCapsuleShapeZ>(r, shaft);
      return std::make_unique<btCapsuleShape>(r, shaft);
    }
  }
  return std::make_unique<btSphereShape>(kMinExtent);
}

}  // namespace

ColliderSlots::~ColliderSlots() {
  for (ColliderSlot& s : slots_)
    if (s.collider && s.inDynamics) dynamics_.RemoveSolid(*s.proxy);
}

// ---- membership ------------------------------------------------------------------------------

int ColliderSlots::Add(Collider& c, int body) {
  int index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<int>(slots_.size());
    slots_.emplace_back();
    // Room for every collider in the per-step lists, so one that starts moving in play (its body
    // switched on) grows nothing there.
    if (moving_.capacity() < slots_.size()) {
      moving_.reserve(2 * slots_.size());
      toTest_.reserve(2 * slots_.size());
    }
    // A tree walk holds at most one node per level, and a tree has no more levels than leaves.
    if (walk_.size() < slots_.size() + 1) walk_.resize(2 * slots_.size() + 1);
  }
  ColliderSlot& s = slots_[static_cast<std::size_t>(index)];
  s.collider = &c;
  s.object = &c.gameObject();
  s.transform = &c.transform();
  s.body = body;
  s.trigger = c.isTrigger();
  s.mover = body >= 0;
  s.queued = false;
  s.testedStep = 0;
  s.proxy = std::make_unique<btCollisionObject>();
  s.proxy->setUserIndex(index);
  s.scale = glm::abs(s.transform->lossyScale());
  BuildShapes(s);
  ReadPose(s);
  s.tree = s.mover ? Tree::Moving : (s.trigger ? Tree::RestingTriggers : Tree::RestingSolids);
  InsertLeaf(s, index);
  ListInsert(s, index);
  if (!s.trigger && body < 0) {
    dynamics_.AddSolid(*s.proxy, s.mover);
    s.inDynamics = true;
  }
  Queue(index);
  ++count_;
  return index;
}

void ColliderSlots::Remove(int index) {
  ColliderSlot& s = (*this)[index];
  RemoveLeaf(s);
  ListRemove(s);
  if (s.inDynamics) dynamics_.RemoveSolid(*s.proxy);
  s = ColliderSlot{};
  free_.push_back(index);
  --count_;
}

void ColliderSlots::Rebuild(int index) {
  ColliderSlot& s = (*this)[index];
  if (s.inDynamics) {
    dynamics_.RemoveSolid(*s.proxy);
    s.inDynamics = false;
  }
  s.trigger = s.collider->isTrigger();
  s.quietEpoch = 0;
  s.placed = false;
  MovingChanged(index);
  const btVector3 before = s.bounds.Center();
  BuildShapes(s);
  ReadPose(s);
  const Tree t = s.mover ? Tree::Moving : (s.trigger ? Tree::RestingTriggers : Tree::RestingSolids);
  if (t != s.tree) {
    RemoveLeaf(s);
    s.tree = t;
    InsertLeaf(s, index);
  } else {
    UpdateBounds(s, before);
  }
  if (!s.trigger && s.body < 0) {
    dynamics_.AddSolid(*s.proxy, s.mover);
    s.inDynamics = true;
  }
  Queue(index);
}

void ColliderSlots::SetBody(int index, int body) {
  ColliderSlot& s = (*this)[index];
  if (s.body == body) return;
  if (s.inDynamics) {
    dynamics_.RemoveSolid(*s.proxy);
    s.inDynamics = false;
  }
  s.body = body;
  s.quietEpoch = 0;
  MovingChanged(index);
  if (body >= 0 && !s.mover) MakeMoving(s, index);
  if (!s.trigger && body < 0) {
    dynamics_.AddSolid(*s.proxy, s.mover);
    s.inDynamics = true;
  }
  Queue(index);
}

void ColliderSlots::RebuildBodyShape(int body) {
  BodySlot& b = dynamics_.body(body);
  const Transform& t = b.rb->transform();
  const btTransform toBody = ToBt(t.position(), t.rotation()).inverse();
  parts_.clear();
  for (int c : b.colliders) {
    const ColliderSlot& s = (*this)[c];
    if (s.trigger || !s.solidShape) continue;
    parts_.push_back({s.solidShape.get(), toBody * CurrentPose(s)});
  }
  dynamics_.SetBodyShape(body, parts_);
}

// ---- shapes and poses ------------------------------------------------------------------------

void ColliderSlots::BuildShapes(ColliderSlot& s) {
  // The old shapes live until nothing in the dynamics world refers to them.
  auto oldSolid = std::move(s.solidShape);
  auto oldTest = std::move(s.testShape);
  if (s.inDynamics) dynamics_.RemoveSolid(*s.proxy);
  const ColliderVolume v = s.collider->Volume();
  s.testShape = MakeShape(v, s.scale, false);
  s.solidShape = MakeShape(v, s.scale, true);
  s.proxy->setCollisionShape(s.solidShape.get());
  if (s.inDynamics) dynamics_.AddSolid(*s.proxy, s.mover);
  if (oldSolid && s.body >= 0) RebuildBodyShape(s.body);
}

btTransform ColliderSlots::CurrentPose(const ColliderSlot& s) const {
  return ToBt(s.transform->TransformPoint(s.collider->center()), s.transform->rotation());
}

void ColliderSlots::ReadPose(ColliderSlot& s) {
  if (!ReadMovedPose(s)) {
    const Transform& t = *s.transform;
    const Vec3 scale = glm::abs(t.lossyScale());
    if (scale != s.scale) {
      s.scale = scale;
      BuildShapes(s);
    }
    // CurrentPose, keeping what the next read may reuse.
    const Mat4& world = t.localToWorldMatrix();
    const Vec3 center = s.collider->center();
    const Quat rotation = t.rotation();
    s.pose = ToBt(Vec3(world * Vec4(center, 1.0f)), rotation);
    const Transform* parent = t.parent();
    s.placed = Finite(t.localPosition());
    s.placedParent = parent;
    s.placedStructure = s.object->world().structureVersion();
    s.placedParentVersion = parent ? parent->changeVersion() : 0;
    s.placedLocalRotation = t.localRotation();
    s.placedLocalScale = t.localScale();
    s.placedCenter = center;
    s.placedSigns = NegativeAxes(t.localPosition());
    for (int i = 0; i < 3; ++i) s.placedColumns[i] = world[i];
  }
  s.version = s.transform->changeVersion();
  s.proxy->setWorldTransform(s.pose);
  btVector3 lo, hi;
  s.testShape->getAabb(s.pose, lo, hi);
  s.bounds = btDbvtVolume::FromMM(lo, hi);
}

// A world matrix's first three columns follow from the parent's matrix, the local rotation and
// scale, and which local position axes are below 0 (the signs of the zeros the products take
// from it); the last column is the world position. So while the parent stands still (its
// version is unchanged since the full read cleaned it) and only the local position moved (a
// pickup swinging along its row), the kept columns and positionWithoutMatrix give the matrix
// Recompute would build, and the same floats for the pose, without building it: the transform
// stays to be recomputed by whoever needs all of it. Any change to the shape of the scene's tree
// since the full read (an object made, destroyed or re-parented) takes the full read again.
bool ColliderSlots::ReadMovedPose(ColliderSlot& s) {
  if (!s.placed) return false;
  const Transform& t = *s.transform;
  // The same parent, not one made since where the old one was.
  if (s.object->world().structureVersion() != s.placedStructure) return false;
  const Transform* parent = t.parent();
  if (parent != s.placedParent) return false;
  if (parent && parent->changeVersion() != s.placedParentVersion) return false;
  const Vec3& local = t.localPosition();
  if (!Finite(local) || NegativeAxes(local) != s.placedSigns) return false;
  if (!SameBits(t.localRotation(), s.placedLocalRotation)) return false;
  if (!SameBits(t.localScale(), s.placedLocalScale)) return false;
  const Vec3& center = s.collider->center();
  if (!SameBits(center, s.placedCenter)) return false;
  Mat4 world;
  for (int i = 0; i < 3; ++i) world[i] = s.placedColumns[i];
  world[3] = Vec4(t.positionWithoutMatrix(), 1.0f);
  // The basis is the one the last read made of the same rotation.
  s.pose.setOrigin(ToBt(Vec3(world * Vec4(center, 1.0f))));
  return true;
}

void ColliderSlots::UpdateBounds(ColliderSlot& s, const btVector3& before) {
  if (!s.leaf) return;
  if (s.tree != Tree::Moving) {
    tree(s.tree).update(s.leaf, s.bounds);
    ++restingEpoch_;
    return;
  }
  if (s.leaf->volume.Contain(s.bounds)) return;
  btDbvtVolume leaf = MovingLeaf(s.bounds, s.bounds.Center() - before);
  tree(Tree::Moving).update(s.leaf, leaf);
  movingLeafMoved_ = true;
  MovingChanged(LeafIndex(s.leaf));
}

void ColliderSlots::InsertLeaf(ColliderSlot& s, int index) {
  const bool moving = s.tree == Tree::Moving;
  const btDbvtVolume leaf = moving ? MovingLeaf(s.bounds, btVector3(0, 0, 0)) : s.bounds;
  s.leaf = tree(s.tree).insert(leaf, LeafData(index));
  unbalanced_[static_cast<int>(s.tree)] = true;
  if (moving)
    MovingChanged(index);
  else
    ++restingEpoch_;
}

void ColliderSlots::RemoveLeaf(ColliderSlot& s) {
  if (!s.leaf) return;
  tree(s.tree).remove(s.leaf);
  unbalanced_[static_cast<int>(s.tree)] = true;
  // A leaf gone from the moving tree is a candidate less for everyone.
  if (s.tree == Tree::Moving)
    MovingChanged(-1);
  else
    ++restingEpoch_;
  s.leaf = nullptr;
}

void ColliderSlots::ListInsert(ColliderSlot& s, int index) {
  if (s.mover) {
    s.listIndex = static_cast<int>(moving_.size());
    moving_.push_back(index);
  } else {
    s.listIndex = static_cast<int>(resting_.size());
    resting_.push_back({s.transform, s.version, index});
  }
}

void ColliderSlots::ListRemove(ColliderSlot& s) {
  if (s.listIndex < 0) return;
  const auto i = static_cast<std::size_t>(s.listIndex);
  if (s.mover) {
    moving_[i] = moving_.back();
    (*this)[moving_[i]].listIndex = s.listIndex;
    moving_.pop_back();
  } else {
    resting_[i] = resting_.back();
    (*this)[resting_[i].slot].listIndex = s.listIndex;
    resting_.pop_back();
  }
  s.listIndex = -1;
}

void ColliderSlots::MakeMoving(ColliderSlot& s, int index) {
  ListRemove(s);
  RemoveLeaf(s);
  s.mover = true;
  s.quietEpoch = 0;
  s.tree = Tree::Moving;
  InsertLeaf(s, index);
  ListInsert(s, index);
}

void ColliderSlots::StartMoving(int index) {
  ColliderSlot& s = (*this)[index];
  const btVector3 before = s.bounds.Center();
  MakeMoving(s, index);
  if (s.inDynamics) dynamics_.PromoteSolid(*s.proxy);
  ReadPose(s);
  UpdateBounds(s, before);
  if (s.inDynamics) dynamics_.MoveSolid(*s.proxy, s.pose);
  Queue(index);
}

void ColliderSlots::Queue(int index) {
  ColliderSlot& s = (*this)[index];
  if (s.queued) return;
  s.queued = true;
  toTest_.push_back(index);
}

// ---- per step --------------------------------------------------------------------------------

void ColliderSlots::Rebalance() {
  for (int t = 0; t < 3; ++t) {
    if (!unbalanced_[t]) continue;
    unbalanced_[t] = false;
    trees_[t].optimizeTopDown();
  }
  // A moving leaf that left its room was put back from the root; a pass after each step that
  // moved one keeps the tree in shape.
  if (movingLeafMoved_) {
    movingLeafMoved_ = false;
    trees_[static_cast<int>(Tree::Moving)].optimizeIncremental(1);
  }
}

void ColliderSlots::PollResting() {
  // Backwards, so the swap-removal of a collider that starts moving never skips one.
  for (std::size_t i = resting_.size(); i-- > 0;) {
    const Resting& r = resting_[i];
    if (r.transform->changeVersion() != r.version) StartMoving(r.slot);
  }
}

void ColliderSlots::SyncMoving(bool solidsOnly) {
  for (int index : moving_) {
    ColliderSlot& s = (*this)[index];
    if (solidsOnly && !s.inDynamics) continue;
    if (s.transform->changeVersion() == s.version) continue;
    const btVector3 before = s.bounds.Center();
    ReadPose(s);
    UpdateBounds(s, before);
    if (s.inDynamics) dynamics_.MoveSolid(*s.proxy, s.pose);
    Queue(index);
  }
}

void ColliderSlots::MovingChanged(int slot) {
  ++movingEpoch_;
  changes_[movingEpoch_ % kChangeLog] = slot;
}

bool ColliderSlots::MovingChangedNear(std::uint64_t since, const btDbvtVolume& room,
                                      int self) const {
  if (movingEpoch_ - since >= kChangeLog) return true;
  for (std::uint64_t e = since + 1; e <= movingEpoch_; ++e) {
    const int c = changes_[e % kChangeLog];
    if (c == self) return true;
    if (c < 0) continue;
    const ColliderSlot& o = (*this)[c];
    if (o.collider && o.leaf && o.tree == Tree::Moving && Intersect(o.leaf->volume, room))
      return true;
  }
  return false;
}

// ---- queries ---------------------------------------------------------------------------------

void ColliderSlots::Candidates(Tree t, const btDbvtVolume& volume, std::vector<int>& out) const {
  // The library's walk (first child pushed first, so the second is seen first) without its
  // growable stack and its call per leaf: the candidates come in the same order.
  const btDbvtNode* root = tree(t).m_root;
  if (!root) return;
  const btDbvtNode** stack = walk_.data();
  std::size_t n = 0;
  stack[n++] = root;
  while (n > 0) {
    const btDbvtNode* node = stack[--n];
    if (!Intersect(node->volume, volume)) continue;
    if (node->isinternal()) {
      stack[n++] = node->childs[0];
      stack[n++] = node->childs[1];
    } else {
      out.push_back(LeafIndex(node));
    }
  }
}

bool ColliderSlots::Overlap(int a, int b) const {
  const ColliderSlot& sb = (*this)[b];
  return Overlap(a, *sb.testShape, sb.pose);
}

bool ColliderSlots::Overlap(int index, const btConvexShape& shape, const btTransform& pose) const {
  const ColliderSlot& s = (*this)[index];
  btGjkEpaSolver2::sResults r;
  const btVector3 guess = pose.getOrigin() - s.pose.getOrigin();
  // Distance works on the shapes' cores (margins off): a miss by less than the margins, or a core
  // overlap (GJK finds the origin inside, or gives up because they touch), is an overlap.
  if (!btGjkEpaSolver2::Distance(s.testShape.get(), s.pose, &shape, pose, guess, r)) return true;
  return r.distance <= s.testShape->getMargin() + shape.getMargin();
}

int ColliderSlots::Raycast(const btVector3& from, const btVector3& to, bool triggers,
                           float& fraction, btVector3& normal) const {
  const btVector3 delta = to - from;
  if (delta.length2() <= 0) return -1;
  const btVector3 dir = delta.normalized();
  btVector3 inverse;
  unsigned int signs[3];
  for (int i = 0; i < 3; ++i) {
    inverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
    signs[i] = inverse[i] < 0 ? 1u : 0u;
  }
  const btScalar lambdaMax = dir.dot(delta);
  rayCandidates_.clear();
  CollectLeaves collect(rayCandidates_);
  for (int t = 0; t < 3; ++t) {
    if (!triggers && t == static_cast<int>(Tree::RestingTriggers)) continue;
    const btDbvt& tr = trees_[t];
    tr.rayTestInternal(tr.m_root, from, to, inverse, signs, lambdaMax, btVector3(0, 0, 0),
                       btVector3(0, 0, 0), rayStack_, collect);
  }
  btCollisionWorld::ClosestRayResultCallback result(from, to);
  const btTransform rayFrom(btQuaternion::getIdentity(), from);
  const btTransform rayTo(btQuaternion::getIdentity(), to);
  for (int index : rayCandidates_) {
    const ColliderSlot& s = (*this)[index];
    if (s.trigger && !triggers) continue;
    btCollisionWorld::rayTestSingle(rayFrom, rayTo, s.proxy.get(), s.testShape.get(), s.pose,
                                    result);
  }
  if (!result.hasHit()) return -1;
  fraction = result.m_closestHitFraction;
  normal = result.m_hitNormalWorld;
  return result.m_collisionObject->getUserIndex();
}

}  // namespace dd::physics
