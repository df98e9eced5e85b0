/*
 * Builds a ServicesConfig from JSON, laying the given fields over the defaults. Load finds and
 * reads the file, FromText parses it, and FromJson walks the sections, handing the larger ones to
 * the Read functions. These all work through one Reader, whose methods receive the field to fill
 * with its present value already in it and leave it alone when the key is absent or its value is
 * refused. A mistake therefore costs a warning and one setting rather than the whole
 * configuration. The problems are logged and, if the caller passed a list, also collected there.
 */
#include "engine/services/ServicesConfig.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace dd {

namespace {

using nlohmann::json;

// Reads fields of services.json, each with a default, collecting one readable problem per bad
// field. Paths name fields the way the documentation does: "primary.formats.rewarded.fill".
class Reader {
 public:
  // Keeps only a view of the source name, which must outlive the reader. The problem list may be
  // null; warnings then go to the log alone. A silent reader applies values in the same way but
  // reports nothing.
  Reader(std::string_view source, std::vector<std::string>* problems, bool silent = false)
      : source_(source), problems_(problems), silent_(silent) {}

  void Problem(const std::string& text) {
    if (silent_) return;
    const std::string line = fmt::format("{}: {}", source_, text);
    LogWarn("{}", line);
    if (problems_) problems_->push_back(line);
  }

  // A top-level field has an empty path and is named by its key alone, "seed"; a nested one
  // becomes "primary.country".
  static std::string Join(std::string_view path, std::string_view key) {
    return path.empty() ? std::string(key) : fmt::format("{}.{}", path, key);
  }

  // Warns about keys the format does not have: most often a misspelt setting.
  void Keys(const json& obj, std::string_view path, std::initializer_list<std::string_view> known) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool found = false;
      // The names are compared exactly, so a different letter case counts as unknown. An unknown
      // key does not stop the known ones from being read.
      for (auto k : known) found = found || it.key() == k;
      if (!found) Problem(fmt::format("unknown field '{}' is ignored", Join(path, it.key())));
    }
  }

  // The object at `key`, or null when absent (quietly) or not an object (with a warning).
  const json* Object(const json& obj, std::string_view key, std::string_view path) {
    auto it = obj.find(key);
    if (it == obj.end()) return nullptr;
    if (!it->is_object()) {
      Problem(fmt::format("'{}' must be an object; using the defaults", Join(path, key)));
      return nullptr;
    }
    return &*it;
  }

  // Both bounds are allowed values. A number outside them is refused, not clamped: a fill of 1.5
  // leaves the earlier fill in place.
  void Number(const json& obj, std::string_view key, std::string_view path, double& out,
              double min, double max) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    // The type test must come first, because get<double>() throws on a value that is not a number.
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < min ||
        it->get<double>() > max) {
      Problem(fmt::format("'{}' must be a number {}; using {}", Join(path, key), Range(min, max),
                          out));
      return;
    }
    out = it->get<double>();
  }

  void Integer(const json& obj, std::string_view key, std::string_view path, std::uint64_t& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    // The parser stores whole numbers of 0 or more as unsigned, so -1 and 3.0 are both refused
    // here. Reading the value as 64 bits, not through a double, keeps large seeds exact.
    if (!it->is_number_unsigned()) {
      Problem(fmt::format("'{}' must be a whole number of 0 or more; using {}", Join(path, key),
                          out));
      return;
    }
    out = it->get<std::uint64_t>();
  }

  void Bool(const json& obj, std::string_view key, std::string_view path, bool& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    // Only the JSON words true and false pass; 0, 1 and "true" are refused.
    if (!it->is_boolean()) {
      Problem(fmt::format("'{}' must be true or false; using {}", Join(path, key), out));
      return;
    }
    out = it->get<bool>();
  }

  // An empty text is accepted. Callers that cannot use one check for it afterwards.
  void String(const json& obj, std::string_view key, std::string_view path, std::string& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (!it->is_string()) {
      Problem(fmt::format("'{}' must be a text; using \"{}\"", Join(path, key), out));
      return;
    }
    out = it->get<std::string>();
  }

  // A text from a fixed list, turned into its value by `parse`.
  template <class T, class Parse>
  void Choice(const json& obj, std::string_view key, std::string_view path, T& out,
              std::string_view choices, std::string_view current, Parse parse) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    // Stays empty both for a value that is not a text and for a text that parse does not know, so
    // one message serves both cases.
    std::optional<T> value;
    if (it->is_string()) value = parse(it->get<std::string>());
    if (!value) {
      Problem(fmt::format("'{}' must be one of {}; using \"{}\"", Join(path, key), choices,
                          current));
      return;
    }
    out = *value;
  }

 private:
  // The largest double stands for no upper limit: 0 with that maximum reads "of 0 or more", while
  // 0 and 1 read "from 0 to 1".
  static std::string Range(double min, double max) {
    if (max == std::numeric_limits<double>::max()) return fmt::format("of {} or more", min);
    return fmt::format("from {} to {}", min, max);
  }

  std::string_view source_;
  std::vector<std::string>* problems_;
  bool silent_;
};

