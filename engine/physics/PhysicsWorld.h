#pragma once
// The physics world of one World: colliders, rigid bodies and trigger contacts.
//
//   world.AddSystem<PhysicsWorld>(world);
//
// Each fixed step (after the components' PhysicsStep) it
//  1. syncs into the simulation what moved by its transform: kinematic bodies, plain colliders,
//     and dynamic bodies whose transform was set from outside (a teleport);
//  2. applies the gathered forces, drag and constraints and steps the simulation;
//  3. writes the pose of every awake dynamic body back to its transform;
//  4. finds the trigger overlaps and calls the hooks.
//
// Trigger contacts: a pair of enabled colliders on active objects, at least one of them a trigger,
// not on the same object and not moving with the same body. OnTriggerBegin runs in the first step
// of the overlap, OnTriggerInside in every later step of it, OnTriggerEnd in the step the overlap
// ends, or at once when either collider is disabled, deactivated or destroyed. Each hook runs on
// every running component of both colliders' objects, and of the object of the rigid body a
// collider moves with when that is another object (a body above its colliders hears of their
// contacts). The object of a collider that goes because its object is deactivated or destroyed
// does not hear that end itself (a disabled collider's object does). A hook may disable,
// deactivate or destroy anything: later calls check first that the receiving object and the other
// collider are still there.
//
// Two colliders that have no rigid body and have not moved since they were enabled never report
// each other: scenery resting inside scenery (a trigger volume on the ground) stays quiet, so the
// step costs what moves, not what exists.
//
// A collider below a rigid body's object takes part in the body's collisions with the placement it
// had relative to the body when the body last rebuilt its shape (a collider joining or leaving, a
// setter); moving it on its own afterwards moves its trigger volume but not the solid shape.
// Which body a collider moves with is settled when either of them is enabled: re-parent a collider
// under another body while it is disabled.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/World.h"

namespace dd {

class Collider;
class Rigidbody;

class PhysicsWorld final : public WorldSystem {
 public:
  // Takes in the colliders and bodies already running in `world`.
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void OnPhysicsStep(float dt) override;

  [[nodiscard]] Vec3 gravity() const;
  void SetGravity(const Vec3& g);

  // The nearest collider along the ray within `maxDistance`; `direction` need not be normalised.
  // Sees the placements of the last physics step (and of colliders enabled since). A ray that
  // starts inside a volume does not hit it.
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
               QueryTriggers triggers = QueryTriggers::Ignore) const;
  // Appends the colliders overlapping the volume to `out`; returns how many were appended.
  int OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                    QueryTriggers triggers = QueryTriggers::Collide) const;
  int OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                 std::vector<Collider*>& out,
                 QueryTriggers triggers = QueryTriggers::Collide) const;

  // Counters for tests and benchmarks.
  struct Stats {
    int colliders = 0;
    int movingColliders = 0;  // with a body, or moved since enabled
    int bodies = 0;
    int awakeBodies = 0;
    int triggerPairs = 0;  // overlapping trigger pairs
    int pairTests = 0;     // exact overlap tests in the last step
  };
  [[nodiscard]] Stats stats() const;

 private:
  struct Impl;
  friend class Collider;
  friend class Rigidbody;
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void ColliderChanged(Collider& c);
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  void BodySettingsChanged(Rigidbody& rb);
  // Every rigid body made in the world, running or not, has a slot waiting for it.
  void BodyCreated();
  void BodyDestroyed();
  [[nodiscard]] Rigidbody* AttachedBody(const Collider& c) const;
  // Body slot of the nearest body in this world on the collider's object or above it.
  [[nodiscard]] int BodyFor(const Collider& c) const;
  void Attach(int slot, int body);

  std::unique_ptr<Impl> impl_;
};

}  // namespace dd
