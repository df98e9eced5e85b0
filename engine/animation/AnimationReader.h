#pragma once
// Reads clips and controllers from their JSON form (content/animation/). Bad content is warned
// about by file and field and then replaced by a safe default (a key skipped, a transition
// dropped, an empty state), so a broken clip never stops the game.
//
// Clip:
//   {"type": "AnimationClip", "duration": 0.6, "loop": true,
//    "tracks": [{"bone": "LeftLeg", "rotation": [[0, -30, 0, 0], [0.3, 30, 0, 0], [0.6, -30, 0,
//    0]]},
//               {"bone": "Hips", "position": [[0, 0, 0, 0], [0.15, 0, 0.04, 0]], "interpolation":
//               "linear"},
//               {"bone": "Head", "rotation": {"x": [[0, 0, 0, 0], [1, 10, 0, 0]]}}],
//    "events": [{"time": 0.4, "function": "AnimationFunctions.CriticalHit"}]}
//   A track's keys are [time, x, y, z] (interpolation "smooth", the default, "linear" or "step"),
//   or one curve per axis of [time, value] / [time, value, inTangent, outTangent] keys.
//
// Controller:
//   {"type": "AnimatorController", "blendTime": 0.15, "defaultState": "Idle",
//    "parameters": [{"name": "Walk", "type": "trigger"}, {"name": "Speed", "type": "float",
//    "default": 0}], "states": [{"name": "Idle", "clip": "animation/doll/clips/idle.json", "speed":
//    1},
//               {"name": "Move", "blend": {"parameter": "Speed",
//                                          "motions": [{"clip": "...", "threshold": 0}, ...]}}],
//    "transitions": [{"from": "AnyState", "to": "Run", "conditions": [{"trigger": "Walk"}],
//    "blend": 0.1},
//                    {"from": "Stumble", "to": "Run", "exitTime": 1},
//                    {"from": "Idle", "to": "Move", "conditions": [{"float": "Speed", "greater":
//                    0.05}]}]}
//   Conditions: {"trigger": n}, {"bool": n, "value": true}, {"float": n, "greater"|"less": x},
//   {"int": n, "equals"|"notEqual"|"greater"|"less": k}. A state's "clip" is a resource path or
//   an inline clip object.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "engine/animation/AnimatorController.h"

namespace dd {

class AnimationReader {
 public:
  // Loads a clip by resource path; null when it cannot be read (the loader says why).
  using ClipLoader = std::function<std::shared_ptr<const AnimationClip>(const std::string& path)>;
  enum class Problem { BadValue, UnknownKey, MissingClip, BadReference };
  // Receives each problem with the place in the file ("transitions[3].conditions[0]"); without
  // one, problems are logged as warnings naming `source`, the file.
  using Reporter =
      std::function<void(Problem kind, const std::string& where, const std::string& message)>;

  static std::shared_ptr<AnimationClip> ReadClip(const nlohmann::ordered_json& j,
                                                 std::string_view source,
                                                 const Reporter* report = nullptr);
  static std::shared_ptr<AnimatorController> ReadController(const nlohmann::ordered_json& j,
                                                            std::string_view source,
                                                            const ClipLoader& loadClip,
                                                            const Reporter* report = nullptr);
  // Parses JSON text; null (and an error naming `source`) when it is not JSON.
  static std::shared_ptr<AnimatorController> ReadControllerText(std::string_view text,
                                                                std::string_view source,
                                                                const ClipLoader& loadClip);
  static std::shared_ptr<AnimationClip> ReadClipText(std::string_view text,
                                                     std::string_view source);
};

}  // namespace dd
