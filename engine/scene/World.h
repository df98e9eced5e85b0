#pragma once
// The world: every scene object, the clocks, the timed sequences, the engine systems (physics,
// input, tweens, animators, labels) and the frame loop that drives them in a fixed order:
//  1. physics steps due: components' PhysicsStep, then each system's step (physics, triggers)
//  2. input   3. OnFirstFrame   4. Update   5. timed sequences   6. tweens   7. animators
//  8. AfterUpdate   9. immediate-mode labels   10. the after-frame queue
//  11. deferred destroys   12. a requested scene load
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "engine/time/Sequence.h"
#include "engine/time/Time.h"

namespace dd {

class SceneLoader;
class WorldSystem;

namespace detail {
// A small number for each system type asked for, the same in every world: where a world keeps
// what GetSystem found for that type.
std::size_t NextSystemKey();
template <class T>
std::size_t SystemKey() {
  static const std::size_t key = NextSystemKey();
  return key;
}

enum SystemHook : std::uint8_t { kSysPhysics = 0, kSysInput, kSysTweens, kSysAnimators, kSysLabels, kSysHookCount };
// Whether T overrides a hook; a hook whose address cannot be taken (not public) counts as
// overridden, so the worst case is a call to an empty function.
template <class T>
constexpr std::array<bool, kSysHookCount> SystemHooksOf();
}  // namespace detail

// An engine service with a place in the frame (physics, input routing, tweens, animators, ...).
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void OnPhysicsStep(float /*dt*/) {}
  virtual void OnInput() {}
  virtual void OnTweens() {}
  virtual void OnAnimators() {}
  virtual void OnLabels() {}
  // Before the objects of the old scene are destroyed by a scene load.
  virtual void OnSceneUnloading() {}
  virtual void OnSceneLoaded(int /*buildIndex*/) {}
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- clocks ----
  [[nodiscard]] Time& time() { return time_; }
  [[nodiscard]] const Time& time() const { return time_; }

  // ---- objects ----
  // Creates an active object (under `parent` when given); its components run their hooks as they
  // are added, unless a build is open.
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  // Deferred to the end of the frame; OnDestroy runs then and Refs turn false.
  void Destroy(SceneObject* obj);
  void Destroy(Component* c);
  // Now: hooks run and Refs turn false at once; memory is released at the end of the frame.
  void DestroyImmediate(SceneObject* obj);
  void DestroyAll();

  // Content builds whole trees with hooks held back until every field is set; then each built
  // object's components get OnCreate and OnEnable, in tree order.
  void BeginBuild();
  void EndBuild();
  [[nodiscard]] bool building() const { return buildDepth_ > 0; }

  [[nodiscard]] const std::vector<SceneObject*>& roots() const { return roots_; }
  // Object by path from a root ("Canvas/GamePlay"), inactive ones included.
  [[nodiscard]] SceneObject* Find(std::string_view path) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;
  [[nodiscard]] SceneObject* FindWithTag(std::string_view tag) const;
  // Keeps a root object (and its subtree) across scene loads.
  void KeepAcrossLoads(SceneObject* obj);

  // ---- the frame ----
  void Frame(float dt);
  // Runs `action` on the main thread after this frame's regular updates (step 10). Thread-safe.
  void Post(std::function<void()> action);
  void SendFocus(bool focused);
  void SendQuit();
  [[nodiscard]] bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

  // ---- sequences ----
  // A component's own sequences start through Component::StartSequence (or DelayedCall), which
  // marks it as an owner: only owners are searched for when components stop or are destroyed.
  [[nodiscard]] SequenceRunner& sequences() { return sequences_; }

  // ---- scenes ----
  [[nodiscard]] SceneLoader& scenes() { return *scenes_; }

  // ---- systems ----
  template <class T, class... Args>
  T& AddSystem(Args&&... args);
  template <class T>
  [[nodiscard]] T* GetSystem() const;

  // Grows whenever the shape of the object tree may have changed: an object made under a parent,
  // destroyed or moved to another parent or place among its siblings, a component added or
  // destroyed. Activation and enabling do not count. What is worked out from the tree's shape
  // (the interface's hit-test order, which canvas is a root) stands while this stays.
  [[nodiscard]] std::uint64_t structureVersion() const { return structureVersion_; }

  // Counters for tests and benchmarks.
  [[nodiscard]] std::size_t UpdatingCount() const;
  [[nodiscard]] std::size_t ObjectCount() const { return objectCount_; }

 private:
  friend class SceneObject;
  friend class Component;
  friend class SceneLoader;
  friend class Transform;

  enum ListId { kUpdate = 0, kPhysics = 1, kAfter = 2, kLabels = 3 };
  void Sync(SceneObject& obj);
  void CreateComponent(Component& c);
  void StartRunning(Component& c);
  void StopRunning(Component& c);
  void StopSequencesOf(Component& c);
  void AddToList(ListId id, Component& c);
  void RemoveFromList(ListId id, Component& c);
  void CompactLists();
  void DestroyNow(SceneObject& obj);
  void DestroyComponentNow(Component& c);
  void Detach(SceneObject& obj);
  void FreeGraveyard();
  void RunAfterFrameQueue();
  void RunFirstFrames();
  template <class Fn>
  void WalkList(ListId id, Fn&& fn);
  void StructureChanged() { ++structureVersion_; }
  void ForgetSystems();

