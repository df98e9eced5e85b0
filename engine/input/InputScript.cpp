/*
 * Turns a JSON list of gestures into timed steps and plays them back as events queued on an Input.
 * Parse expands each entry into one or two steps, gives up at the first bad entry and sorts the
 * result by time. Feed first moves the drags under way, then queues the steps that have come due,
 * so after a long frame all overdue steps go out in one call. Its place in the list only goes
 * forward, so the time passed in must not run backwards between calls.
 */
#include "engine/input/InputScript.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/input/Input.h"

namespace dd {

namespace {

using Json = nlohmann::json;

// Fail writes the message and returns false, so a check can return its result directly and the
// caller can stop at once. Entries are counted from 0 in the message.
struct Reader {
  const std::string& source;
  std::string& error;
  std::size_t index = 0;

  bool Fail(const std::string& what) {
    error = fmt::format("{}: entry {}: {}", source, index, what);
    return false;
  }
  bool Number(const Json& e, const char* field, double& out) {
    const auto it = e.find(field);
    if (it == e.end() || !it->is_number()) return Fail(fmt::format("'{}' must be a number", field));
    out = it->get<double>();
    if (!std::isfinite(out) || out < 0) return Fail(fmt::format("'{}' must be 0 or more", field));
    return true;
  }
  bool Point(const Json& v, const char* field, Vec2& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
      return Fail(fmt::format("'{}' must be [x, y] in pixels", field));
    out = {v[0].get<float>(), v[1].get<float>()};
    if (!std::isfinite(out.x) || !std::isfinite(out.y))
      return Fail(fmt::format("'{}' is not finite", field));
    return true;
  }
  bool KeyName(const Json& v, const char* field, Key& out) {
    if (!v.is_string() || !EnumFromName(v.get<std::string>(), out))
      return Fail(
          fmt::format("'{}' must name a key (Left, Right, Up, Down, W, A, S, D, Space, Return, "
                      "Escape, F1)",
                      field));
    return true;
  }
};

}  // namespace

std::optional<InputScript> InputScript::Parse(const Json& script, const std::string& source,
                                              std::string& error) {
  if (!script.is_array()) {
    error = source + ": an input script is a list of timed entries";
    return std::nullopt;
  }
  InputScript out;
  Reader r{source, error};
  auto pointer = [&](double at, PointerPhase phase, Vec2 p, int finger) {
    Step s;
    s.at = at;
    s.pointer = {phase, p.x, p.y, finger};
    out.steps_.push_back(s);
  };
  auto key = [&](double at, Key k, bool down) {
    Step s;
    s.at = at;
    s.kind = Step::Kind::Key;
    s.key = {k, down};
    out.steps_.push_back(s);
  };
  for (const Json& e : script) {
    if (!e.is_object()) {
      r.Fail("an entry is an object with 'at' and one action");
      return std::nullopt;
    }
    double at = 0;
    if (!r.Number(e, "at", at)) return std::nullopt;
    int finger = 0;
    if (auto f = e.find("finger"); f != e.end()) {
      if (!f->is_number_integer() || f->get<int>() < 0) {
        r.Fail("'finger' must be a whole number, 0 or more");
        return std::nullopt;
      }
      finger = f->get<int>();
    }
    Vec2 p{0, 0};
    Key k = Key::Space;
    double seconds = 0;
    // The branches are tried in this order and only the first match is used: an entry with both
    // tap and key just taps.
    if (e.contains("tap")) {
      if (!r.Point(e["tap"], "tap", p)) return std::nullopt;
      seconds = 0.05;
      if (e.contains("seconds") && !r.Number(e, "seconds", seconds)) return std::nullopt;
      pointer(at, PointerPhase::Down, p, finger);
      pointer(at + seconds, PointerPhase::Up, p, finger);
    } else if (e.contains("down") || e.contains("move") || e.contains("up")) {
      const char* name = e.contains("down") ? "down" : e.contains("move") ? "move" : "up";
      if (!r.Point(e[name], name, p)) return std::nullopt;
      const PointerPhase phase = e.contains("down")   ? PointerPhase::Down
                                 : e.contains("move") ? PointerPhase::Move
                                                      : PointerPhase::Up;
      pointer(at, phase, p, finger);
    } else if (e.contains("drag")) {
      const Json& d = e["drag"];
      Drag drag;
      // A missing from or to becomes a JSON null here, which Point rejects with its usual message.
      // The object test must come first because value() throws on other types.
      if (!d.is_object() || !r.Point(d.value("from", Json()), "drag.from", drag.from) ||
          !r.Point(d.value("to", Json()), "drag.to", drag.to) || !r.Number(d, "seconds", seconds))
        return std::nullopt;
      drag.start = at;
      drag.end = at + seconds;
      drag.finger = finger;
      Step s;
      s.at = at;
      s.kind = Step::Kind::StartDrag;
      s.drag = drag;
      out.steps_.push_back(s);
      // A drag becomes two steps: at 2.0 with 0.5 seconds, it starts at 2.0 and lifts at 2.5. The
      // moves between are made by Feed.
      pointer(drag.end, PointerPhase::Up, drag.to, finger);
    } else if (e.contains("key")) {
      if (!r.KeyName(e["key"], "key", k)) return std::nullopt;
      seconds = 0.1;
      if (e.contains("seconds") && !r.Number(e, "seconds", seconds)) return std::nullopt;
      key(at, k, true);
      key(at + seconds, k, false);
    } else if (e.contains("keyDown") || e.contains("keyUp")) {
      const bool down = e.contains("keyDown");
      if (!r.KeyName(e[down ? "keyDown" : "keyUp"], down ? "keyDown" : "keyUp", k))
        return std::nullopt;
      key(at, k, down);
    } else {
      r.Fail("no action: expected tap, down, move, up, drag, key, keyDown or keyUp");
      return std::nullopt;
    }
    // Counted up only once an entry has passed, so that a failure names the entry being read.
    ++r.index;
  }
  // Needed because lifts and releases may fall after later entries: a tap at 1.0 held for 2
  // seconds lifts at 3.0, after an entry at 2.0. The sort must be stable so that a tap of 0
  // seconds still presses before it lifts.
  std::stable_sort(out.steps_.begin(), out.steps_.end(),
                   [](const Step& a, const Step& b) { return a.at < b.at; });
  out.duration_ = out.steps_.empty() ? 0 : out.steps_.back().at;
  return out;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot open the input script";
    return std::nullopt;
  }
  // The false turns off exceptions; a syntax error gives a discarded value instead.
  const Json j = Json::parse(in, nullptr, false);
  if (j.is_discarded()) {
    error = path + ": not valid JSON";
    return std::nullopt;
  }
  return Parse(j, path, error);
}

