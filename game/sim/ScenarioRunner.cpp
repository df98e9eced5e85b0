/*
 * Plays a parsed scenario against a headless GameApp and collects the outcome. Run settles the
 * seed, data folder and device, puts the script's store presets and service switches in place,
 * starts the app and hands the steps to a Session, which turns them into pointer events, button
 * presses, writes and frames. Until and expect steps both read the game as JSON through Query and
 * compare it with Matches. The records gather in one ScenarioResult, which can be given out as
 * JSON or as a text summary. Waits are counted in frames of opt.frameTime, not read from a clock.
 */
#include "game/sim/ScenarioRunner.h"

#include <chrono>
#include <cmath>
#include <ostream>
#include <random>

#include <stdlib.h>

#include "engine/audio/AudioMixer.h"
#include "engine/content/Inspector.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/device/DeviceProfile.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/World.h"
#include "engine/services/ServiceHub.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "game/GameApp.h"
#include "game/bot/Autoplay.h"

namespace dd::game {

using nlohmann::json;

namespace {

// The game's own bot unless a caller installs another.
ScenarioRunner::AutoplayFn& AutoplayHook() {
  // Built on first use and handed out by reference, so a bot installed by SetAutoplay stays for
  // later runs in the same process. Installing an empty function makes autoplay steps fail.
  static ScenarioRunner::AutoplayFn fn = SetBotAutoplay;
  return fn;
}

// A missing key gives null without an error, so a script can expect null to check that a key is
// absent. Texts come back without the "s:" mark that StoreToJson adds.
json StoreValue(const KeyValueStore& store, const std::string& key) {
  for (const StoredEntry& e : store.Entries()) {
    if (e.key != key) continue;
    if (const auto* i = std::get_if<std::int32_t>(&e.value)) return *i;
    if (const auto* f = std::get_if<float>(&e.value)) return *f;
    return std::get<std::string>(e.value);
  }
  return nullptr;
}

// Texts get the "s:" mark that the script's own store and set values carry, so a reported entry
// such as "s:abc" can go back into a script unchanged.
json StoreToJson(const KeyValueStore& store) {
  json out = json::object();
  for (const StoredEntry& e : store.Entries()) {
    if (const auto* i = std::get_if<std::int32_t>(&e.value)) out[e.key] = *i;
    else if (const auto* f = std::get_if<float>(&e.value)) out[e.key] = *f;
    else out[e.key] = "s:" + std::get<std::string>(e.value);
  }
  return out;
}

// Leaves `out` untouched when the name is unknown, so a caller must test the answer before it
// reads the kind. App open adverts have two accepted spellings.
bool AdKindByName(const std::string& name, AdKind& out) {
  static const std::pair<const char*, AdKind> names[] = {
      {"banner", AdKind::Banner},          {"mrec", AdKind::MRec},
      {"interstitial", AdKind::Interstitial}, {"rewarded", AdKind::Rewarded},
      {"appopen", AdKind::AppOpen},         {"app_open", AdKind::AppOpen}};
  for (const auto& [n, k] : names)
    if (name == n) {
      out = k;
      return true;
    }
  return false;
}

// The script's short service switches: "online": bool; a format ("rewarded", "interstitial",
// "banner", "mrec", "appopen") set to "fill", "none" or a fill rate 0..1; "switches": a list of
// the services' own switch objects.
std::string ApplyServices(ServiceHub& hub, const json& services) {
  // nlohmann::json keeps object keys sorted, so switches are applied in alphabetical order and not
  // as written: "online" comes before "rewarded", and "switches" after both. The first error ends
  // the loop, and the switches applied before it stay applied.
  for (const auto& [key, v] : services.items()) {
    std::string err;
    if (key == "online") {
      if (!v.is_boolean()) return "services.online takes true or false";
      err = hub.ApplySwitch({{"switch", "online"}, {"value", v.get<bool>()}});
    } else if (key == "switches") {
      if (!v.is_array()) return "services.switches takes a list of switch objects";
      for (const json& sw : v) {
        err = hub.ApplySwitch(sw);
        if (!err.empty()) break;
      }
    } else {
      AdKind kind;
      if (!AdKindByName(key, kind)) return "unknown service switch '" + key + "'";
      double fill;
      if (v == "fill") fill = 1.0;
      else if (v == "none") fill = 0.0;
      else if (v.is_number() && v.get<double>() >= 0 && v.get<double>() <= 1) fill = v.get<double>();
      else return "services." + key + " takes \"fill\", \"none\" or a fill rate 0..1";
      // The hub is given the one spelling "appopen", whichever of the two the script used.
      err = hub.ApplySwitch({{"switch", "fill"}, {"format", key == "app_open" ? "appopen" : key}, {"value", fill}});
    }
    if (!err.empty()) return "services." + key + ": " + err;
  }
  return {};
}

// Buttons on screen whose click listeners include `handler` ("BUTTON_Play" or
// "ButtonsManager.BUTTON_Play").
Button* FindButton(World& world, const std::string& handler) {
  std::vector<Button*> buttons;
  world.FindObjectsOfType<Button>(buttons, false);
  for (Button* b : buttons) {
    if (!b->isActiveAndEnabled() || !b->interactable) continue;
    for (const HandlerEntry& h : b->onClick.entries) {
      // The part before the first dot is dropped, so an entry "ButtonsManager.BUTTON_Play" answers
      // to both forms, while an entry without a dot answers just to its bare name. If several
      // buttons fit, the first one found wins.
      const auto dot = h.name.find('.');
      const std::string bare = dot == std::string::npos ? h.name : h.name.substr(dot + 1);
      if (h.name == handler || bare == handler) return b;
    }
  }
  return nullptr;
}

// Executes the steps of one run in order. It keeps references to the script, app, options and
// result, so these must outlive it. The pointer position carries over from step to step, which
// lets a drag go on from the last touch. Once the frame hook answers false, stopped_ makes the
// frame loops and the step loop end.
class Session {
 public:
  Session(const ScenarioScript& script, GameApp& app, const ScenarioOptions& opt, ScenarioResult& result)
      : script_(script), app_(app), opt_(opt), result_(result) {}

