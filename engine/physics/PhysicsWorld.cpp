#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/ColliderSlots.h"
#include "engine/physics/internal/Dynamics.h"
#include "engine/physics/internal/TriggerPairs.h"

namespace dd {

using physics::ColliderSlot;
using physics::Tree;
using physics::TriggerEvent;
using physics::TriggerPhase;

struct PhysicsWorld::Impl {
  physics::Dynamics dynamics;
  physics::ColliderSlots slots{dynamics};
  physics::TriggerPairs pairs;
  std::uint64_t step = 0;
  int pairTests = 0;
  std::vector<int> candidates;
  std::vector<int> queryScratch;
  // Lists a body joining or leaving reuses: a knock-over obstacle gets its body during play.
  std::vector<Collider*> bodyColliders;
  std::vector<int> bodySlots, bodyReshaped;
  int knownBodies = 0;  // rigid bodies made in the world and not yet destroyed

  Impl() {
    bodyColliders.reserve(16);
    bodySlots.reserve(16);
    bodyReshaped.reserve(16);
  }

  void FindPairs();
  void TestSlot(int s);
  int TestCandidates(int s);
  void AnnouncePairs();
  void EndPairsOf(int slot, bool selfHears);
  TriggerEvent MakeEvent(TriggerPhase phase, int pair);
  void FillSide(physics::TriggerSide& side, int slot);
};

// ---- set-up ----------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>()) {
  std::vector<Rigidbody*> bodies;
  std::vector<Collider*> colliders;
  world.FindObjectsOfType(bodies);
  world.FindObjectsOfType(colliders);
  impl_->knownBodies = static_cast<int>(bodies.size());
  impl_->dynamics.Reserve(impl_->knownBodies);
  for (Rigidbody* rb : bodies)
    if (rb->isActiveAndEnabled() && !rb->physics_) AddBody(*rb);
  for (Collider* c : colliders)
    if (c->isActiveAndEnabled() && !c->physics_) AddCollider(*c);
}

PhysicsWorld::~PhysicsWorld() {
  // Colliders and bodies leave before the world's systems go; forget any that did not.
  for (int s = 0; s < impl_->slots.capacity(); ++s) {
    ColliderSlot& slot = impl_->slots[s];
    if (!slot.collider) continue;
    slot.collider->physics_ = nullptr;
    slot.collider->physicsSlot_ = -1;
  }
  for (int b = 0; b < impl_->dynamics.bodyCapacity(); ++b) {
    Rigidbody* rb = impl_->dynamics.body(b).rb;
    if (!rb) continue;
    rb->physics_ = nullptr;
    rb->physicsSlot_ = -1;
  }
}

Vec3 PhysicsWorld::gravity() const { return impl_->dynamics.gravity(); }
void PhysicsWorld::SetGravity(const Vec3& g) { impl_->dynamics.SetGravity(g); }

// ---- membership ------------------------------------------------------------------------------

int PhysicsWorld::BodyFor(const Collider& c) const {
  for (const SceneObject* o = &c.gameObject(); o; o = o->parent()) {
    const Rigidbody* rb = o->GetComponent<Rigidbody>();
    if (rb && rb->physics_ == this) return rb->physicsSlot_;
  }
  return -1;
}

Rigidbody* PhysicsWorld::AttachedBody(const Collider& c) const {
  const int b = impl_->slots[c.physicsSlot_].body;
  return b >= 0 ? impl_->dynamics.body(b).rb : nullptr;
}

void PhysicsWorld::AddCollider(Collider& c) {
  DD_ASSERT(!c.physics_, "a collider joined the physics world twice");
  const int body = BodyFor(c);
  const int s = impl_->slots.Add(c, body);
  c.physics_ = this;
  c.physicsSlot_ = s;
  impl_->pairs.EnsureSlot(s);
  // A query or a pair test gathers at most every collider there is.
  const auto slots = static_cast<std::size_t>(impl_->slots.capacity());
  if (impl_->candidates.capacity() < slots) {
    impl_->candidates.reserve(2 * slots);
    impl_->queryScratch.reserve(2 * slots);
  }
  if (body >= 0) {
    impl_->dynamics.body(body).colliders.push_back(s);
    impl_->slots.RebuildBodyShape(body);
  }
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  const int s = c.physicsSlot_;
  // A disabled collider's object still runs and hears the end; an object being deactivated or
  // destroyed does not hear about its own collider going.
  impl_->EndPairsOf(s, !c.enabled());
  const int body = impl_->slots[s].body;
  if (body >= 0) {
    auto& list = impl_->dynamics.body(body).colliders;
    list.erase(std::remove(list.begin(), list.end(), s), list.end());
  }
  impl_->slots.Remove(s);
  c.physics_ = nullptr;
  c.physicsSlot_ = -1;
  if (body >= 0) impl_->slots.RebuildBodyShape(body);
  impl_->pairs.Flush();
}