void InputScript::Feed(Input& input, double now) {
  // Drags under way move first, so a lift due in this frame lands at the drag's end.
  for (std::size_t i = 0; i < drags_.size();) {
    const Drag& d = drags_[i];
    const double span = d.end - d.start;
    const float t =
        span > 0 ? static_cast<float>(std::clamp((now - d.start) / span, 0.0, 1.0)) : 1.0f;
    // A drag from x 540 to 740 over 0.5 seconds, started at 2.0, is at 640 when now is 2.25 and
    // stays at 740 from 2.5 on.
    const Vec2 p = d.from + (d.to - d.from) * t;
    input.Queue(PointerEvent{PointerPhase::Move, p.x, p.y, d.finger});
    if (now >= d.end) {
      // The last drag fills the gap, so i stays put and that one is handled next. d refers to this
      // slot and must not be used for the finished drag after the assignment.
      drags_[i] = drags_.back();
      drags_.pop_back();
    } else {
      ++i;
    }
  }
  for (; next_ < steps_.size() && steps_[next_].at <= now; ++next_) {
    const Step& s = steps_[next_];
    switch (s.kind) {
      case Step::Kind::Pointer:
        input.Queue(s.pointer);
        break;
      case Step::Kind::Key:
        input.Queue(s.key);
        break;
      case Step::Kind::StartDrag:
        input.Queue(PointerEvent{PointerPhase::Down, s.drag.from.x, s.drag.from.y, s.drag.finger});
        // The drags under way were already walked in this call, so a new one gets its first move
        // on the next call. A drag that is already over is not stored; its lift is due too and
        // comes later in this loop.
        if (s.drag.end > now)
          drags_.push_back(s.drag);
        else  // over within this frame: straight to its end, before its lift
          input.Queue(PointerEvent{PointerPhase::Move, s.drag.to.x, s.drag.to.y, s.drag.finger});
        break;
    }
  }
}

}  // namespace dd
