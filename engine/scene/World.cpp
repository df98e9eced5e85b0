/*
 * Runs the life of objects and components, and the frame that drives them. Sync, or EndBuild after
 * a build, creates components and starts them, which enters them in one list per hook for Frame to
 * walk. Stopping a component leaves a null in those lists, so hooks can stop others in the middle
 * of a walk, and CompactLists closes the gaps afterwards. Destroy only queues; Frame later runs
 * the destroy hooks, marks the targets dead and parks them in graveyards that are emptied when no
 * walk is open.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/SceneLoader.h"

namespace dd {

namespace detail {
std::size_t NextSystemKey() {
  static std::atomic<std::size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace detail

World::World() : sequences_(time_), scenes_(std::make_unique<SceneLoader>(*this)) {}

// Objects go first, while the systems their hooks may ask for still exist. The cached and hooked
// pointers are cleared before the systems they point to are freed.
World::~World() {
  DestroyAll();
  FreeGraveyard();
  sequences_.StopAll();
  ForgetSystems();
  systems_.clear();
}

void World::ForgetSystems() {
  // A system that asks for another while the systems go away must not get one already gone.
  cacheSystems_ = false;
  for (auto& slot : systemCache_) slot.store(nullptr, std::memory_order_relaxed);
  for (auto& list : hooked_) list.clear();
}

// ---- objects ---------------------------------------------------------------------------------

SceneObject* World::CreateObject(std::string name, SceneObject* parent) {
  auto* obj = new SceneObject(*this, std::move(name));
  ++objectCount_;
  if (parent) StructureChanged();
  obj->parent_ = parent;
  if (parent)
    parent->children_.push_back(obj);
  else
    roots_.push_back(obj);
  // While building_ is set, Sync and SetEnabled run no hooks on the object; EndBuild catches up on
  // them.
  if (buildDepth_ > 0) {
    obj->building_ = true;
    built_.emplace_back(obj);
  }
  return obj;
}

void World::BeginBuild() { ++buildDepth_; }

void World::EndBuild() {
  DD_ASSERT(buildDepth_ > 0, "EndBuild without BeginBuild");
  // Nested builds share one list: going from depth 2 to 1 returns here, and only the outermost
  // call runs hooks.
  if (--buildDepth_ > 0) return;
  // The list of a scene's objects is thousands long: its room is handed back for the next build
  // instead of the list growing again from nothing (a hook may open a build of its own meanwhile,
  // which then starts from an empty list).
  std::vector<Ref<SceneObject>> built;
  built.swap(built_);
  built_.swap(spareBuilt_);
  // Every flag is cleared before the first hook runs, so a hook can enable components on a later
  // object of the build at once. The created_ and running_ checks below then keep them from being
  // started twice.
  for (auto& r : built)
    if (r) r->building_ = false;
  // Objects were recorded in creation order, parents before children: tree order.
  for (auto& r : built) {
    if (!r || !r->activeInHierarchy()) continue;
    SceneObject& o = *r;
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
      Component& c = *o.components_[i];
      if (c.destroyed_ || !r || !o.activeInHierarchy()) break;
      if (!c.created_) CreateComponent(c);
      if (c.IsAlive() && c.enabled_ && !c.running_ && o.activeInHierarchy()) StartRunning(c);
    }
  }
  built.clear();
  if (built.capacity() > built_.capacity() && built_.empty()) built_.swap(built);
  else if (built.capacity() > spareBuilt_.capacity()) spareBuilt_.swap(built);
}

void World::CreateComponent(Component& c) {
  // Set before the call, so a hook that leads back to Sync or SetEnabled does not create the
  // component again.
  c.created_ = true;
  c.OnCreate();
}

void World::StartRunning(Component& c) {
  // All bookkeeping comes before OnEnable: if that hook disables the component, StopRunning finds
  // its slots and undoes them. The firstFrame_ entry stays behind and is skipped by
  // RunFirstFrames.
  c.running_ = true;
  if (c.hooks_ & kHookUpdate) AddToList(kUpdate, c);
  if (c.hooks_ & kHookPhysicsStep) AddToList(kPhysics, c);
  if (c.hooks_ & kHookAfterUpdate) AddToList(kAfter, c);
  if (c.hooks_ & kHookLabels) AddToList(kLabels, c);
  if (!c.started_) firstFrame_.emplace_back(&c);
  c.OnEnable();
}

void World::StopRunning(Component& c) {
  if (!c.running_) return;
  c.running_ = false;
  for (int l = 0; l < 4; ++l)
    if (c.slot_[l] >= 0) RemoveFromList(static_cast<ListId>(l), c);
  c.OnDisable();
}

void World::StopSequencesOf(Component& c) {
  if (c.ownsSequences_) sequences_.StopOwnedBy(&c);
}

void World::AddToList(ListId id, Component& c) {
  // The index is remembered so that removal needs no search.
  c.slot_[id] = static_cast<int>(lists_[id].size());
  lists_[id].push_back(&c);
}

void World::RemoveFromList(ListId id, Component& c) {
  const int s = c.slot_[id];
  c.slot_[id] = -1;
  if (s < 0) return;
  // Nulled, not erased: a walk in progress and the slots of the other components rely on positions
  // staying put.
  lists_[id][static_cast<std::size_t>(s)] = nullptr;
  listDirty_[id] = true;
  anyListDirty_ = true;
}

void World::CompactLists() {
  if (walking_ > 0 || !anyListDirty_) return;
  anyListDirty_ = false;
  for (int l = 0; l < 4; ++l) {
    if (!listDirty_[l]) continue;
    auto& list = lists_[l];
    std::size_t w = 0;
    for (std::size_t r = 0; r < list.size(); ++r) {
      if (!list[r]) continue;
      // Order is kept: [A, null, C] becomes [A, C], with C's slot going from 2 to 1.
      list[w] = list[r];
      list[w]->slot_[l] = static_cast<int>(w);
      ++w;
    }
    list.resize(w);
    listDirty_[l] = false;
  }
}

void World::Sync(SceneObject& obj) {
  const bool active = obj.activeInHierarchy();
  if (obj.building_) return;
  if (active) {
    for (std::size_t i = 0; i < obj.components_.size(); ++i) {
      Component& c = *obj.components_[i];
      if (c.destroyed_) continue;
      if (!c.created_) CreateComponent(c);
      // The hook just run may have deactivated or destroyed the object, so this pass gives up
      // rather than start more components on it.
      if (!obj.activeInHierarchy() || obj.destroyed_) return;
      if (c.IsAlive() && c.enabled_ && !c.running_) StartRunning(c);
      if (!obj.activeInHierarchy() || obj.destroyed_) return;
    }
  } else {
    for (std::size_t i = 0; i < obj.components_.size(); ++i) {
      Component& c = *obj.components_[i];
      if (c.destroyed_) continue;
      StopRunning(c);
      StopSequencesOf(c);
    }
  }
  for (std::size_t i = 0; i < obj.children_.size(); ++i) {
    SceneObject* ch = obj.children_[i];
    // A child switched off by itself is inactive whatever its parent does, so its whole subtree is
    // passed over.
    if (ch->activeSelf_ && !ch->destroyed_) Sync(*ch);
  }
}

void World::Destroy(SceneObject* obj) {
  if (!obj || obj->destroyed_) return;
  pendingDestroy_.emplace_back(obj);
}

void World::Destroy(Component* c) {
  if (!c || c->destroyed_) return;
  pendingComponentDestroy_.emplace_back(c);
}

void World::DestroyImmediate(SceneObject* obj) {
  if (!obj || obj->destroyed_) return;
  DestroyNow(*obj);
}

// The object must not be destroyed yet: a second pass would put it in graveyard_ twice and free it
// twice. DestroyImmediate and DestroyAll check destroyed_, and Frame checks the Ref, which also
// drops an object queued twice.
void World::DestroyNow(SceneObject& obj) {
  // Disable the whole subtree first, then destroy it, children before parents.
  std::vector<SceneObject*> stack{&obj}, order;
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (o->destroyed_) continue;
    order.push_back(o);
    for (SceneObject* ch : o->children_) stack.push_back(ch);
  }
  for (SceneObject* o : order)
    for (auto& c : o->components_) {
      StopRunning(*c);
      StopSequencesOf(*c);
    }
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    SceneObject* o = *it;
    for (auto& c : o->components_) {
      if (c->destroyed_) continue;
      // Set before OnDestroy, so that StartSequence and SetEnabled refuse from inside the hook.
      c->destroyed_ = true;
      if (c->created_) c->OnDestroy();
      StopSequencesOf(*c);
      c->MarkDead();
    }
    o->destroyed_ = true;
    o->MarkDead();
  }
  // Only the top object is unlinked; its descendants stay in children_, which is how FreeGraveyard
  // reaches them. Detach reads parent_, so that is cleared afterwards.
  Detach(obj);
  obj.parent_ = nullptr;
  graveyard_.push_back(&obj);
  StructureChanged();
}

void World::DestroyComponentNow(Component& c) {
  if (c.destroyed_) return;
  StopRunning(c);
  c.destroyed_ = true;
  if (c.created_) c.OnDestroy();
  StopSequencesOf(c);
  c.MarkDead();
  auto& comps = c.object_->components_;
  // Searched for after OnDestroy, since the hook may change the vector. The graveyard then takes
  // ownership, which keeps c valid until FreeGraveyard.
  auto it = std::find_if(comps.begin(), comps.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != comps.end()) {
    componentGraveyard_.push_back(std::move(*it));
    comps.erase(it);
  }
  StructureChanged();
}

void World::Detach(SceneObject& obj) {
  auto& list = obj.parent_ ? obj.parent_->children_ : roots_;
  auto it = std::find(list.begin(), list.end(), &obj);
  if (it != list.end()) list.erase(it);
  StructureChanged();
}

void World::FreeGraveyard() {
  if (walking_ > 0 || (graveyard_.empty() && componentGraveyard_.empty())) return;
  std::vector<SceneObject*> dead;
  dead.swap(graveyard_);
  for (SceneObject* o : dead) {
    // Children are freed with their parent.
    std::vector<SceneObject*> stack{o};
    while (!stack.empty()) {
      SceneObject* x = stack.back();
      stack.pop_back();
      // Read before the delete, after which x's child list is gone.
      for (SceneObject* ch : x->children_) stack.push_back(ch);
      --objectCount_;
      delete x;
    }
  }
  componentGraveyard_.clear();
}

void World::DestroyAll() {
  // A copy, because DestroyNow erases from roots_. The check below skips a root that another one's
  // hooks destroyed meanwhile.
  std::vector<SceneObject*> all = roots_;
  for (SceneObject* r : all)
    if (!r->destroyed_) DestroyNow(*r);
}

SceneObject* World::Find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (SceneObject* r : roots_) {
    if (r->destroyed_ || r->name != head) continue;
    if (slash == std::string_view::npos) return r;
    // For "Canvas/GamePlay" the root must be named "Canvas" and "GamePlay" is looked up below it.
    // A miss goes on to the next root of that name.
    if (SceneObject* o = r->Find(path.substr(slash + 1))) return o;
  }
  return nullptr;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
  // Pushed in reverse so that the first root, and below it the first child, is popped first: the
  // result is the first match in tree order.
  std::vector<SceneObject*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (o->destroyed_ || !o->activeSelf_) continue;
    if (o->tag == tag) return o;
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

void World::KeepAcrossLoads(SceneObject* obj) {
  if (!obj) return;
  SceneObject* root = &obj->transform().root().gameObject();
  root->keepAcrossLoads = true;
}

// ---- the frame -------------------------------------------------------------------------------

template <class Fn>
void World::WalkList(ListId id, Fn&& fn) {
  ++walking_;
  auto& list = lists_[id];
  // Components that join during the walk wait for the next one. The list cannot shrink meanwhile,
  // as CompactLists returns while walking_ is above zero.
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c && c->started_) fn(*c);
  }
  --walking_;
  CompactLists();
}

void World::RunFirstFrames() {
  // Components enabled while this runs get their first frame in the same pass.
  for (std::size_t i = 0; i < firstFrame_.size(); ++i) {
    Component* c = firstFrame_[i].get();
    // A component disabled before its first frame is dropped here; StartRunning queues it again
    // later because started_ is still false.
    if (!c || c->started_ || !c->running_) continue;
    c->started_ = true;
    c->OnFirstFrame();
  }
  firstFrame_.clear();
}

void World::Frame(float dt) {
  if (dt < 0) dt = 0;
  time_.unscaledDeltaTime = dt;
  time_.unscaledTime += dt;
  // With a maximumDeltaTime of 0.1 and a timeScale of 0.5, a dt of 0.4 moves unscaledTime by 0.4
  // but time by 0.05.
  const float scaled = std::min(dt, time_.maximumDeltaTime) * time_.timeScale;
  time_.deltaTime = scaled;
  time_.time += scaled;
  ++time_.frameCount;

  // 1. physics steps due
  while (time_.fixedDeltaTime > 0 && time_.fixedTime + time_.fixedDeltaTime <= time_.time + 1e-7) {
    // With steps of 0.02 and time 0.05 ahead, two steps run and 0.01 is left for later frames. The
    // small tolerance in the condition admits a step that rounding leaves just short.
    time_.fixedTime += time_.fixedDeltaTime;
    time_.inFixedStep = true;
    // Without this, a new component's first PhysicsStep would be skipped, since WalkList passes
    // over components not yet started.
    RunFirstFrames();
    WalkList(kPhysics, [](Component& c) { c.PhysicsStep(); });
    for (WorldSystem* s : hooked_[detail::kSysPhysics]) s->OnPhysicsStep(time_.fixedDeltaTime);
    time_.inFixedStep = false;
  }
  // 2. input
  for (WorldSystem* s : hooked_[detail::kSysInput]) s->OnInput();
  // 3. first frames
  RunFirstFrames();
  // 4. updates
  WalkList(kUpdate, [](Component& c) { c.Update(); });
  // 5. timed sequences
  sequences_.Tick();
  // 6. tweens, 7. animators
  for (WorldSystem* s : hooked_[detail::kSysTweens]) s->OnTweens();
  for (WorldSystem* s : hooked_[detail::kSysAnimators]) s->OnAnimators();
  // 8. after-updates
  WalkList(kAfter, [](Component& c) { c.AfterUpdate(); });
  // 9. immediate-mode labels
  for (WorldSystem* s : hooked_[detail::kSysLabels]) s->OnLabels();
  WalkList(kLabels, [](Component& c) { c.DrawLabels(); });
  // 10. after-frame queue
  RunAfterFrameQueue();
  // 11. deferred destroys
  if (!pendingComponentDestroy_.empty()) {
    std::vector<Ref<Component>> list;
    // Swapped out first, so a Destroy called from a hook does not grow the list being looped over.
    list.swap(pendingComponentDestroy_);
    for (auto& r : list)
      if (r) DestroyComponentNow(*r);
  }
  if (!pendingDestroy_.empty()) {
    std::vector<Ref<SceneObject>> list;
    list.swap(pendingDestroy_);
    for (auto& r : list)
      if (r) DestroyNow(*r);
  }
  FreeGraveyard();
  // 12. scene load
  scenes_->ProcessPending();
}

void World::Post(std::function<void()> action) {
  std::lock_guard<std::mutex> lock(postMutex_);
  posted_.push_back(std::move(action));
  // Lets a frame with nothing posted skip the mutex.
  hasPosted_.store(true, std::memory_order_release);
}

void World::RunAfterFrameQueue() {
  // Actions queued by actions run in the same pass.
  for (int guard = 0; guard < 64 && hasPosted_.load(std::memory_order_acquire); ++guard) {
    {
      // Held for the swap only, so an action can call Post without deadlock. An action that posts
      // itself again runs at most 64 times in one frame; the rest waits for the next.
      std::lock_guard<std::mutex> lock(postMutex_);
      running_.swap(posted_);
      hasPosted_.store(false, std::memory_order_release);
    }
    for (auto& a : running_) {
      try {
        a();
      } catch (const std::exception& e) {
        LogError("an after-frame action threw: {}", e.what());
      } catch (...) {
        LogError("an after-frame action threw");
      }
    }
    running_.clear();
  }
}

void World::SendFocus(bool focused) {
  // Collected as Refs before any hook runs, since OnFocus may change the tree or destroy a later
  // target.
  std::vector<Ref<Component>> targets;
  std::vector<SceneObject*> stack(roots_.begin(), roots_.end());
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (o->destroyed_) continue;
    for (auto& c : o->components_)
      if (c->running_) targets.emplace_back(c.get());
    for (SceneObject* ch : o->children_) stack.push_back(ch);
  }
  for (auto& r : targets)
    if (r) r->OnFocus(focused);
}

void World::SendQuit() {
  std::vector<Ref<Component>> targets;
  std::vector<SceneObject*> stack(roots_.begin(), roots_.end());
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (o->destroyed_) continue;
    // Unlike SendFocus, this includes created components that are disabled or inactive.
    for (auto& c : o->components_)
      if (c->created_ && !c->destroyed_) targets.emplace_back(c.get());
    for (SceneObject* ch : o->children_) stack.push_back(ch);
  }
  for (auto& r : targets)
    if (r) r->OnQuit();
}

std::size_t World::UpdatingCount() const {
  return static_cast<std::size_t>(
      std::count_if(lists_[kUpdate].begin(), lists_[kUpdate].end(), [](Component* c) { return c; }));
}

// ---- Component members that need the world ---------------------------------------------------

World& Component::world() const { return object_->world(); }
const Time& Component::time() const { return object_->world().time(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on || destroyed_) return;
  enabled_ = on;
  World& w = world();
  // On an inactive or still building object only the flag changes; Sync or EndBuild reads it
  // later.
  if (!object_->activeInHierarchy() || object_->building_) return;
  if (on) {
    if (!created_) w.CreateComponent(*this);
    if (IsAlive() && enabled_ && !running_ && object_->activeInHierarchy()) w.StartRunning(*this);
  } else {
    // StopRunning leaves sequences alone; Sync stops them when the object is deactivated, and so
    // does destruction.
    w.StopRunning(*this);
  }
}

SequenceHandle Component::StartSequence(Sequence seq) {
  if (destroyed_ || !object_->activeInHierarchy()) {
    LogWarn("{} on '{}' cannot start a sequence while its object is inactive", TypeName(),
            object_->name);
    return {};
  }
  // Without this mark StopSequencesOf would pass the component over and its sequences would
  // outlive it.
  ownsSequences_ = true;
  return world().sequences().Start(this, std::move(seq));
}

void Component::StopSequence(SequenceHandle h) { world().sequences().Stop(h); }
void Component::StopAllSequences() { world().sequences().StopOwnedBy(this); }
bool Component::IsSequenceRunning(SequenceHandle h) const { return world().sequences().IsRunning(h); }

namespace {
// The callback is taken by value so that it lives in the coroutine's frame across the wait.
Sequence DelayedCallSequence(std::function<void()> callback, float duration) {
  co_await Wait{duration};
  if (callback) callback();
}
}  // namespace

// The call belongs to this component: it is dropped if the object is deactivated or the component
// destroyed before the time is up.
SequenceHandle Component::DelayedCall(std::function<void()> callback, float duration) {
  return StartSequence(DelayedCallSequence(std::move(callback), duration));
}

}  // namespace dd