void PhysicsWorld::ColliderChanged(Collider& c) { impl_->slots.Rebuild(c.physicsSlot_); }

void PhysicsWorld::Attach(int s, int body) {
  const int old = impl_->slots[s].body;
  if (old == body) return;
  if (old >= 0) {
    auto& list = impl_->dynamics.body(old).colliders;
    list.erase(std::remove(list.begin(), list.end(), s), list.end());
  }
  impl_->slots.SetBody(s, body);
  if (body >= 0) impl_->dynamics.body(body).colliders.push_back(s);
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
  DD_ASSERT(!rb.physics_, "a rigid body joined the physics world twice");
  const int b = impl_->dynamics.AddBody(rb);
  rb.physics_ = this;
  rb.physicsSlot_ = b;
  // The colliders at and below the body now move with it, up to any body further down.
  std::vector<Collider*>& below = impl_->bodyColliders;
  below.clear();
  rb.gameObject().GetComponentsInChildren(below);
  std::vector<int>& reshaped = impl_->bodyReshaped;
  reshaped.clear();
  for (Collider* c : below) {
    if (c->physics_ != this) continue;
    const int s = c->physicsSlot_;
    const int old = impl_->slots[s].body;
    const int now = BodyFor(*c);
    if (now == old) continue;
    Attach(s, now);
    if (old >= 0) reshaped.push_back(old);
  }
  impl_->slots.RebuildBodyShape(b);
  for (int old : reshaped)
    if (impl_->dynamics.body(old).rb) impl_->slots.RebuildBodyShape(old);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
  const int b = rb.physicsSlot_;
  rb.physics_ = nullptr;
  rb.physicsSlot_ = -1;
  // A copy: re-attaching the colliders changes the body's own list.
  std::vector<int>& colliders = impl_->bodySlots;
  colliders = impl_->dynamics.body(b).colliders;
  std::vector<int>& reshaped = impl_->bodyReshaped;
  reshaped.clear();
  for (int s : colliders) {
    const int now = BodyFor(*impl_->slots[s].collider);
    Attach(s, now);
    if (now >= 0 && std::find(reshaped.begin(), reshaped.end(), now) == reshaped.end())
      reshaped.push_back(now);
  }
  impl_->dynamics.RemoveBody(b);
  for (int other : reshaped) impl_->slots.RebuildBodyShape(other);
}

void PhysicsWorld::BodyCreated() { impl_->dynamics.Reserve(++impl_->knownBodies); }

void PhysicsWorld::BodyDestroyed() {
  if (impl_->knownBodies > 0) --impl_->knownBodies;
}

void PhysicsWorld::BodySettingsChanged(Rigidbody& rb) {
  impl_->dynamics.ApplySettings(rb.physicsSlot_);
}

// ---- the step --------------------------------------------------------------------------------

void PhysicsWorld::OnPhysicsStep(float dt) {
  Impl& m = *impl_;
  ++m.step;
  m.slots.Rebalance();
  m.slots.PollResting();
  m.slots.SyncMoving(true);
  m.dynamics.SyncBodies(dt);
  if (m.dynamics.Step(dt)) m.dynamics.WriteBack();
  m.slots.SyncMoving(false);
  m.FindPairs();
  m.AnnouncePairs();
  m.pairs.Flush();
}

void PhysicsWorld::Impl::FindPairs() {
  pairTests = 0;
  std::vector<int>& queue = slots.toTest();
  for (std::size_t i = 0; i < queue.size(); ++i) TestSlot(queue[i]);
  queue.clear();
}

