#pragma once
// Internal to engine/physics: include only from its .cpp files, which alone may see Bullet.
//
// The simulated side of the physics world: Bullet's dynamics world holding the solid scenery
// (standalone colliders) and the rigid bodies, each body shaped by a compound of its solid
// colliders. Triggers never enter it; the trigger tracker handles them.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/physics/internal/BulletConvert.h"

namespace dd {
class Rigidbody;
}

namespace dd::physics {

struct CompoundPart {
  btCollisionShape* shape;
  btTransform local;  // relative to the body's pose
};

struct BodySlot {
  Rigidbody* rb = nullptr;  // null when the slot is free
  std::unique_ptr<btCompoundShape> shape;
  std::unique_ptr<btRigidBody> body;
  std::vector<int> colliders;  // collider slots moving with this body
  std::uint32_t version = 0;   // transform change version of the last pose exchange
  // The pose last written back to the transform, and the transform's version right after: while
  // both still hold, writing the same pose again would only dirty the body's whole subtree.
  btTransform written = btTransform::getIdentity();
  std::uint32_t writtenVersion = 0;
  bool hasWritten = false;
  bool kinematic = false;
  bool hasSolids = false;
};

class Dynamics {
 public:
  Dynamics();
  ~Dynamics();
  Dynamics(const Dynamics&) = delete;
  Dynamics& operator=(const Dynamics&) = delete;

  [[nodiscard]] Vec3 gravity() const { return ToVec3(world_->getGravity()); }
  void SetGravity(const Vec3& g);

  // ---- standalone solid colliders (scenery, and colliders moved by their transforms) ----
  void AddSolid(btCollisionObject& obj, bool moving);
  void RemoveSolid(btCollisionObject& obj);
  // A collider that had stood still starts moving: it becomes kinematic for good.
  void PromoteSolid(btCollisionObject& obj);
  void MoveSolid(btCollisionObject& obj, const btTransform& pose);

  // ---- bodies ----
  // Free slots (with room for a few colliders each) until there are `bodies` in all.
  void Reserve(int bodies);
  int AddBody(Rigidbody& rb);
  void RemoveBody(int b);
  [[nodiscard]] BodySlot& body(int b) { return bodies_[static_cast<std::size_t>(b)]; }
  [[nodiscard]] const BodySlot& body(int b) const { return bodies_[static_cast<std::size_t>(b)]; }
  // Rebuilds the body's shape from its solid colliders and refreshes its mass properties.
  void SetBodyShape(int b, std::span<const CompoundPart> parts);
  // Re-reads mass, gravity, kinematic flag and constraints from the component.
  void ApplySettings(int b);

  // ---- the step ----
  // Before the step: poses set from outside, gathered forces, drag, constraints.
  void SyncBodies(float dt);
  // False when nothing could move, in which case the simulation is not stepped at all.
  bool Step(float dt);
  // After the step: the pose and velocities of every awake dynamic body back to its component.
  void WriteBack();

  [[nodiscard]] int bodyCount() const { return bodyCount_; }
  [[nodiscard]] int bodyCapacity() const { return static_cast<int>(bodies_.size()); }
  [[nodiscard]] int awakeBodies() const;

 private:
  void InsertBody(BodySlot& s);
  void ReadPose(BodySlot& s, btTransform& pose) const;

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::vector<BodySlot> bodies_;
  std::vector<int> freeBodies_;
  int bodyCount_ = 0;
  int dynamicCount_ = 0;
  bool solidsMoved_ = false;  // something solid moved since the last step
};

}  // namespace dd::physics