// The upper bound for fields that have none. Range compares with this exact value to word its
// message.
constexpr double kBig = std::numeric_limits<double>::max();

// Changes only the fields present in obj, so it can be run twice on the same b: first with the
// shared "all" settings, then with the format's own.
void ReadFormat(Reader& r, const json& obj, const std::string& path, AdBehaviour& b) {
  r.Keys(obj, path,
         {"fill", "latency", "load_fail", "display_fail", "early_close", "revenue"});
  r.Number(obj, "fill", path, b.fill, 0.0, 1.0);
  // 2 sets both ends to 2, and [1, 3] sets them to 1 and 3. [3, 1], a negative number or a list of
  // another length is refused, and both ends stay as they were, so the minimum is never taken
  // without its maximum.
  if (auto it = obj.find("latency"); it != obj.end()) {
    // One number for a fixed latency, or [min, max].
    const bool pair = it->is_array() && it->size() == 2 && (*it)[0].is_number() &&
                      (*it)[1].is_number() && (*it)[0].get<double>() >= 0.0 &&
                      (*it)[1].get<double>() >= (*it)[0].get<double>();
    const bool single = it->is_number() && it->get<double>() >= 0.0;
    if (pair) {
      b.latencyMin = (*it)[0].get<double>();
      b.latencyMax = (*it)[1].get<double>();
    } else if (single) {
      b.latencyMin = b.latencyMax = it->get<double>();
    } else {
      r.Problem(fmt::format("'{}.latency' must be seconds of 0 or more, or [min, max] with min "
                            "<= max; using [{}, {}]",
                            path, b.latencyMin, b.latencyMax));
    }
  }
  r.Number(obj, "load_fail", path, b.loadFailRate, 0.0, 1.0);
  r.Number(obj, "display_fail", path, b.displayFailRate, 0.0, 1.0);
  r.Number(obj, "early_close", path, b.earlyCloseRate, 0.0, 1.0);
  r.Number(obj, "revenue", path, b.revenue, 0.0, kBig);
}

// With "all" giving fill 0 and "rewarded" giving fill 1, rewarded ends at 1 and the other formats
// at 0.
void ReadFormats(Reader& r, const json& parent, const std::string& path,
                 std::array<AdBehaviour, kAdKindCount>& formats) {
  const json* obj = r.Object(parent, "formats", path);
  if (!obj) return;
  const std::string fpath = path + ".formats";
  r.Keys(*obj, fpath, {"all", "banner", "mrec", "interstitial", "rewarded", "app_open"});
  // "all" first, so that a format's own fields win over it. It is laid over each format's
  // own defaults (revenues differ), and its problems are reported once, not five times.
  if (const json* all = r.Object(*obj, "all", fpath)) {
    Reader quiet("", nullptr, true);
    bool first = true;
    for (AdKind k : kAllAdKinds) {
      // The first kind is read with the reporting reader, so a message about "all" quotes that
      // kind's value as the one in use.
      ReadFormat(first ? r : quiet, *all, fpath + ".all", formats[Index(k)]);
      first = false;
    }
  }
  for (AdKind k : kAllAdKinds) {
    // ToString gives the key to look up, so its texts must agree with the names in the Keys list
    // above, or a valid section would be warned about and not read.
    if (const json* f = r.Object(*obj, ToString(k), fpath)) {
      ReadFormat(r, *f, fpath + "." + std::string(ToString(k)), formats[Index(k)]);
    }
  }
}