// Tests one collider that moved, changed or joined against everything it could now overlap: a
// moving one against every tree, a resting one against the moving tree only.
void PhysicsWorld::Impl::TestSlot(int s) {
  ColliderSlot& self = slots[s];
  if (!self.collider || !self.queued) return;
  self.queued = false;
  self.testedStep = step;
  // A mover searches the moving tree over its whole leaf, so that a search finding nothing
  // there holds until a leaf that meets it is added or moved there, or a collider there or the
  // mover itself changes: its bounds stay inside its leaf, and every other mover's inside its
  // own. A pickup swinging alone then tests nothing. The wider search finds more candidates,
  // but only those whose bounds meet its own are tested, in the same order.
  const std::uint64_t movingEpoch = slots.movingEpoch();
  bool quiet = false;
  if (self.mover && self.movingQuietEpoch != 0) {
    quiet = self.movingQuietEpoch == movingEpoch ||
            !slots.MovingChangedNear(self.movingQuietEpoch, slots.leafVolume(s), s);
    if (quiet) self.movingQuietEpoch = movingEpoch;
  }
  if (!quiet) {
    candidates.clear();
    slots.Candidates(Tree::Moving, self.mover ? slots.leafVolume(s) : self.bounds, candidates);
    // The moving tree's shape depends on when its leaves last moved; taking its candidates by
    // slot keeps the order of contacts that begin in the same step independent of that history.
    std::sort(candidates.begin(), candidates.end());
    const int reportable = TestCandidates(s);
    if (self.mover) self.movingQuietEpoch = reportable == 0 ? movingEpoch : 0;
  }
  if (!self.mover) return;
  // The resting trees change only when a collider joins, leaves or starts moving, so a mover
  // still inside the room of its last search that found nothing there need not search again.
  const std::uint64_t epoch = slots.restingEpoch();
  if (self.quietEpoch == epoch && self.quietVolume.Contain(self.bounds)) return;
  const btDbvtVolume& room = slots.leafVolume(s);
  candidates.clear();
  slots.Candidates(Tree::RestingTriggers, room, candidates);
  if (self.trigger) slots.Candidates(Tree::RestingSolids, room, candidates);
  if (TestCandidates(s) == 0) {
    self.quietEpoch = epoch;
    self.quietVolume = room;
  } else {
    self.quietEpoch = 0;
  }
}

// Tests the collider against `candidates`; returns how many of them it could ever report with.
int PhysicsWorld::Impl::TestCandidates(int s) {
  const ColliderSlot& self = slots[s];
  int reportable = 0;
  for (int c : candidates) {
    if (c == s) continue;
    const ColliderSlot& other = slots[c];
    if (!self.trigger && !other.trigger) continue;
    if (other.object == self.object) continue;
    if (self.body >= 0 && self.body == other.body) continue;
    if (!self.mover && !other.mover) continue;
    ++reportable;
    // A collider tested earlier in this step has already tested this pair.
    if (other.testedStep == step) continue;
    if (!Intersect(self.bounds, other.bounds)) continue;
    ++pairTests;
    if (!slots.Overlap(s, c)) continue;
    const int p = pairs.Find(s, c);
    if (p < 0)
      pairs.Add(s, c, step);
    else
      pairs.pair(p).seenStep = step;
  }
  return reportable;
}

// Begin for new overlaps, Inside for lasting ones (an untested pair cannot have changed), End for
// tested pairs that no longer overlap.
void PhysicsWorld::Impl::AnnouncePairs() {
  for (int p = 0; p < pairs.capacity(); ++p) {
    physics::TriggerPair& tp = pairs.pair(p);
    if (!tp.live) continue;
    if (tp.seenStep == step) {
      const TriggerPhase phase = tp.fresh ? TriggerPhase::Begin : TriggerPhase::Inside;
      tp.fresh = false;
      pairs.Queue(MakeEvent(phase, p));
    } else if (slots[tp.a].testedStep == step || slots[tp.b].testedStep == step) {
      pairs.Queue(MakeEvent(TriggerPhase::End, p));
      pairs.Remove(p);
    } else {
      pairs.Queue(MakeEvent(TriggerPhase::Inside, p));
    }
  }
}

