/*
 * Builds the tables of a state machine and finds their entries by name or index. Each Add call
 * returns a position in its vector, and states, motions and transitions refer to one another by
 * these numbers, so entries are only appended here. States have to be added before the transitions
 * that join them.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/core/Log.h"

namespace dd {

// A repeated name returns the first parameter's index, and the new type is ignored.
int AnimatorController::AddParameter(std::string name, AnimatorParameterType type) {
  if (auto it = parameterIndex_.find(name); it != parameterIndex_.end()) return it->second;
  const int index = static_cast<int>(parameters.size());
  AnimatorParameter p;
  p.name = name;
  p.type = type;
  parameters.push_back(std::move(p));
  parameterIndex_.emplace(std::move(name), index);
  return index;
}

int AnimatorController::AddClip(std::shared_ptr<const AnimationClip> clip) {
  // Clips are compared by pointer, so two equal clips loaded separately get two entries.
  for (std::size_t i = 0; i < clips.size(); ++i)
    if (clips[i] == clip) return static_cast<int>(i);
  clips.push_back(std::move(clip));
  return static_cast<int>(clips.size()) - 1;
}

int AnimatorController::AddState(std::string name, int clip) {
  DD_ASSERT(stateIndex_.find(name) == stateIndex_.end(), "animator states need unique names");
  const int index = static_cast<int>(states.size());
  AnimatorState s;
  s.name = name;
  if (clip >= 0) s.motions.push_back({clip, 0.0f});
  states.push_back(std::move(s));
  stateIndex_.emplace(std::move(name), index);
  return index;
}

int AnimatorController::AddTransition(AnimatorTransition t) {
  DD_ASSERT(t.to >= 0 && t.to < static_cast<int>(states.size()),
            "transition to a state that does not exist");
  DD_ASSERT(t.from == kAnyState || (t.from >= 0 && t.from < static_cast<int>(states.size())),
            "transition from a state that does not exist");
  const int index = static_cast<int>(transitions.size());
  if (t.from == kAnyState)
    anyStateTransitions.push_back(index);
  else
    states[static_cast<std::size_t>(t.from)].transitions.push_back(index);
  transitions.push_back(std::move(t));
  return index;
}

int AnimatorController::FindParameter(std::string_view name) const {
  auto it = parameterIndex_.find(name);
  return it == parameterIndex_.end() ? -1 : it->second;
}

int AnimatorController::FindState(std::string_view name) const {
  auto it = stateIndex_.find(name);
  return it == stateIndex_.end() ? -1 : it->second;
}

std::shared_ptr<const ClipSampler> AnimatorController::Sampler(int index) const {
  const AnimationClip* clip = Clip(index);
  if (!clip) return nullptr;
  // Clips may have been added since the last call; growing keeps the samplers already made.
  if (samplers_.size() < clips.size()) samplers_.resize(clips.size());
  auto& sampler = samplers_[static_cast<std::size_t>(index)];
  // Without the clip comparison, a clip replaced at the same index would go on being sampled from
  // its old keys. Animators already bound keep their shared pointer to the earlier sampler.
  if (!sampler || &sampler->clip() != clip)
    sampler = std::make_shared<const ClipSampler>(clips[static_cast<std::size_t>(index)]);
  return sampler;
}

}  // namespace dd