  // A failed expect does not end the run, so one run can report several unmet expectations. Each
  // time is read after its step has finished.
  void Run() {
    for (const ScenarioStep& step : script_.steps) {
      if (stopped_) break;
      StepRecord rec;
      rec.index = step.index;
      rec.kind = StepKindName(step.kind);
      const bool ok = Execute(step, rec.message);
      rec.ok = ok;
      rec.time = app_.world().time().time;
      result_.steps.push_back(rec);
      if (!ok && step.kind != StepKind::Expect) break;  // later steps would act on a wrong state
    }
  }

 private:
  void Frames(double seconds) {
    // Rounds up to whole frames: 0.6 s at 0.25 s a frame is 2.4, so 3 frames. The 1e-9 keeps a
    // quotient that rounding pushed just above a whole number from costing an extra frame. Zero
    // seconds run none.
    const long n = static_cast<long>(std::ceil(seconds / opt_.frameTime - 1e-9));
    for (long i = 0; i < n && !stopped_; ++i) Frame();
  }
  void Frame() {
    if (stopped_) return;
    // The move is queued before the app's frame runs, so that a drag advances the pointer by one
    // step per frame.
    if (dragFrames_ > 0) {
      pointer_ += dragStep_;
      Queue(PointerPhase::Move, pointer_);
      --dragFrames_;
    }
    if (joystickFrames_ > 0 && --joystickFrames_ == 0) SetJoystick({0, 0});
    if (!opt_.frame) app_.Frame(opt_.frameTime);
    else if (!opt_.frame(app_, opt_.frameTime)) stopped_ = true;
  }
  Input* input() { return app_.world().GetSystem<Input>(); }
  void Queue(PointerPhase phase, Vec2 topLeft) {
    const Device* device = app_.world().GetSystem<Device>();
    // Script points count y down from the top, while the event wants it up from the bottom: on a
    // screen 1920 high, y 100 becomes 1820. Without a Device a height of 1920 is assumed.
    const float h = device ? static_cast<float>(device->screenHeight()) : 1920.0f;
    if (Input* in = input()) in->Queue(PointerEvent{phase, topLeft.x, h - topLeft.y, 0});
  }
  void SetJoystick(Vec2 axes) {
    if (Input* in = input()) in->SetJoystickAxes(axes);
  }

