/*
 * Turns a JSON scenario into a checked ScenarioScript, or throws ScenarioError with the file and,
 * where there is one, the step at fault. LoadScenarioFile reads and parses the text, ParseScenario
 * checks the settings around the steps, and ParseStep handles one step at a time. Shapes, ranges
 * and query names are checked before the game starts, so the runner can read the values without
 * testing them again. What depends on the live game, such as whether a field exists, is left to
 * the run.
 */
#include "game/sim/ScenarioScript.h"

#include <fstream>
#include <sstream>

namespace dd::game {

using nlohmann::json;

// These names match the keys that ParseStep looks for, so a report speaks the script's language.
// The final return serves a value outside the enum.
const char* StepKindName(StepKind k) {
  switch (k) {
    case StepKind::Wait: return "wait";
    case StepKind::Click: return "click";
    case StepKind::Touch: return "touch";
    case StepKind::Drag: return "drag";
    case StepKind::Joystick: return "joystick";
    case StepKind::Set: return "set";
    case StepKind::Services: return "services";
    case StepKind::Until: return "until";
    case StepKind::Expect: return "expect";
    case StepKind::Autoplay: return "autoplay";
  }
  return "?";
}

// Has to stay in step with ScenarioRunner::Query, which answers these same names. A prefix needs
// something after it: "store:" alone is refused and "store:x" accepted. The rest is not examined,
// so an unknown format after "ads:shown:" comes up when the query runs.
bool IsKnownQuery(const std::string& q) {
  static const char* exact[] = {"scene", "panel", "analytics:last", "sound:last", "toast:last",
                                "vibrations"};
  for (const char* e : exact)
    if (q == e) return true;
  static const char* prefixes[] = {"store:", "field:", "active:", "analytics:count:", "ads:shown:"};
  for (const char* p : prefixes)
    if (q.rfind(p, 0) == 0 && q.size() > std::char_traits<char>::length(p)) return true;
  return false;
}

namespace {

// Never returns, so callers go on to use a value right after its check. A negative step means the
// error belongs to the script as a whole, and the step part is left out.
[[noreturn]] void Fail(const std::string& file, int step, const std::string& what) {
  std::ostringstream s;
  s << file << ": ";
  if (step >= 0) s << "step " << step << ": ";
  s << what;
  throw ScenarioError(s.str());
}

Vec2 ReadPoint(const json& v, const std::string& file, int step, const char* what) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    Fail(file, step, std::string(what) + " must be two numbers [x, y]");
  return {v[0].get<float>(), v[1].get<float>()};
}

double ReadSeconds(const json& v, const std::string& file, int step, const char* what) {
  if (!v.is_number() || v.get<double>() < 0)
    Fail(file, step, std::string(what) + " must be a number of seconds, 0 or more");
  return v.get<double>();
}

void CheckQueries(const json& v, const std::string& file, int step, const char* kind) {
  // An empty object is refused because a step without conditions would hold at once and test
  // nothing.
  if (!v.is_object() || v.empty())
    Fail(file, step, std::string(kind) + " needs an object of queries and expected values");
  for (const auto& [q, expected] : v.items()) {
    if (!IsKnownQuery(q)) Fail(file, step, "unknown query '" + q + "'");
    // Query answers this one with an array of name and body once an event exists, so an expected
    // value of another shape could not match it.
    if (q == "analytics:last" && !(expected.is_array() && expected.size() == 2))
      Fail(file, step, "analytics:last expects [event name, body]");
  }
}

// The first key found in the order of these tests decides the kind, whatever the order in the
// script: {"click": "BUTTON_Play", "wait": 1} is a wait. Keys that the chosen kind does not use
// are not looked at.
ScenarioStep ParseStep(const json& s, const std::string& file, int i) {
  if (!s.is_object() || s.empty()) Fail(file, i, "a step must be an object such as {\"wait\": 1}");
  ScenarioStep st;
  st.index = i;
  if (s.contains("wait")) {
    st.kind = StepKind::Wait;
    st.seconds = ReadSeconds(s["wait"], file, i, "wait");
  } else if (s.contains("click")) {
    st.kind = StepKind::Click;
    if (!s["click"].is_string() || s["click"].get<std::string>().empty())
      Fail(file, i, "click names a handler, such as \"BUTTON_Play\"");
    st.handler = s["click"].get<std::string>();
  } else if (s.contains("touch")) {
    st.kind = StepKind::Touch;
    const json& t = s["touch"];
    // Comparing JSON with a text is simply unequal for a number or an object, so no type check is
    // needed first.
    if (t != "down" && t != "up") Fail(file, i, "touch must be \"down\" or \"up\"");
    st.down = t == "down";
    if (s.contains("at")) st.at = ReadPoint(s["at"], file, i, "at");
    if (st.down && !st.at) Fail(file, i, "touch \"down\" needs \"at\": [x, y]");
  } else if (s.contains("drag")) {
    st.kind = StepKind::Drag;
    const json& d = s["drag"];
    if (!d.is_object() || !d.contains("to")) Fail(file, i, "drag needs {\"to\": [x, y], \"seconds\": S}");
    st.to = ReadPoint(d["to"], file, i, "drag.to");
    // Without seconds the duration is 0, which the runner carries out as a drag of a single frame.
    st.seconds = d.contains("seconds") ? ReadSeconds(d["seconds"], file, i, "drag.seconds") : 0.0;
  } else if (s.contains("joystick")) {
    st.kind = StepKind::Joystick;
    st.axes = ReadPoint(s["joystick"], file, i, "joystick");
    if (std::abs(st.axes.x) > 1 || std::abs(st.axes.y) > 1)
      Fail(file, i, "joystick axes must lie in -1..1");
    st.seconds = s.contains("seconds") ? ReadSeconds(s["seconds"], file, i, "seconds") : 0.0;
  } else if (s.contains("set")) {
    st.kind = StepKind::Set;
    st.values = s["set"];
    if (!st.values.is_object() || st.values.empty()) Fail(file, i, "set needs an object");
    for (const auto& [k, v] : st.values.items()) {
      // Store values are checked here since their accepted types are known. Field values pass as
      // they are, and the Inspector accepts or refuses them during the run.
      const bool store = k.rfind("store:", 0) == 0, field = k.rfind("field:", 0) == 0;
      if (!store && !field) Fail(file, i, "set key '" + k + "' must start with store: or field:");
      if (store && !(v.is_number() || (v.is_string() && v.get<std::string>().rfind("s:", 0) == 0)))
        Fail(file, i, "set '" + k + "' takes a number or a text written \"s:...\"");
    }
  } else if (s.contains("services")) {
    st.kind = StepKind::Services;
    st.values = s["services"];
    if (!st.values.is_object()) Fail(file, i, "services needs an object of switches");
  } else if (s.contains("until")) {
    st.kind = StepKind::Until;
    st.values = s["until"];
    CheckQueries(st.values, file, i, "until");
    // The limit has no default, so a script must say how long it is ready to wait for something
    // that may never happen.
    if (!s.contains("timeout")) Fail(file, i, "until needs a \"timeout\" in seconds");
    st.timeout = ReadSeconds(s["timeout"], file, i, "timeout");
  } else if (s.contains("expect")) {
    st.kind = StepKind::Expect;
    st.values = s["expect"];
    CheckQueries(st.values, file, i, "expect");
  } else if (s.contains("autoplay")) {
    st.kind = StepKind::Autoplay;
    if (!s["autoplay"].is_boolean()) Fail(file, i, "autoplay takes true or false");
    st.autoplay = s["autoplay"].get<bool>();
  } else {
    // The check at the top has ruled out an empty object, so begin() has a key to name.
    Fail(file, i, "unknown step '" + s.begin().key() + "'");
  }
  return st;
}

}  // namespace

