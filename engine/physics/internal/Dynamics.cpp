#include "engine/physics/internal/Dynamics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"

namespace dd::physics {

namespace {

// Broadphase groups: scenery and kinematic things only ever need to meet dynamic bodies.
constexpr int kGroupDynamic = btBroadphaseProxy::DefaultFilter;
constexpr int kGroupStatic = btBroadphaseProxy::StaticFilter;
constexpr int kGroupKinematic = btBroadphaseProxy::KinematicFilter;
constexpr float kFriction = 0.6f;
// Bullet's defaults put slowly turning bodies to sleep mid-spin; these stop only what has
// nearly stopped.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;

bool Frozen(RigidbodyConstraints c, RigidbodyConstraints bit) {
  return (static_cast<int>(c) & static_cast<int>(bit)) != 0;
}

btVector3 LinearFactor(RigidbodyConstraints c) {
  return {Frozen(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
          Frozen(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
          Frozen(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f};
}

btVector3 AngularFactor(RigidbodyConstraints c) {
  return {Frozen(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
          Frozen(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
          Frozen(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f};
}

// Bullet's default pools hold 4,096 contact manifolds and as many pair algorithms (about 5 MB,
// cleared when made, which was most of a physics world's set-up). Only pairs with a dynamic body
// take any, and a scene has a few such bodies; a full pool falls back to the heap.
btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}

std::unique_ptr<btBroadphaseInterface> MakeBroadphase() {
  auto b = std::make_unique<btDbvtBroadphase>();
  // Pairs are found once per step, not again for every collider moved before it.
  b->m_deferedcollide = true;
  return b;
}

// Bit for bit, so a write that only flips the sign of a zero still counts as a move.
bool SamePose(const btTransform& a, const btTransform& b) {
  const auto same = [](const btVector3& x, const btVector3& y) {
    for (int i = 0; i < 3; ++i)
      if (std::bit_cast<std::uint32_t>(x[i]) != std::bit_cast<std::uint32_t>(y[i])) return false;
    return true;
  };
  for (int r = 0; r < 3; ++r)
    if (!same(a.getBasis()[r], b.getBasis()[r])) return false;
  return same(a.getOrigin(), b.getOrigin());
}

}  // namespace

Dynamics::Dynamics()
    : config_(std::make_unique<btDefaultCollisionConfiguration>(PoolSizes())),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(MakeBroadphase()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get())) {
  world_->setGravity(btVector3(0, -9.81f, 0));
  // Scenery sleeps in the broadphase; only what moves has its bounds refreshed.
  world_->setForceUpdateAllAabbs(false);
}

Dynamics::~Dynamics() {
  for (BodySlot& s : bodies_)
    if (s.rb && s.body) world_->removeRigidBody(s.body.get());
}

void Dynamics::SetGravity(const Vec3& g) {
  world_->setGravity(ToBt(g));
  for (BodySlot& s : bodies_) {
    if (!s.rb || !s.body || !s.rb->useGravity()) continue;
    s.body->setGravity(ToBt(g));
    s.body->activate(true);
  }
}

// ---- standalone solids -----------------------------------------------------------------------

void Dynamics::AddSolid(btCollisionObject& obj, bool moving) {
  obj.setFriction(kFriction);
  if (moving) {
    obj.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    obj.forceActivationState(DISABLE_DEACTIVATION);
    world_->addCollisionObject(&obj, kGroupKinematic, kGroupDynamic);
  } else {
    obj.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    obj.forceActivationState(ISLAND_SLEEPING);
    world_->addCollisionObject(&obj, kGroupStatic, kGroupDynamic);
  }
  solidsMoved_ = true;
}

void Dynamics::RemoveSolid(btCollisionObject& obj) {
  world_->removeCollisionObject(&obj);
  solidsMoved_ = true;
}

void Dynamics::PromoteSolid(btCollisionObject& obj) {
  world_->removeCollisionObject(&obj);
  AddSolid(obj, true);
}

void Dynamics::MoveSolid(btCollisionObject& obj, const btTransform& pose) {
  obj.setWorldTransform(pose);
  world_->updateSingleAabb(&obj);
  solidsMoved_ = true;
}

// ---- bodies ----------------------------------------------------------------------------------

void Dynamics::Reserve(int bodies) {
  if (bodyCapacity() >= bodies) return;
  bodies_.reserve(std::max(static_cast<std::size_t>(bodies), bodies_.capacity() * 2));
  while (bodyCapacity() < bodies) {
    bodies_.emplace_back().colliders.reserve(4);
    freeBodies_.push_back(bodyCapacity() - 1);
  }
  // Every slot may be free at once.
  freeBodies_.reserve(bodies_.capacity());
}

int Dynamics::AddBody(Rigidbody& rb) {
  int b;
  if (!freeBodies_.empty()) {
    b = freeBodies_.back();
    freeBodies_.pop_back();
  } else {
    b = static_cast<int>(bodies_.size());
    bodies_.emplace_back();
  }
  BodySlot& s = body(b);
  s.rb = &rb;
  s.hasWritten = false;
  s.shape = std::make_unique<btCompoundShape>();
  btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, s.shape.get());
  info.m_friction = kFriction;
  info.m_linearSleepingThreshold = kSleepLinear;
  info.m_angularSleepingThreshold = kSleepAngular;
  s.body = std::make_unique<btRigidBody>(info);
  s.body->setUserIndex(b);
  btTransform pose;
  ReadPose(s, pose);
  s.body->setWorldTransform(pose);
  s.body->setInterpolationWorldTransform(pose);
  s.body->setLinearVelocity(ToBt(rb.velocity_));
  s.body->setAngularVelocity(ToBt(rb.angularVelocity_));
  s.kinematic = rb.isKinematic();
  ++bodyCount_;
  if (!s.kinematic) ++dynamicCount_;
  InsertBody(s);
  return b;
}

void Dynamics::RemoveBody(int b) {
  BodySlot& s = body(b);
  world_->removeRigidBody(s.body.get());
  if (!s.kinematic) --dynamicCount_;
  --bodyCount_;
  s.body.reset();
  s.shape.reset();
  s.rb = nullptr;
  s.colliders.clear();
  freeBodies_.push_back(b);
  solidsMoved_ = true;
}

void Dynamics::ReadPose(BodySlot& s, btTransform& pose) const {
  const Transform& t = s.rb->transform();
  pose = ToBt(t.position(), t.rotation());
  s.version = t.changeVersion();
}

// Sets flags, mass and filter from the component and (re)enters the body into the world.
void Dynamics::InsertBody(BodySlot& s) {
  Rigidbody& rb = *s.rb;
  btRigidBody& body = *s.body;
  if (s.kinematic) {
    body.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setMassProps(0, btVector3(0, 0, 0));
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body.setCollisionFlags(0);
    btVector3 inertia(0, 0, 0);
    if (s.hasSolids) {
      s.shape->calculateLocalInertia(rb.mass(), inertia);
    } else {
      // A body without solid colliders turns like a unit cube of its mass.
      const float i = rb.mass() / 6.0f;
      inertia.setValue(i, i, i);
    }
    body.setMassProps(rb.mass(), inertia);
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
  }
  if (rb.useGravity())
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
  else
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body.setLinearFactor(LinearFactor(rb.constraints()));
  body.setAngularFactor(AngularFactor(rb.constraints()));
  body.setDamping(0, 0);  // drag is applied by SyncBodies, by the component's own rule
  body.updateInertiaTensor();
  const int group = s.kinematic ? kGroupKinematic : kGroupDynamic;
  int mask = s.kinematic ? kGroupDynamic : btBroadphaseProxy::AllFilter;
  if (!s.hasSolids) mask = 0;
  world_->addRigidBody(&body, group, mask);
  if (!rb.useGravity()) body.setGravity(btVector3(0, 0, 0));
  solidsMoved_ = true;
}

void Dynamics::SetBodyShape(int b, std::span<const CompoundPart> parts) {
  BodySlot& s = body(b);
  world_->removeRigidBody(s.body.get());
  auto shape = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
  for (const CompoundPart& p : parts) shape->addChildShape(p.local, p.shape);
  s.body->setCollisionShape(shape.get());
  s.shape = std::move(shape);
  s.hasSolids = !parts.empty();
  InsertBody(s);
}

void Dynamics::ApplySettings(int b) {
  BodySlot& s = body(b);
  world_->removeRigidBody(s.body.get());
  const bool kinematic = s.rb->isKinematic();
  if (kinematic != s.kinematic) {
    dynamicCount_ += kinematic ? -1 : 1;
    s.kinematic = kinematic;
    // The pose is the transform's from now on (or again).
    btTransform pose;
    ReadPose(s, pose);
    s.body->setWorldTransform(pose);
    s.body->setInterpolationWorldTransform(pose);
    if (kinematic) {
      s.body->setLinearVelocity(btVector3(0, 0, 0));
      s.body->setAngularVelocity(btVector3(0, 0, 0));
    } else {
      s.body->setLinearVelocity(ToBt(s.rb->velocity_));
      s.body->setAngularVelocity(ToBt(s.rb->angularVelocity_));
    }
  }
  InsertBody(s);
  if (!kinematic) s.body->activate(true);
}

// ---- the step --------------------------------------------------------------------------------

void Dynamics::SyncBodies(float dt) {
  for (BodySlot& s : bodies_) {
    if (!s.rb) continue;
    Rigidbody& rb = *s.rb;
    btRigidBody& body = *s.body;
    if (rb.transform().changeVersion() != s.version) {
      // Moved by its transform: a kinematic body's path, or a teleport of a dynamic one.
      btTransform pose;
      ReadPose(s, pose);
      // A dynamic body written where it already is (a clamp holding a turned box inside its
      // range, every frame) has not moved, and waking it would only keep it stepped for nothing.
      // A kinematic body's step is left alone: it derives the body's velocity.
      const bool moved = s.kinematic || !SamePose(pose, body.getWorldTransform());
      if (moved) {
        body.setWorldTransform(pose);
        if (!s.kinematic) {
          body.setInterpolationWorldTransform(pose);
          body.activate(true);
        }
        solidsMoved_ = true;
      }
    }
    if (s.kinematic) continue;
    if (rb.motionDirty_) body.activate(true);
    if (!body.isActive()) continue;

    const float invMass = 1.0f / rb.mass();
    Vec3 v = rb.velocity_ + dt * (rb.force_ * invMass + rb.acceleration_) + rb.impulse_ * invMass +
             rb.velocityChange_;
    const btMatrix3x3& invInertia = body.getInvInertiaTensorWorld();
    const Vec3 angularMomentum = rb.torque_ * dt + rb.angularImpulse_;
    Vec3 w = rb.angularVelocity_ + ToVec3(invInertia * ToBt(angularMomentum)) +
             dt * rb.angularAcceleration_ + rb.angularVelocityChange_;
    const btVector3 lf = body.getLinearFactor();
    const btVector3 af = body.getAngularFactor();
    v *= ToVec3(lf);
    w *= ToVec3(af);
    v /= 1.0f + rb.drag() * dt;
    w /= 1.0f + rb.angularDrag() * dt;
    const float spin = glm::length(w);
    if (spin > rb.maxAngularVelocity() && spin > 0) w *= rb.maxAngularVelocity() / spin;
    body.setLinearVelocity(ToBt(v));
    body.setAngularVelocity(ToBt(w));
    rb.force_ = rb.acceleration_ = rb.impulse_ = rb.velocityChange_ = Vec3(0);
    rb.torque_ = rb.angularAcceleration_ = rb.angularImpulse_ = rb.angularVelocityChange_ = Vec3(0);
    rb.motionDirty_ = false;
  }
}

bool Dynamics::Step(float dt) {
  // A sleeping dynamic body without solids never meets anything (it is in the broadphase with
  // an empty mask), so moved scenery cannot wake it and a step leaves it as it is. The step is
  // needed while a dynamic body is awake, while a sleeping one with solids could be woken by
  // scenery that moved, or while a kinematic body is there (the step derives its velocity).
  bool anyAwake = false;
  bool reachable = false;
  if (dynamicCount_ > 0) {
    for (const BodySlot& s : bodies_) {
      if (!s.rb) continue;
      if (s.kinematic) {
        reachable = true;
      } else if (s.body->isActive()) {
        anyAwake = true;
        break;
      } else if (s.hasSolids) {
        reachable = true;
      }
    }
  }
  if (dynamicCount_ == 0 || (!anyAwake && !(solidsMoved_ && reachable))) {
    // Bullet derives a kinematic body's velocity from its last two stepped poses; without a step
    // the poses must still be taken as reached, or the next step would see one huge jump.
    for (BodySlot& s : bodies_)
      if (s.rb && s.kinematic) s.body->setInterpolationWorldTransform(s.body->getWorldTransform());
    solidsMoved_ = false;
    return false;
  }
  solidsMoved_ = false;
  world_->stepSimulation(dt, 0);
  return true;
}

void Dynamics::WriteBack() {
  for (BodySlot& s : bodies_) {
    if (!s.rb) continue;
    Rigidbody& rb = *s.rb;
    btRigidBody& body = *s.body;
    if (s.kinematic) {
      rb.velocity_ = ToVec3(body.getLinearVelocity());
      rb.angularVelocity_ = ToVec3(body.getAngularVelocity());
      continue;
    }
    if (!body.isActive()) {
      if (!rb.sleeping_) {
        rb.sleeping_ = true;
        rb.velocity_ = rb.angularVelocity_ = Vec3(0);
      }
      continue;
    }
    rb.sleeping_ = false;
    const btTransform& pose = body.getWorldTransform();
    Transform& t = rb.transform();
    // An awake body that did not move (a box at rest, not yet asleep) would write the values the
    // transform already holds, and dirty everything below it.
    if (!(s.hasWritten && t.changeVersion() == s.writtenVersion && SamePose(pose, s.written))) {
      t.SetPositionAndRotation(ToVec3(pose.getOrigin()), ToQuat(pose.getRotation()));
      s.written = pose;
      s.writtenVersion = t.changeVersion();
      s.hasWritten = true;
    }
    s.version = t.changeVersion();
    rb.velocity_ = ToVec3(body.getLinearVelocity());
    rb.angularVelocity_ = ToVec3(body.getAngularVelocity());
  }
}

int Dynamics::awakeBodies() const {
  return static_cast<int>(std::count_if(bodies_.begin(), bodies_.end(), [](const BodySlot& s) {
    return s.rb && !s.kinematic && s.body->isActive();
  }));
}

}  // namespace dd::physics