  bool Execute(const ScenarioStep& s, std::string& msg) {
    World& world = app_.world();
    switch (s.kind) {
      case StepKind::Wait: Frames(s.seconds); return true;
      case StepKind::Click: {
        Button* b = FindButton(world, s.handler);
        if (!b) {
          msg = "no active, interactable button on screen calls '" + s.handler + "'";
          return false;
        }
        msg = "pressed " + b->gameObject().Path();
        b->Click();
        // One frame runs after the press before the next step looks at the game.
        Frame();
        return true;
      }
      case StepKind::Touch:
        // A touch "up" without a point lifts the pointer where the last touch or drag left it.
        if (s.at) pointer_ = *s.at;
        Queue(s.down ? PointerPhase::Down : PointerPhase::Up, pointer_);
        Frame();
        return true;
      case StepKind::Drag: {
        // At least one frame, which keeps the division below from dividing by zero and lets a drag
        // of 0 seconds jump to its target. Going from x 540 to 840 in 0.5 s at 60 frames a second
        // gives 30 frames of 10 pixels.
        const long n = std::max(1L, static_cast<long>(std::ceil(s.seconds / opt_.frameTime - 1e-9)));
        dragStep_ = (s.to - pointer_) / static_cast<float>(n);
        dragFrames_ = n;
        for (long i = 0; i < n && !stopped_; ++i) Frame();
        // Adding up float steps can miss the target by a little, so the end point is set exactly
        // for the next touch or drag.
        pointer_ = s.to;
        return true;
      }
      case StepKind::Joystick:
        SetJoystick(s.axes);
        joystickFrames_ = 0;
        // With no duration the axes are left as set here when the step ends, so a script that
        // wants them centred needs another joystick step with [0, 0].
        if (s.seconds > 0) {
          Frames(s.seconds);
          SetJoystick({0, 0});
        }
        return true;
      case StepKind::Set:
        for (const auto& [k, v] : s.values.items()) {
          // Both permitted prefixes, "store:" and "field:", are six characters long, so substr(6)
          // serves either. The parser has already refused other keys.
          if (k.rfind("store:", 0) == 0) {
            const std::string key = k.substr(6);
            // The integer test must come first, because is_number is true for integers too and
            // they would be stored as floats.
            if (v.is_number_integer()) app_.store().SetInt(key, v.get<int>());
            else if (v.is_number()) app_.store().SetFloat(key, v.get<float>());
            else app_.store().SetString(key, v.get<std::string>().substr(2));
          } else {
            // A refused write ends the step, but the values written before it stay.
            const InspectResult r = Inspector::Write(world, k.substr(6), v);
            if (!r.ok) {
              msg = "cannot set " + k + ": " + r.error;
              return false;
            }
          }
        }
        return true;
      case StepKind::Services: {
        const std::string err = ApplyServices(app_.services(), s.values);
        if (!err.empty()) {
          msg = err;
          return false;
        }
        return true;
      }
      case StepKind::Until: {
        // The conditions are tested before the first frame and again after the last, so a limit of
        // 60 frames gives up to 61 tests, and a timeout of 0 still tests once.
        const long limit = static_cast<long>(std::ceil(s.timeout / opt_.frameTime));
        for (long i = 0; i <= limit; ++i) {
          if (AllHold(s.values, nullptr)) {
            msg = "held after " + std::to_string(i) + " frames";
            return true;
          }
          // A run ended by the frame hook is not a timeout: the step counts as done, and the
          // message tells the two apart.
          if (stopped_) {
            msg = "the run ended before it held";
            return true;
          }
          if (i < limit) Frame();
        }
        std::string detail;
        // Asks again just to get the text. No frame has run since the last test, so the same state
        // is described.
        AllHold(s.values, &detail);
        msg = "timed out after " + std::to_string(s.timeout) + " s: " + detail;
        return false;
      }
      // Unlike AllHold, this goes on after a mismatch so that the report has a record for each
      // query. A query that fails puts its error text in place of the value and never counts as
      // met.
      case StepKind::Expect: {
        bool all = true;
        for (const auto& [q, expected] : s.values.items()) {
          ExpectationRecord e;
          e.step = s.index;
          e.query = q;
          e.expected = expected;
          std::string err;
          e.actual = ScenarioRunner::Query(app_, q, err);
          if (!err.empty()) e.actual = "error: " + err;
          e.ok = err.empty() && ScenarioRunner::Matches(expected, e.actual);
          all = all && e.ok;
          result_.expectations.push_back(e);
        }
        if (!all) msg = "an expectation did not hold";
        return all;
      }
      case StepKind::Autoplay: {
        auto& hook = AutoplayHook();
        if (!hook || !hook(app_, s.autoplay)) {
          msg = "autoplay is not available";
          return false;
        }
        return true;
      }
    }
    return false;
  }