void ReadConsent(Reader& r, const json& obj, const std::string& path, ConsentConfig& c) {
  r.Keys(obj, path, {"geography", "purposes", "form_purposes", "form_seconds", "form_error"});
  r.Choice(obj, "geography", path, c.geography,
           "\"consent_required\", \"not_required\", \"unknown\"", ToString(c.geography),
           [](const std::string& s) -> std::optional<ConsentGeography> {
             if (s == "consent_required") return ConsentGeography::ConsentRequired;
             if (s == "not_required") return ConsentGeography::NotRequired;
             if (s == "unknown") return ConsentGeography::Unknown;
             return std::nullopt;
           });
  auto purposes = [&](std::string_view key, std::string& out) {
    // Starts as the present value, so an absent or refused key leaves text equal to out and the
    // check below is skipped.
    std::string text = out;
    r.String(obj, key, path, text);
    if (text == out) return;
    // An empty text is accepted for "form_purposes" alone; for "purposes" it is a problem like any
    // other wrong length.
    if (!IsValidPurposeText(text) && !(key == "form_purposes" && text.empty())) {
      r.Problem(fmt::format("'{}.{}' must be eleven characters of 0 or 1, purpose 1 first; "
                            "using \"{}\"",
                            path, key, out));
      return;
    }
    out = text;
  };
  purposes("purposes", c.purposes);
  purposes("form_purposes", c.formPurposes);
  r.Number(obj, "form_seconds", path, c.formSeconds, 0.0, kBig);
  // Three cases are told apart: without the key the present setting stays, null clears it, and an
  // object sets an error.
  if (auto it = obj.find("form_error"); it != obj.end()) {
    if (it->is_null()) {
      c.formError.reset();
    } else if (it->is_object()) {
      const std::string epath = path + ".form_error";
      r.Keys(*it, epath, {"code", "message", "cmp_message"});
      // Values for the parts the object leaves out, so an empty object {} already sets an error
      // with code 1.
      ConsentFlowError e{1, "The consent form could not be shown (simulated).", "cmp error"};
      // Number works on doubles, so the code takes a detour through one. The limits of 1e9 either
      // way keep the cast within a 32-bit int; a fraction is cut off, 2.7 becoming 2.
      double code = e.code;
      r.Number(*it, "code", epath, code, -1e9, 1e9);
      e.code = static_cast<int>(code);
      r.String(*it, "message", epath, e.message);
      r.String(*it, "cmp_message", epath, e.cmpMessage);
      c.formError = e;
    } else {
      r.Problem(fmt::format("'{}.form_error' must be an object or null; the form succeeds", path));
    }
  }
}

void ReadPrimary(Reader& r, const json& obj, MediationConfig& c) {
  const std::string path = "primary";
  r.Keys(obj, path,
         {"init_seconds", "tablet", "country", "networks", "refresh_seconds", "formats", "consent"});
  r.Number(obj, "init_seconds", path, c.initSeconds, 0.0, kBig);
  r.Bool(obj, "tablet", path, c.tablet);
  r.String(obj, "country", path, c.countryCode);
  if (auto it = obj.find("networks"); it != obj.end()) {
    // All or nothing: an empty list or a single entry that is empty or not a text refuses the
    // whole list. Once ok is false the loop no longer looks at the entries' contents.
    bool ok = it->is_array() && !it->empty();
    for (const auto& n : *it) ok = ok && n.is_string() && !n.get<std::string>().empty();
    if (ok) {
      c.networks = it->get<std::vector<std::string>>();
    } else {
      r.Problem("'primary.networks' must be a list of one or more names; using the defaults");
    }
  }
  // Below 1 is refused and the default stays, unlike the secondary network's banner refresh, where
  // such a value is raised to 1.
  r.Number(obj, "refresh_seconds", path, c.defaultRefreshSeconds, 1.0, kBig);
  ReadFormats(r, obj, path, c.formats);
  if (const json* consent = r.Object(obj, "consent", path)) {
    ReadConsent(r, *consent, path + ".consent", c.consent);
  }
}