  Time time_;
  SequenceRunner sequences_;
  std::unique_ptr<SceneLoader> scenes_;
  std::vector<SceneObject*> roots_;
  std::size_t objectCount_ = 0;
  int buildDepth_ = 0;
  std::vector<Ref<SceneObject>> built_;
  std::vector<Ref<SceneObject>> spareBuilt_;  // room kept from the last build's list
  std::vector<Component*> lists_[4];
  bool listDirty_[4] = {false, false, false, false};
  bool anyListDirty_ = false;  // any of listDirty_: most walks remove nothing
  int walking_ = 0;
  std::vector<Ref<Component>> firstFrame_;
  std::vector<Ref<SceneObject>> pendingDestroy_;
  std::vector<Ref<Component>> pendingComponentDestroy_;
  std::vector<SceneObject*> graveyard_;
  std::vector<std::unique_ptr<Component>> componentGraveyard_;
  std::mutex postMutex_;
  std::atomic<bool> hasPosted_{false};
  std::vector<std::function<void()>> posted_;
  std::vector<std::function<void()>> running_;
  std::vector<std::pair<std::type_index, std::unique_ptr<WorldSystem>>> systems_;
  // The systems that override each frame hook, in the order they were added: the frame calls
  // only those.
  std::array<std::vector<WorldSystem*>, detail::kSysHookCount> hooked_;
  // What GetSystem found, by the type's key; null: not looked up yet (or nothing found, which is
  // looked up again). Canvases, cameras and the touch field ask for the render world many times
  // a frame. Atomic because a service thread may ask as well.
  static constexpr std::size_t kCachedSystems = 64;
  mutable std::array<std::atomic<void*>, kCachedSystems> systemCache_{};
  bool cacheSystems_ = true;
  std::uint64_t structureVersion_ = 0;
  bool quitRequested_ = false;
};

// ---- template definitions --------------------------------------------------------------------

namespace detail {
template <class T>
constexpr std::array<bool, kSysHookCount> SystemHooksOf() {
  std::array<bool, kSysHookCount> h{};
  h[kSysPhysics] = !requires { requires std::is_same_v<decltype(&T::OnPhysicsStep), decltype(&WorldSystem::OnPhysicsStep)>; };
  h[kSysInput] = !requires { requires std::is_same_v<decltype(&T::OnInput), decltype(&WorldSystem::OnInput)>; };
  h[kSysTweens] = !requires { requires std::is_same_v<decltype(&T::OnTweens), decltype(&WorldSystem::OnTweens)>; };
  h[kSysAnimators] = !requires { requires std::is_same_v<decltype(&T::OnAnimators), decltype(&WorldSystem::OnAnimators)>; };
  h[kSysLabels] = !requires { requires std::is_same_v<decltype(&T::OnLabels), decltype(&WorldSystem::OnLabels)>; };
  return h;
}
}  // namespace detail

template <class T, class... Args>
T& World::AddSystem(Args&&... args) {
  auto sys = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *sys;
  systems_.emplace_back(std::type_index(typeid(T)), std::move(sys));
  constexpr std::array<bool, detail::kSysHookCount> hooks = detail::SystemHooksOf<T>();
  for (std::size_t h = 0; h < hooks.size(); ++h)
    if (hooks[h]) hooked_[h].push_back(&ref);
  // A new system may answer a type that an earlier one answered through a base class.
  for (auto& slot : systemCache_) slot.store(nullptr, std::memory_order_relaxed);
  return ref;
}

template <class T>
T* World::GetSystem() const {
  const std::size_t key = detail::SystemKey<T>();
  if (key < kCachedSystems)
    if (void* found = systemCache_[key].load(std::memory_order_relaxed)) return static_cast<T*>(found);
  // The type's own name pointer is compared first, which within one executable settles it
  // without the name comparison a type_index makes for every other system in the list.
  T* found = nullptr;
  const char* const name = typeid(T).name();
  for (const auto& [type, sys] : systems_)
    if (type.name() == name) {
      found = static_cast<T*>(sys.get());
      break;
    }
  if (!found)
    for (const auto& [type, sys] : systems_)
      if (type == std::type_index(typeid(T))) {
        found = static_cast<T*>(sys.get());
        break;
      }
  if (!found)
    for (const auto& [type, sys] : systems_)
      if ((found = dynamic_cast<T*>(sys.get()))) break;
  if (found && key < kCachedSystems && cacheSystems_)
    systemCache_[key].store(static_cast<void*>(found), std::memory_order_relaxed);
  return found;
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
  for (SceneObject* r : roots_)
    if (!r->destroyed())
      if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void World::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
  for (SceneObject* r : roots_)
    if (!r->destroyed()) r->GetComponentsInChildren<T>(out, includeInactive);
}

}  // namespace dd
