#pragma once
// Internal to engine/physics: include only from its .cpp files, which alone may see Bullet.
//
// The geometry of every collider in the physics world: its exact volume, its world pose, and its
// leaf in one of three bounding-volume trees (resting trigger volumes, resting solids, and
// everything that moves), for the trigger tracker and the queries. Standalone solids are also
// handed to the dynamics world.
//
// A leaf of the moving tree is its collider's bounds grown by a margin and by the way it is
// heading, and is moved only when the collider leaves it: a pickup swinging in place or a runner
// between a few steps costs no tree update. The trees therefore only narrow the search; a
// collider's own `bounds` are exact, and every caller tests them before the exact volumes.
#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/Dynamics.h"

namespace dd {
class Collider;
class SceneObject;
class Transform;
}  // namespace dd

namespace dd::physics {

enum class Tree { RestingTriggers = 0, RestingSolids = 1, Moving = 2 };

struct ColliderSlot {
  Collider* collider = nullptr;  // null when the slot is free
  SceneObject* object = nullptr;
  const Transform* transform = nullptr;
  int body = -1;  // the body it moves with
  bool trigger = false;
  bool mover = false;         // has a body, or moved since it was enabled
  bool inDynamics = false;    // a standalone solid in the dynamics world
  bool queued = false;        // waiting for the next trigger test
  std::uint32_t version = 0;  // transform change version the pose was read at
  std::uint64_t testedStep = 0;
  Vec3 scale{1, 1, 1};
  btTransform pose = btTransform::getIdentity();  // world pose of the volume's centre
  btDbvtVolume bounds = btDbvtVolume::FromCR(btVector3(0, 0, 0), 0);  // exact, at `pose`
  std::unique_ptr<btConvexShape> testShape;   // the exact volume, for overlaps and rays
  std::unique_ptr<btConvexShape> solidShape;  // the same volume with the solver's contact margin
  std::unique_ptr<btCollisionObject> proxy;   // its stand-in for rays and the dynamics world
  btDbvtNode* leaf = nullptr;
  Tree tree = Tree::Moving;
  int listIndex = -1;  // place in the resting or moving list
  // A mover's last search of the resting trees found nothing it could report with anywhere in
  // `quietVolume`, and neither tree has changed since `quietEpoch` (0: no such search).
  std::uint64_t quietEpoch = 0;
  btDbvtVolume quietVolume = btDbvtVolume::FromCR(btVector3(0, 0, 0), 0);
  // The same for its last search of the moving tree over its own leaf: nothing reportable there,
  // and no leaf of that tree has been added, removed or moved since `movingQuietEpoch`.
  std::uint64_t movingQuietEpoch = 0;
  // What the pose was last read in full from (see ColliderSlots::ReadMovedPose).
  bool placed = false;
  const Transform* placedParent = nullptr;
  std::uint64_t placedStructure = 0;  // the world's structure version
  std::uint32_t placedParentVersion = 0;
  Quat placedLocalRotation{1, 0, 0, 0};
  Vec3 placedLocalScale{1, 1, 1};
  Vec3 placedCenter{0, 0, 0};
  std::uint8_t placedSigns = 0;  // which local position axes were below 0
  Vec4 placedColumns[3];         // the world matrix's first three columns
};

class ColliderSlots {
 public:
  // A body's shape is rebuilt from a list kept here, with room for a body of many colliders.
  explicit ColliderSlots(Dynamics& dynamics) : dynamics_(dynamics) { parts_.reserve(16); }
  ~ColliderSlots();
  ColliderSlots(const ColliderSlots&) = delete;
  ColliderSlots& operator=(const ColliderSlots&) = delete;

  int Add(Collider& c, int body);
  void Remove(int s);
  // The volume or the trigger flag changed.
  void Rebuild(int s);
  // The collider now moves with `body` (or with none).
  void SetBody(int s, int body);
  // Reshapes a body from the solid colliders moving with it, placed as their transforms are now.
  void RebuildBodyShape(int body);

  [[nodiscard]] ColliderSlot& operator[](int s) { return slots_[static_cast<std::size_t>(s)]; }
  [[nodiscard]] const ColliderSlot& operator[](int s) const {
    return slots_[static_cast<std::size_t>(s)];
  }