void ReadSecondary(Reader& r, const json& obj, AdNetworkConfig& c) {
  const std::string path = "secondary";
  r.Keys(obj, path,
         {"init_seconds", "banner_refresh_seconds", "currency", "collapsible_fill",
          "collapsible_auto_close_seconds", "formats"});
  r.Number(obj, "init_seconds", path, c.initSeconds, 0.0, kBig);
  r.Number(obj, "banner_refresh_seconds", path, c.bannerRefreshSeconds, 0.0, kBig);
  // 0 is let through unchanged, while 0.5 is raised to 1.
  if (c.bannerRefreshSeconds > 0.0 && c.bannerRefreshSeconds < 1.0) {
    r.Problem("'secondary.banner_refresh_seconds' below 1 would reload without pause; using 1");
    c.bannerRefreshSeconds = 1.0;
  }
  r.String(obj, "currency", path, c.currency);
  r.Bool(obj, "collapsible_fill", path, c.collapsibleFill);
  r.Number(obj, "collapsible_auto_close_seconds", path, c.collapsibleAutoCloseSeconds, 0.0, kBig);
  ReadFormats(r, obj, path, c.formats);
}

void ReadSchedule(Reader& r, const json& obj, ConnectivityConfig& c) {
  auto it = obj.find("schedule");
  if (it == obj.end()) return;
  bool ok = it->is_array();
  // Filled apart from the configuration and moved in only when every entry passed, so one bad
  // entry cannot leave half a schedule behind.
  std::vector<std::pair<double, bool>> schedule;
  if (ok) {
    for (const auto& entry : *it) {
      // The size is checked before the entries are indexed. An entry such as [5, false] passes;
      // [5], [-1, true] and [5, 0] do not. The times are not compared with each other, so the list
      // keeps the order it was written in.
      if (!entry.is_array() || entry.size() != 2 || !entry[0].is_number() ||
          entry[0].get<double>() < 0.0 || !entry[1].is_boolean()) {
        ok = false;
        break;
      }
      schedule.emplace_back(entry[0].get<double>(), entry[1].get<bool>());
    }
  }
  if (!ok) {
    r.Problem("'connectivity.schedule' must be a list of [seconds, true/false]; no schedule");
    return;
  }
  c.schedule = std::move(schedule);
}

}  // namespace