void PhysicsWorld::Impl::EndPairsOf(int slot, bool selfHears) {
  while (!pairs.PairsOf(slot).empty()) {
    const int p = pairs.PairsOf(slot).back();
    TriggerEvent e = MakeEvent(TriggerPhase::End, p);
    if (!selfHears) (pairs.pair(p).a == slot ? e.a : e.b).object.Reset();
    pairs.Queue(std::move(e));
    pairs.Remove(p);
  }
}

TriggerEvent PhysicsWorld::Impl::MakeEvent(TriggerPhase phase, int p) {
  const physics::TriggerPair& tp = pairs.pair(p);
  TriggerEvent e;
  e.phase = phase;
  e.pair = p;
  e.generation = tp.generation;
  FillSide(e.a, tp.a);
  FillSide(e.b, tp.b);
  return e;
}

void PhysicsWorld::Impl::FillSide(physics::TriggerSide& side, int slot) {
  const ColliderSlot& s = slots[slot];
  side.collider = s.collider;
  side.raw = s.collider;
  side.object = s.object;
  if (s.body >= 0) {
    SceneObject* bodyObject = &dynamics.body(s.body).rb->gameObject();
    if (bodyObject != s.object) side.bodyObject = bodyObject;
  }
}

// ---- queries ---------------------------------------------------------------------------------

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           RaycastHit& hit, QueryTriggers triggers) const {
  const float len = glm::length(direction);
  if (!(len > 0) || !(maxDistance > 0)) return false;
  const Vec3 dir = direction / len;
  const float reach = std::isfinite(maxDistance) ? maxDistance : 1e6f;
  float fraction = 0;
  btVector3 normal;
  const int s = impl_->slots.Raycast(physics::ToBt(origin), physics::ToBt(origin + dir * reach),
                                     triggers == QueryTriggers::Collide, fraction, normal);
  if (s < 0) return false;
  const ColliderSlot& slot = impl_->slots[s];
  hit.collider = slot.collider;
  hit.rigidbody = slot.body >= 0 ? impl_->dynamics.body(slot.body).rb : nullptr;
  hit.distance = fraction * reach;
  hit.point = origin + dir * hit.distance;
  hit.normal = glm::normalize(physics::ToVec3(normal));
  return true;
}

namespace {

int Overlaps(const physics::ColliderSlots& slots, const btConvexShape& shape,
             const btTransform& pose, bool triggers, std::vector<int>& scratch,
             std::vector<Collider*>& out) {
  btVector3 lo, hi;
  shape.getAabb(pose, lo, hi);
  const btDbvtVolume volume = btDbvtVolume::FromMM(lo, hi);
  scratch.clear();
  for (Tree t : {Tree::Moving, Tree::RestingTriggers, Tree::RestingSolids})
    if (triggers || t != Tree::RestingTriggers) slots.Candidates(t, volume, scratch);
  int n = 0;
  for (int s : scratch) {
    if (slots[s].trigger && !triggers) continue;
    if (!Intersect(volume, slots[s].bounds)) continue;
    if (!slots.Overlap(s, shape, pose)) continue;
    out.push_back(slots[s].collider);
    ++n;
  }
  return n;
}

}  // namespace

int PhysicsWorld::OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                                QueryTriggers triggers) const {
  const btSphereShape sphere(std::max(radius, 1e-4f));
  return Overlaps(impl_->slots, sphere, physics::ToBt(center, kQuatIdentity),
                  triggers == QueryTriggers::Collide, impl_->queryScratch, out);
}

int PhysicsWorld::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                             std::vector<Collider*>& out, QueryTriggers triggers) const {
  btBoxShape box(physics::ToBt(glm::max(glm::abs(halfExtents), Vec3(1e-4f))));
  box.setMargin(0);
  return Overlaps(impl_->slots, box, physics::ToBt(center, rotation),
                  triggers == QueryTriggers::Collide, impl_->queryScratch, out);
}

PhysicsWorld::Stats PhysicsWorld::stats() const {
  Stats s;
  s.colliders = impl_->slots.count();
  s.movingColliders = impl_->slots.movingCount();
  s.bodies = impl_->dynamics.bodyCount();
  s.awakeBodies = impl_->dynamics.awakeBodies();
  s.triggerPairs = impl_->pairs.liveCount();
  s.pairTests = impl_->pairTests;
  return s;
}

}  // namespace dd
