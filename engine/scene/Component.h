#pragma once
// Components: behaviour attached to scene objects. Every hook is optional; the world calls only
// the hooks a component type overrides, so a frame costs what is active.
#include <cstdint>
#include <functional>
#include <type_traits>

#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"
#include "engine/time/Sequence.h"
#include "engine/time/Time.h"

namespace dd {

class SceneObject;
class Transform;
class World;
class Collider;

enum HookBits : std::uint32_t {
  kHookUpdate = 1u << 0,
  kHookPhysicsStep = 1u << 1,
  kHookAfterUpdate = 1u << 2,
  kHookLabels = 1u << 3,
  kHookFirstFrame = 1u << 4,
};

// Inside a component class: DD_COMPONENT(PlayerMovement). Names the type for content and logs.
#define DD_COMPONENT(Name)                                   \
 public:                                                     \
  static constexpr const char* kTypeName = #Name;            \
  const char* TypeName() const override { return kTypeName; } \
                                                             \
 private:

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  [[nodiscard]] virtual const char* TypeName() const = 0;
  // The component's authored fields, declared once for loading, cloning and inspection.
  virtual void Fields(FieldVisitor&) {}

  // ---- hooks ----
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnFirstFrame() {}
  virtual void Update() {}
  virtual void PhysicsStep() {}
  virtual void AfterUpdate() {}
  virtual void OnTriggerBegin(Collider& /*other*/) {}
  virtual void OnTriggerInside(Collider& /*other*/) {}
  virtual void OnTriggerEnd(Collider& /*other*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnFocus(bool /*focused*/) {}
  virtual void OnQuit() {}
  virtual void DrawLabels() {}

  // ---- place in the world ----
  [[nodiscard]] SceneObject& gameObject() const { return *object_; }
  [[nodiscard]] Transform& transform() const;
  [[nodiscard]] World& world() const;
  [[nodiscard]] const Time& time() const;

  [[nodiscard]] bool enabled() const { return enabled_; }
  // Disabling runs OnDisable and stops the updates; the component's sequences go on.
  void SetEnabled(bool on);
  [[nodiscard]] bool isActiveAndEnabled() const { return running_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  // ---- timed sequences owned by this component ----
  SequenceHandle StartSequence(Sequence seq);
  void StopSequence(SequenceHandle h);
  void StopAllSequences();
  [[nodiscard]] bool IsSequenceRunning(SequenceHandle h) const;
  // Waits `duration` seconds of scaled time, then invokes `callback`; ends with the component.
  SequenceHandle DelayedCall(std::function<void()> callback, float duration);

  [[nodiscard]] std::uint32_t hooks() const { return hooks_; }

 private:
  friend class SceneObject;
  friend class World;
  SceneObject* object_ = nullptr;
  std::uint32_t hooks_ = 0;
  bool enabled_ = true;
  bool created_ = false;
  bool running_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  // Set by StartSequence: the world searches the running sequences for this owner only then, as
  // thousands of components are stopped and destroyed by a scene load and few own any.
  bool ownsSequences_ = false;
  int slot_[4] = {-1, -1, -1, -1};  // places in the world's update, physics, after, label lists
};

// Which hooks a component type overrides, known at compile time.
template <class T>
constexpr std::uint32_t HooksOf() {
  std::uint32_t h = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>) h |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::PhysicsStep), decltype(&Component::PhysicsStep)>)
    h |= kHookPhysicsStep;
  if constexpr (!std::is_same_v<decltype(&T::AfterUpdate), decltype(&Component::AfterUpdate)>)
    h |= kHookAfterUpdate;
  if constexpr (!std::is_same_v<decltype(&T::DrawLabels), decltype(&Component::DrawLabels)>)
    h |= kHookLabels;
  if constexpr (!std::is_same_v<decltype(&T::OnFirstFrame), decltype(&Component::OnFirstFrame)>)
    h |= kHookFirstFrame;
  return h;
}

template <class T>
struct ComponentRefMetaFor {
  static const ComponentRefMeta& Get();
};

}  // namespace dd