// Every section is optional, and a bad one does not keep the others from being read. Only a root
// that is not an object gives up at once, with the defaults.
ServicesConfig ServicesConfig::FromJson(const json& root, std::string_view source,
                                        std::vector<std::string>* problems) {
  ServicesConfig c;
  Reader r(source, problems);
  if (!root.is_object()) {
    r.Problem("the settings must be a JSON object; using the default settings");
    return c;
  }
  r.Keys(root, "",
         {"seed", "clock", "latency_scale", "display_seconds", "presenter", "write_logs",
          "primary", "secondary", "analytics_platform", "remote_config", "review", "connectivity",
          "browser"});
  r.Integer(root, "seed", "", c.seed);
  // The value named in the message is the literal "real", not taken from c.clock, so it has to be
  // changed together with that default. The same holds for "headless" and for the browser's
  // "auto".
  r.Choice(root, "clock", "", c.clock, "\"real\", \"manual\"", "real",
           [](const std::string& s) -> std::optional<SimClock::Mode> {
             if (s == "real") return SimClock::Mode::Real;
             if (s == "manual") return SimClock::Mode::Manual;
             return std::nullopt;
           });
  r.Number(root, "latency_scale", "", c.latencyScale, 0.0, kBig);
  r.Number(root, "display_seconds", "", c.displaySeconds, 0.0, kBig);
  r.Choice(root, "presenter", "", c.presenter, "\"headless\", \"external\"", "headless",
           [](const std::string& s) -> std::optional<AdPresenter::Mode> {
             if (s == "headless") return AdPresenter::Mode::Headless;
             if (s == "external") return AdPresenter::Mode::External;
             return std::nullopt;
           });
  r.Bool(root, "write_logs", "", c.writeLogs);

  if (const json* o = r.Object(root, "primary", "")) ReadPrimary(r, *o, c.primary);
  if (const json* o = r.Object(root, "secondary", "")) ReadSecondary(r, *o, c.secondary);
  if (const json* o = r.Object(root, "analytics_platform", "")) {
    r.Keys(*o, "analytics_platform", {"available", "check_seconds"});
    r.Bool(*o, "available", "analytics_platform", c.analyticsPlatform.available);
    r.Number(*o, "check_seconds", "analytics_platform", c.analyticsPlatform.checkSeconds, 0.0,
             kBig);
  }
  if (const json* o = r.Object(root, "remote_config", "")) {
    r.Keys(*o, "remote_config", {"file", "latency_seconds", "fail"});
    // Goes through a string because Reader::String fills one; it starts as the default path, which
    // an absent key therefore keeps.
    std::string file = c.remoteConfig.file.string();
    r.String(*o, "file", "remote_config", file);
    // String accepts "", so the empty name is caught here and replaced.
    if (file.empty()) {
      r.Problem("'remote_config.file' is empty; using \"remote_config.json\"");
      file = "remote_config.json";
    }
    c.remoteConfig.file = file;
    r.Number(*o, "latency_seconds", "remote_config", c.remoteConfig.latencySeconds, 0.0, kBig);
    r.Bool(*o, "fail", "remote_config", c.remoteConfig.fail);
  }
  if (const json* o = r.Object(root, "review", "")) {
    r.Keys(*o, "review", {"request_error", "launch_error", "latency_seconds"});
    // Only the text shown in the message. ParseReviewError decides what is accepted, so the two
    // must be kept in step.
    constexpr std::string_view kErrors =
        "\"NoError\", \"StoreNotFound\", \"NetworkError\", \"InvalidRequest\", \"InternalError\"";
    r.Choice(*o, "request_error", "review", c.review.requestError, kErrors,
             ToString(c.review.requestError), ParseReviewError);
    r.Choice(*o, "launch_error", "review", c.review.launchError, kErrors,
             ToString(c.review.launchError), ParseReviewError);
    r.Number(*o, "latency_seconds", "review", c.review.latencySeconds, 0.0, kBig);
  }
  if (const json* o = r.Object(root, "connectivity", "")) {
    r.Keys(*o, "connectivity", {"online", "schedule"});
    r.Bool(*o, "online", "connectivity", c.connectivity.online);
    ReadSchedule(r, *o, c.connectivity);
  }
  if (const json* o = r.Object(root, "browser", "")) {
    r.Keys(*o, "browser", {"launch", "command"});
    r.Choice(*o, "launch", "browser", c.browser.launch, "\"auto\", \"never\", \"always\"", "auto",
             [](const std::string& s) -> std::optional<BrowserLaunch> {
               if (s == "auto") return BrowserLaunch::Auto;
               if (s == "never") return BrowserLaunch::Never;
               if (s == "always") return BrowserLaunch::Always;
               return std::nullopt;
             });
    r.String(*o, "command", "browser", c.browser.command);
    // Checked after reading, as for the remote configuration file, since an empty text passes
    // String.
    if (c.browser.command.empty()) {
      r.Problem("'browser.command' is empty; using \"xdg-open\"");
      c.browser.command = "xdg-open";
    }
  }
  return c;
}

// Text that does not parse gives the defaults as a whole, with the parser's own message in the
// problem; no part of it is used.
ServicesConfig ServicesConfig::FromText(std::string_view text, std::string_view source,
                                        std::vector<std::string>* problems) {
  try {
    return FromJson(json::parse(text), source, problems);
  } catch (const json::parse_error& e) {
    // A reader made just for this message, so that it is prefixed, logged and collected like the
    // field problems.
    Reader(source, problems)
        .Problem(fmt::format("not valid JSON ({}); using the default settings", e.what()));
    return ServicesConfig{};
  }
}

// A file named by the caller takes the place of the one in the data folder; the two are never
// combined.
ServicesConfig ServicesConfig::Load(const std::filesystem::path& dataDir,
                                    const std::optional<std::filesystem::path>& file,
                                    std::vector<std::string>* problems) {
  const std::filesystem::path path = file ? *file : dataDir / kServicesFileName;
  std::error_code ec;
  // With the error code, a path that cannot be examined counts as missing instead of throwing. A
  // missing default file is normal and stays quiet, but one the caller named is reported.
  if (!std::filesystem::exists(path, ec)) {
    if (file) {
      Reader(path.string(), problems)
          .Problem("the services settings file does not exist; using the default settings");
    }
    return ServicesConfig{};
  }
  std::ifstream in(path);
  if (!in) {
    Reader(path.string(), problems).Problem("cannot be read; using the default settings");
    return ServicesConfig{};
  }
  std::stringstream text;
  text << in.rdbuf();
  // The path serves as the source name, so each field problem begins with the file it came from.
  return FromText(text.str(), path.string(), problems);
}

}  // namespace dd