  // Stops at the first condition that does not hold and describes that one. `detail` may be null,
  // which spares the until loop from building a text on each frame.
  bool AllHold(const json& conditions, std::string* detail) {
    for (const auto& [q, expected] : conditions.items()) {
      std::string err;
      const json actual = ScenarioRunner::Query(app_, q, err);
      if (!err.empty() || !ScenarioRunner::Matches(expected, actual)) {
        // A stored text need not be UTF-8 (a damaged store): shown with replacement characters.
        if (detail)
          *detail = q + " is " + (err.empty() ? actual.dump(-1, ' ', false, json::error_handler_t::replace) : "error: " + err) +
                    ", wanted " + expected.dump();
        return false;
      }
    }
    return true;
  }

  const ScenarioScript& script_;
  GameApp& app_;
  const ScenarioOptions& opt_;
  ScenarioResult& result_;
  // In script coordinates, with y down from the top. A drag made before any touch starts here.
  Vec2 pointer_{540, 960};
  Vec2 dragStep_{0, 0};
  long dragFrames_ = 0;
  long joystickFrames_ = 0;
  bool stopped_ = false;  // the frame hook ended the run
};

}  // namespace

void ScenarioRunner::SetAutoplay(AutoplayFn fn) { AutoplayHook() = std::move(fn); }

// `error` is written on failure and not cleared on success, so callers pass in an empty string.
// Null without an error is a real answer, meaning no such key, event, toast or sound. A new query
// must also be added to IsKnownQuery, or the parser will refuse scripts that use it.
json ScenarioRunner::Query(GameApp& app, const std::string& q, std::string& error) {
  World& world = app.world();
  if (q.rfind("store:", 0) == 0) return StoreValue(app.store(), q.substr(6));
  if (q == "scene") return world.scenes().activeSceneIndex();
  if (q == "panel") {
    const InspectResult r = Inspector::Read(world, "GameManager.UI.CurrentPanel");
    if (!r.ok) error = r.error;
    return r.value;
  }
  if (q.rfind("field:", 0) == 0) {
    const InspectResult r = Inspector::Read(world, q.substr(6));
    if (!r.ok) error = r.error;
    return r.value;
  }
  if (q.rfind("active:", 0) == 0) {
    const InspectResult r = Inspector::Read(world, q.substr(7) + ".activeInHierarchy");
    if (!r.ok) error = r.error;
    return r.value;
  }
  ServiceHub& hub = app.services();
  if (q == "analytics:last") {
    const auto last = hub.LastAnalytics();
    if (!last) return nullptr;
    return json::array({last->name, last->body});
  }
  if (q.rfind("analytics:count:", 0) == 0) return hub.CountAnalytics(q.substr(16));
  if (q == "toast:last") {
    const auto t = hub.LastToast();
    return t ? json(t->text) : json(nullptr);
  }
  if (q == "vibrations") return hub.VibrationCount();
  if (q.rfind("ads:shown:", 0) == 0) {
    AdKind kind;
    if (!AdKindByName(q.substr(10), kind)) {
      error = "unknown advert format '" + q.substr(10) + "' (banner, mrec, interstitial, rewarded, appopen)";
      return nullptr;
    }
    return hub.AdvertsShown(kind);
  }
  if (q == "sound:last") {
    const AudioMixer* mixer = world.GetSystem<AudioMixer>();
    if (!mixer || mixer->plays().empty()) return nullptr;
    return mixer->plays().back().clip;
  }
  error = "unknown query";
  return nullptr;
}

// Numbers are compared as doubles, so 3 meets 3.0, and a stored float 0.1, which widens to about
// 0.1000000015, meets 0.1. Arrays go element by element to keep that tolerance inside them.
// Objects and other values must be equal exactly.
bool ScenarioRunner::Matches(const json& expected, const json& actual) {
  if (expected.is_number() && actual.is_number())
    return std::fabs(expected.get<double>() - actual.get<double>()) <= 1e-4;
  if (expected.is_array() && actual.is_array()) {
    if (expected.size() != actual.size()) return false;
    for (std::size_t i = 0; i < expected.size(); ++i)
      if (!Matches(expected[i], actual[i])) return false;
    return true;
  }
  return expected == actual;
}

ScenarioResult ScenarioRunner::Run(const ScenarioScript& script, const ScenarioOptions& opt) {
  ScenarioResult result;
  result.script = script.file;

  GameAppOptions ao;
  ao.headless = true;
  // The caller's seed wins over the script's, and with neither it is 1, so runs without a seed
  // share the same one. The device below is chosen in the same order.
  ao.seed = opt.seed.value_or(script.seed.value_or(1));
  ao.fresh = opt.fresh;
  ao.dataDir = opt.dataDir;
  if (ao.dataDir.empty()) {
    // Never the player's own progress: a scenario without a folder gets a new one.
    std::string tmpl = (std::filesystem::temp_directory_path() / "dolldash-sim-XXXXXX").string();
    // mkdtemp writes the new name over the X's in place, so it needs the string's own writable
    // buffer.
    if (char* made = mkdtemp(tmpl.data())) ao.dataDir = made;
  }
  ao.servicesFile = opt.servicesFile;
  const std::optional<std::string> device = opt.device ? opt.device : script.device;
  if (device) {
    std::string err;
    if (!ParseDeviceProfile(*device, ao.device, err)) {
      // Index -1 marks a failure in the setup, before any script step. The early return leaves
      // passed at its default of false.
      result.steps.push_back({-1, "device", 0.0, false, "device '" + *device + "': " + err});
      return result;
    }
  }
  GameApp app(ao);
  // Presets and services go in before Start, so the first scene is built with them already in
  // place.
  for (const StorePreset& p : script.store) {
    switch (p.type) {
      case StorePreset::Type::Int: app.store().SetInt(p.key, p.intValue); break;
      case StorePreset::Type::Float: app.store().SetFloat(p.key, p.floatValue); break;
      case StorePreset::Type::String: app.store().SetString(p.key, p.text); break;
    }
  }
  if (!script.services.is_null()) {
    const std::string err = ApplyServices(app.services(), script.services);
    if (!err.empty()) {
      result.steps.push_back({-1, "services", 0.0, false, err});
      return result;
    }
  }
  if (!app.Start()) {
    result.steps.push_back({-1, "start", 0.0, false, "scene 0 did not build"});
    return result;
  }
  if (script.startScene != 0) {
    app.world().scenes().LoadScene(script.startScene);
    if (opt.frame) opt.frame(app, opt.frameTime);
    else app.Frame(opt.frameTime);
  }

  Session session(script, app, opt, result);
  session.Run();

  result.gameSeconds = app.world().time().time;
  for (const AnalyticsRecord& r : app.services().AnalyticsEvents().Recent(4096))
    result.analytics.push_back({{"name", r.name}, {"body", r.body}, {"time", r.simTime}});
  result.store = StoreToJson(app.store());
  // Passing needs each recorded step and expectation to be ok. Steps that were not reached have no
  // record, so a run ended by the frame hook is judged on what it got through.
  result.passed = true;
  for (const StepRecord& s : result.steps) result.passed = result.passed && s.ok;
  for (const ExpectationRecord& e : result.expectations) result.passed = result.passed && e.ok;
  return result;
}

json ScenarioResult::ToJson() const {
  json out;
  out["script"] = script;
  out["passed"] = passed;
  out["game_seconds"] = gameSeconds;
  out["steps"] = json::array();
  for (const StepRecord& s : steps)
    out["steps"].push_back({{"index", s.index}, {"kind", s.kind}, {"time", s.time}, {"ok", s.ok}, {"message", s.message}});
  out["expectations"] = json::array();
  for (const ExpectationRecord& e : expectations)
    out["expectations"].push_back({{"step", e.step}, {"query", e.query}, {"expected", e.expected},
                                   {"actual", e.actual}, {"ok", e.ok}});
  out["analytics"] = analytics;
  out["store"] = store;
  return out;
}

void ScenarioResult::PrintSummary(std::ostream& out) const {
  out << "scenario " << script << "\n";
  for (const StepRecord& s : steps) {
    out << "  " << (s.ok ? "ok  " : "FAIL") << " step " << s.index << " " << s.kind << " at "
        << s.time << " s";
    if (!s.message.empty()) out << ": " << s.message;
    out << "\n";
  }
  // The actual value may hold stored bytes that are not UTF-8, on which a plain dump would throw,
  // so it is dumped with replacement characters.
  for (const ExpectationRecord& e : expectations)
    out << "  " << (e.ok ? "ok  " : "FAIL") << " step " << e.step << " expect " << e.query << " = "
        << e.expected.dump()
        << (e.ok ? "" : " but was " + e.actual.dump(-1, ' ', false, json::error_handler_t::replace)) << "\n";
  out << "  analytics records: " << analytics.size() << ", stored settings: " << store.size() << "\n";
  out << (passed ? "PASSED" : "FAILED") << " after " << gameSeconds << " s of game time\n";
}

}  // namespace dd::game