ScenarioScript ParseScenario(const json& doc, const std::string& file) {
  if (!doc.is_object()) Fail(file, -1, "a script is a JSON object with \"steps\"");
  ScenarioScript sc;
  sc.file = file;
  if (doc.contains("seed")) {
    // The parser stores -1 as a signed number and 1.5 as a float, so this one test refuses both.
    if (!doc["seed"].is_number_unsigned()) Fail(file, -1, "seed must be a whole number, 0 or more");
    sc.seed = doc["seed"].get<std::uint64_t>();
  }
  if (doc.contains("device")) {
    if (!doc["device"].is_string()) Fail(file, -1, "device must be a profile name or WxH@MB");
    sc.device = doc["device"].get<std::string>();
  }
  if (doc.contains("store")) {
    if (!doc["store"].is_object()) Fail(file, -1, "store must be an object of key: value");
    for (const auto& [k, v] : doc["store"].items()) {
      StorePreset p;
      p.key = k;
      // How the number is written decides the stored type: 5 becomes an Int and 5.0 a Float.
      if (v.is_number_integer()) {
        p.type = StorePreset::Type::Int;
        // Read as 64 bits first so that the range can be tested before narrowing: 3000000000 is
        // reported instead of wrapping to a negative value.
        const auto n = v.get<long long>();
        if (n < INT32_MIN || n > INT32_MAX) Fail(file, -1, "store value of '" + k + "' is not a 32-bit integer");
        p.intValue = static_cast<int>(n);
      } else if (v.is_number_float()) {
        p.type = StorePreset::Type::Float;
        p.floatValue = v.get<float>();
      } else if (v.is_string() && v.get<std::string>().rfind("s:", 0) == 0) {
        p.type = StorePreset::Type::String;
        p.text = v.get<std::string>().substr(2);
      } else {
        Fail(file, -1, "store value of '" + k + "' must be a number or a text written \"s:...\"");
      }
      sc.store.push_back(std::move(p));
    }
  }
  if (doc.contains("services")) {
    if (!doc["services"].is_object()) Fail(file, -1, "services must be an object of switches");
    sc.services = doc["services"];
  }
  if (doc.contains("start_scene")) {
    if (!doc["start_scene"].is_number_integer() || doc["start_scene"].get<int>() < 0 ||
        doc["start_scene"].get<int>() > 2)
      Fail(file, -1, "start_scene must be 0, 1 or 2");
    sc.startScene = doc["start_scene"].get<int>();
  }
  if (!doc.contains("steps") || !doc["steps"].is_array()) Fail(file, -1, "\"steps\" must be an array");
  // Steps are numbered from 0, and the same index appears in parse errors and in the run's
  // records.
  int i = 0;
  for (const auto& s : doc["steps"]) sc.steps.push_back(ParseStep(s, file, i++));
  return sc;
}

ScenarioScript LoadScenarioFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw ScenarioError(path + ": cannot be read");
  json doc;
  try {
    // The null is the unused parser callback, and the first true makes bad input throw. The
    // exception is rethrown as ScenarioError, so a caller can handle an unreadable file, broken
    // JSON and a failed check in one place.
    doc = json::parse(in, nullptr, true, /*ignore_comments=*/true);
  } catch (const json::parse_error& e) {
    throw ScenarioError(path + ": not valid JSON: " + e.what());
  }
  return ParseScenario(doc, path);
}

}  // namespace dd::game
