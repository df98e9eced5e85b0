#pragma once
// Scripted input for headless runs and tests: timed pointer gestures and keys, as JSON.
//
//   [ {"at": 1.0, "tap": [540, 800]},
//     {"at": 2.0, "drag": {"from": [540, 400], "to": [740, 400], "seconds": 0.5}},
//     {"at": 3.0, "down": [100, 100]}, {"at": 3.2, "move": [150, 100]}, {"at": 3.4, "up": [150,
//     100]},
//     {"at": 4.0, "key": "Left", "seconds": 1.5},
//     {"at": 6.0, "keyDown": "W"}, {"at": 7.0, "keyUp": "W"} ]
//
// "at" is seconds of real time since the world started; positions are pixels from the bottom-left
// corner. A tap holds for "seconds" (default 0.05); a drag presses at "from", moves to "to" over
// "seconds" (one move per frame) and lifts there. Any entry may name its "finger" (default 0).
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputEvents.h"

namespace dd {

class Input;

class InputScript {
 public:
  // Null, with `error` naming the entry and field, when the script is malformed.
  static std::optional<InputScript> Parse(const nlohmann::json& script, const std::string& source,
                                          std::string& error);
  static std::optional<InputScript> Load(const std::string& path, std::string& error);

  // Queues on `input` everything due by `now`, and a move for every drag under way.
  void Feed(Input& input, double now);
  [[nodiscard]] bool finished() const { return next_ >= steps_.size() && drags_.empty(); }
  [[nodiscard]] double duration() const { return duration_; }

 private:
  struct Drag {
    double start = 0, end = 0;
    Vec2 from{0, 0}, to{0, 0};
    int finger = 0;
  };
  struct Step {
    double at = 0;
    enum class Kind { Pointer, Key, StartDrag } kind = Kind::Pointer;
    PointerEvent pointer;
    KeyEvent key;
    Drag drag;
  };

  std::vector<Step> steps_;  // sorted by time, ties in script order
  std::size_t next_ = 0;
  std::vector<Drag> drags_;  // under way
  double duration_ = 0;
};

}  // namespace dd