  // ---- per step ----
  // Rebalances the trees that gained or lost leaves since the last step: sequential inserts (a
  // level spawned gate by gate along the track) leave a lopsided tree that is slow to query.
  void Rebalance();
  // Resting colliders whose transform changed start moving.
  void PollResting();
  // Re-reads the poses of moving colliders whose transform changed (only the standalone solids
  // before the simulation step; all of them after it).
  void SyncMoving(bool solidsOnly);
  // Colliders to test for trigger overlaps this step; cleared by the caller.
  [[nodiscard]] std::vector<int>& toTest() { return toTest_; }
  // Grows whenever a resting tree gains, loses or moves a leaf.
  [[nodiscard]] std::uint64_t restingEpoch() const { return restingEpoch_; }
  // Grows whenever the moving tree gains, loses or moves a leaf, and whenever a collider's
  // volume, trigger flag or body changes.
  [[nodiscard]] std::uint64_t movingEpoch() const { return movingEpoch_; }
  // Whether a change to the moving tree since `since` may have brought a collider that slot
  // `self` could report with into `room` (its leaf): a leaf added or moved that meets it now, a
  // collider in it that changed, or a change to `self`. True when the changes are too many to
  // tell.
  [[nodiscard]] bool MovingChangedNear(std::uint64_t since, const btDbvtVolume& room,
                                       int self) const;

  // ---- queries ----
  // Slots whose leaves overlap `volume` in `tree`, appended to `out`: every slot whose bounds
  // overlap it, and in the moving tree possibly others near it.
  void Candidates(Tree tree, const btDbvtVolume& volume, std::vector<int>& out) const;
  // The volume a mover's leaf covers: its bounds and room around them.
  [[nodiscard]] const btDbvtVolume& leafVolume(int s) const { return (*this)[s].leaf->volume; }
  // Exact overlap of two colliders' volumes.
  [[nodiscard]] bool Overlap(int a, int b) const;
  [[nodiscard]] bool Overlap(int s, const btConvexShape& shape, const btTransform& pose) const;
  // Nearest hit along the segment over every tree; -1 when none.
  int Raycast(const btVector3& from, const btVector3& to, bool triggers, float& fraction,
              btVector3& normal) const;

  [[nodiscard]] int count() const { return count_; }
  [[nodiscard]] int movingCount() const { return static_cast<int>(moving_.size()); }
  [[nodiscard]] int capacity() const { return static_cast<int>(slots_.size()); }

 private:
  struct Resting {
    const Transform* transform;
    std::uint32_t version;
    int slot;
  };
  void BuildShapes(ColliderSlot& s);
  void ReadPose(ColliderSlot& s);
  // ReadPose for a collider whose transform changed only its local position since the last
  // full read; false, with nothing read, when anything else may have changed.
  bool ReadMovedPose(ColliderSlot& s);
  // `before`: the centre of the bounds when the pose was last read, to lay the leaf ahead.
  void UpdateBounds(ColliderSlot& s, const btVector3& before);
  void InsertLeaf(ColliderSlot& s, int index);
  void RemoveLeaf(ColliderSlot& s);
  void ListInsert(ColliderSlot& s, int index);
  void ListRemove(ColliderSlot& s);
  void StartMoving(int s);
  void MakeMoving(ColliderSlot& s, int index);
  void Queue(int s);
  // Counts a change to the moving tree concerning slot `slot` (-1: one that cannot bring a
  // collider near anything, a leaf gone).
  void MovingChanged(int slot);
  [[nodiscard]] btTransform CurrentPose(const ColliderSlot& s) const;
  [[nodiscard]] btDbvt& tree(Tree t) { return trees_[static_cast<int>(t)]; }
  [[nodiscard]] const btDbvt& tree(Tree t) const { return trees_[static_cast<int>(t)]; }

  Dynamics& dynamics_;
  std::vector<ColliderSlot> slots_;
  std::vector<int> free_;
  std::vector<Resting> resting_;
  std::vector<int> moving_;
  std::vector<int> toTest_;
  std::vector<CompoundPart> parts_;
  btDbvt trees_[3];
  bool unbalanced_[3] = {false, false, false};
  bool movingLeafMoved_ = false;  // since the last rebalance
  std::uint64_t restingEpoch_ = 1;
  std::uint64_t movingEpoch_ = 1;
  // The slot of each of the last changes to the moving tree, by epoch.
  static constexpr std::uint64_t kChangeLog = 64;
  std::array<int, kChangeLog> changes_{};
  mutable std::vector<const btDbvtNode*> walk_;  // the stack of a tree walk
  mutable btAlignedObjectArray<const btDbvtNode*> rayStack_;
  mutable std::vector<int> rayCandidates_;
  int count_ = 0;
};

}  // namespace dd::physics
