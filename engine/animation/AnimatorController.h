#pragma once
// The state machine an animator plays, as a shared data asset: named parameters, states (one
// clip, or clips blended by a float parameter), a default state, and transitions taken on
// triggers, bool/int/float conditions and exit time, from one state or from any state.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/ClipSampler.h"

namespace dd {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Trigger;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

// If / IfNot test a bool (If also a trigger); the others compare a float or int to `threshold`.
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  int parameter = -1;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0;
};

// One clip of a state; in a blend, `threshold` is the parameter value at which it plays alone.
struct AnimatorMotion {
  int clip = -1;
  float threshold = 0;
};

struct AnimatorState {
  std::string name;
  std::vector<AnimatorMotion> motions;  // empty: the state holds the rest pose
  int blendParameter = -1;              // a float parameter when the state blends its motions
  float speed = 1.0f;
  std::vector<int> transitions;  // indices into AnimatorController::transitions
};

inline constexpr int kAnyState = -1;

struct AnimatorTransition {
  int from = kAnyState;
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  // Normalized time of the source state; below 1 on a looping state it is reached on every pass.
  float exitTime = 1.0f;
  float duration = -1.0f;            // blend seconds; negative: the controller's blend time
  float offset = 0.0f;               // normalized time the destination starts at
  bool canTransitionToSelf = false;  // any-state transitions only
};

class AnimatorController {
 public:
  static constexpr const char* kAssetType = "AnimatorController";

  // Read freely; grow only through the Add calls below, which keep the name lookups in step.
  std::string source;  // where it was loaded from, for messages
  float blendTime = 0.15f;
  int defaultState = 0;
  std::vector<AnimatorParameter> parameters;
  std::vector<std::shared_ptr<const AnimationClip>> clips;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::vector<int> anyStateTransitions;

  // ---- building (the reader and tests) ----
  int AddParameter(std::string name, AnimatorParameterType type);
  int AddClip(std::shared_ptr<const AnimationClip> clip);
  int AddState(std::string name, int clip = -1);
  // Files the transition under its source state (or the any-state list); returns its index.
  int AddTransition(AnimatorTransition t);

  // ---- lookup ----
  [[nodiscard]] int FindParameter(std::string_view name) const;
  [[nodiscard]] int FindState(std::string_view name) const;
  [[nodiscard]] const AnimationClip* Clip(int index) const {
    return index >= 0 && index < static_cast<int>(clips.size())
               ? clips[static_cast<std::size_t>(index)].get()
               : nullptr;
  }
  [[nodiscard]] float TransitionDuration(const AnimatorTransition& t) const {
    return t.duration >= 0.0f ? t.duration : blendTime;
  }
  // The sampler every animator of this controller shares for clip `index`, made when the first
  // one binds (and again should the clip have been replaced since); null for a missing clip.
  [[nodiscard]] std::shared_ptr<const ClipSampler> Sampler(int index) const;

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using NameMap = std::unordered_map<std::string, int, NameHash, std::equal_to<>>;
  NameMap parameterIndex_;
  NameMap stateIndex_;
  mutable std::vector<std::shared_ptr<const ClipSampler>> samplers_;  // [clip]
};

}  // namespace dd
