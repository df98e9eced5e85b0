/*
 * Builds animation clips and animator controllers from JSON and keeps what is usable: a bad key,
 * track, state or transition is reported with its place and then skipped or given a default. The
 * result is null only when the text does not parse or the top value is no object. A Source is
 * handed down through the helpers and carries the file name, the place prefix and the reporter. A
 * controller is read as parameters, then states with their clips, then transitions, since later
 * stages look up names that earlier ones declared. Inline clips and clip files go through the same
 * ReadClipFrom.
 */
#include "engine/animation/AnimationReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace dd {

namespace {

using json = nlohmann::ordered_json;

// Reserved: as a transition's "from" it maps to kAnyState, so ReadStates refuses a state of this
// name and the two cannot be confused.
constexpr std::string_view kAnyStateName = "AnyState";

// The file being read and where its problems go: the reporter of a content load or validation,
// else the log. `prefix` places an inline clip inside its controller ("states[3].clip.").
struct Source {
  // A view, not a copy: the text behind it must outlive this Source and the ones ClipCache makes
  // from it.
  std::string_view file;
  // A null pointer and a pointer to an empty function both send the problems to the log.
  const AnimationReader::Reporter* report = nullptr;
  std::string prefix;

  // Reports as BadValue; the other kinds go through WarnOf directly.
  template <class... A>
  void Warn(const std::string& where, fmt::format_string<A...> f, A&&... args) const {
    WarnOf(AnimationReader::Problem::BadValue, where, f, std::forward<A>(args)...);
  }
  // Puts the prefix before the place, so a problem inside an inline clip reads
  // "states[3].clip.tracks[0]" rather than "tracks[0]". If both are empty, the log line names only
  // the file.
  template <class... A>
  void WarnOf(AnimationReader::Problem kind, const std::string& where, fmt::format_string<A...> f,
              A&&... args) const {
    const std::string message = fmt::format(f, std::forward<A>(args)...);
    const std::string at = prefix + where;
    if (report && *report)
      (*report)(kind, at, message);
    else if (at.empty())
      LogWarn("{}: {}", file, message);
    else
      LogWarn("{}: {}: {}", file, at, message);
  }
};

// Declared ahead of its definition because ClipCache::Resolve needs it for inline clips.
std::shared_ptr<AnimationClip> ReadClipFrom(const json& j, const Source& source);

// "tracks[2]" + "bone" -> "tracks[2].bone"; at the top of a file just "bone".
std::string Member(const std::string& where, const char* key) {
  return where.empty() ? std::string(key) : where + "." + key;
}

// Integers and fractions both count as numbers. A value that comes out infinite as a float is
// refused, and by then `out` has been overwritten, so callers must not use it after a false.
bool AsNumber(const json& j, float& out) {
  if (!j.is_number()) return false;
  out = j.get<float>();
  return std::isfinite(out);
}

// A number member, or `fallback` when absent; a present but unusable value is warned about.
float NumberOr(const json& obj, const char* key, float fallback, const Source& source,
               const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  float v = fallback;
  if (!AsNumber(*it, v)) {
    source.Warn(Member(where, key), "is not a number; using {}", fallback);
    return fallback;
  }
  return v;
}

// Only JSON true and false count: 1, 0 or "true" in quotes are warned about and give the fallback.
bool BoolOr(const json& obj, const char* key, bool fallback, const Source& source,
            const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (!it->is_boolean()) {
    source.Warn(Member(where, key), "is not true or false; using {}", fallback);
    return fallback;
  }
  return it->get<bool>();
}

// Absent, not text and empty all come back as an empty string, so callers treat empty as missing.
std::string StringOr(const json& obj, const char* key, const Source& source,
                     const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return {};
  if (!it->is_string()) {
    source.Warn(Member(where, key), "is not text; ignored");
    return {};
  }
  return it->get<std::string>();
}

// Keys the format does not know are usually typos ("loops", "exittime"): say so.
void WarnUnknownKeys(const json& obj, std::initializer_list<std::string_view> known,
                     const Source& source, const std::string& where) {
  for (const auto& [key, value] : obj.items()) {
    if (key == "//") continue;  // comments
    if (std::find(known.begin(), known.end(), key) == known.end())
      source.WarnOf(AnimationReader::Problem::UnknownKey, where, "unknown key '{}'; ignored", key);
  }
}

// ---- curves ------------------------------------------------------------------------------

enum class Interpolation { Smooth, Linear, Step };

// One key of one axis as written in the file. `in` and `out` count only when hasTangents is set;
// otherwise MakeCurve works the tangents out from the neighbouring keys.
struct RawKey {
  float time = 0, value = 0, in = 0, out = 0;
  bool hasTangents = false;
};

// Tangents for keys that have none: Catmull-Rom for smooth keys (flat at the ends of a one-shot,
// wrapped on a loop whose ends meet, so the cycle has no kink), segment slopes for linear keys.
AnimationCurve MakeCurve(std::vector<RawKey> keys, Interpolation interp, bool loop,
                         float duration) {
  // The file may list keys in any order, but the slopes below need neighbours in time order. Keys
  // at the same time keep their file order.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const RawKey& a, const RawKey& b) { return a.time < b.time; });
  const std::size_t n = keys.size();
  // Two keys at the same time give slope 0 instead of a division by zero.
  auto slope = [&](std::size_t a, std::size_t b) {
    const float dt = keys[b].time - keys[a].time;
    return dt > 0 ? (keys[b].value - keys[a].value) / dt : 0.0f;
  };
  // The ends meet only if the first key sits at 0, the last at the duration, and both hold the
  // same value, each within 1e-4. The test of n comes first so that front() and back() are never
  // called on an empty list. Two matching keys need no wrapping, as their wrapped slope would be 0
  // anyway.
  const bool wraps = loop && n >= 3 && std::fabs(keys.front().time) < 1e-4f &&
                     std::fabs(keys.back().time - duration) < 1e-4f &&
                     std::fabs(keys.front().value - keys.back().value) < 1e-4f;
  std::vector<Keyframe> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    RawKey& k = keys[i];
    out[i].time = k.time;
    out[i].value = k.value;
    // Tangents given in the file win over the interpolation mode, key by key, so one curve can mix
    // given and computed ones.
    if (k.hasTangents) {
      out[i].inTangent = k.in;
      out[i].outTangent = k.out;
      continue;
    }
    if (interp == Interpolation::Step) {
      // A stepped key is marked by an infinite out tangent: the value holds until the next key and
      // then jumps.
      out[i].inTangent = 0;
      out[i].outTangent = kInfinity;
    } else if (interp == Interpolation::Linear) {
      // The first key has no segment before it and borrows the slope of the first one; the last
      // key reuses its incoming slope on the way out. A lone key gets 0 on both sides.
      const float in = i > 0 ? slope(i - 1, i) : (n > 1 ? slope(0, 1) : 0.0f);
      const float outS = i + 1 < n ? slope(i, i + 1) : in;
      out[i].inTangent = in;
      out[i].outTangent = outS;
    } else {
      float m = 0;
      // An inner key takes the slope between its two neighbours, not its own value: with (0 s, 0),
      // (0.5 s, 10) and (1 s, 4) the middle tangent is (4 - 0) / 1 = 4.
      if (i > 0 && i + 1 < n) {
        const float dt = keys[i + 1].time - keys[i - 1].time;
        m = dt > 0 ? (keys[i + 1].value - keys[i - 1].value) / dt : 0.0f;
      } else if (wraps) {
        // The first and last key are one moment of the cycle, so both get the slope from the last
        // but one key across the seam to the second. With (0, 0), (0.25, 1), (0.75, -1), (1, 0)
        // that is (1 - -1) / (0.25 + 0.25) = 4 at both ends.
        const float dt = (keys[1].time - keys[0].time) + (keys[n - 1].time - keys[n - 2].time);
        m = dt > 0 ? (keys[1].value - keys[n - 2].value) / dt : 0.0f;
      }
      out[i].inTangent = m;
      out[i].outTangent = m;
    }
  }
  return AnimationCurve(std::move(out));
}

// One mode holds for the whole track, on all three axes. `out` is set on every path, to smooth
// when the member is absent, not text or an unknown word.
bool ReadInterpolation(const json& track, Interpolation& out, const Source& source,
                       const std::string& where) {
  const std::string s = StringOr(track, "interpolation", source, where);
  if (s.empty() || s == "smooth")
    out = Interpolation::Smooth;
  else if (s == "linear")
    out = Interpolation::Linear;
  else if (s == "step")
    out = Interpolation::Step;
  else {
    source.Warn(where + ".interpolation", "'{}' is not smooth, linear or step; using smooth", s);
    out = Interpolation::Smooth;
  }
  return true;
}

// Only warns: the key stays in the curve and still shapes its neighbours' tangents. The slack of
// 1e-4 s lets through an end key that rounding has put just past the duration.
void WarnKeyTime(float t, const AnimationClip& clip, const Source& source,
                 const std::string& where) {
  if (t < 0.0f || t > clip.duration + 1e-4f)
    source.Warn(where, "has a key at {} s, outside the clip's 0..{} s; the pose holds there", t,
                clip.duration);
}

// [[t, x, y, z], ...] into three curves.
void ReadVectorKeys(const json& keys, Interpolation interp, const AnimationClip& clip,
                    AnimationTrack& track, const Source& source, const std::string& where) {
  // Each file key is split into one key per axis at the same time: [0.5, 10, 0, -5] becomes (0.5,
  // 10) on x, (0.5, 0) on y and (0.5, -5) on z.
  std::array<std::vector<RawKey>, 3> axes;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const json& k = keys[i];
    std::array<float, 4> v{};
    bool ok = k.is_array() && k.size() == 4;
    for (std::size_t c = 0; ok && c < 4; ++c) ok = AsNumber(k[c], v[c]);
    // One bad number drops the key on all three axes, so x, y and z keep the same key times.
    if (!ok) {
      source.Warn(where + "[" + std::to_string(i) + "]", "is not [time, x, y, z]; key skipped");
      continue;
    }
    WarnKeyTime(v[0], clip, source, where);
    for (int a = 0; a < 3; ++a)
      axes[static_cast<std::size_t>(a)].push_back(
          {v[0], v[static_cast<std::size_t>(a) + 1], 0, 0, false});
  }
  // clip.loop and clip.duration must be final here, because MakeCurve decides with them whether
  // the ends wrap.
  track.x = MakeCurve(std::move(axes[0]), interp, clip.loop, clip.duration);
  track.y = MakeCurve(std::move(axes[1]), interp, clip.loop, clip.duration);
  track.z = MakeCurve(std::move(axes[2]), interp, clip.loop, clip.duration);
}

// {"x": [[t, v] or [t, v, in, out], ...], "y": ..., "z": ...}
void ReadAxisCurves(const json& axes, Interpolation interp, const AnimationClip& clip,
                    AnimationTrack& track, const Source& source, const std::string& where) {
  for (const auto& [name, keys] : axes.items()) {
    // Here each axis has key times of its own, and an axis the object does not name keeps its
    // empty curve.
    AnimationCurve* curve = name == "x"   ? &track.x
                            : name == "y" ? &track.y
                            : name == "z" ? &track.z
                                          : nullptr;
    if (!curve) {
      source.Warn(where, "has an axis '{}'; only x, y and z exist", name);
      continue;
    }
    const std::string axisWhere = where + "." + name;
    if (!keys.is_array()) {
      source.Warn(axisWhere, "is not a list of keys; axis left at 0");
      continue;
    }
    std::vector<RawKey> raw;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const json& k = keys[i];
      std::array<float, 4> v{};
      // Three numbers would give an in tangent without an out tangent, so only two or four are
      // taken. With two, as in [0.5, 10], v[2] and v[3] stay 0 and hasTangents is false, which
      // makes MakeCurve compute the tangents.
      const bool shape = k.is_array() && (k.size() == 2 || k.size() == 4);
      bool ok = shape;
      for (std::size_t c = 0; ok && c < k.size(); ++c) ok = AsNumber(k[c], v[c]);
      if (!ok) {
        source.Warn(axisWhere + "[" + std::to_string(i) + "]",
                    "is not [time, value] or [time, value, in, out]; key skipped");
        continue;
      }
      WarnKeyTime(v[0], clip, source, axisWhere);
      raw.push_back({v[0], v[1], v[2], v[3], k.size() == 4});
    }
    *curve = MakeCurve(std::move(raw), interp, clip.loop, clip.duration);
  }
}

// The track is built on the side and appended in the last step, so one that is skipped halfway
// leaves the clip as it was.
void ReadTrack(const json& j, AnimationClip& clip, const Source& source, const std::string& where) {
  if (!j.is_object()) {
    source.Warn(where, "is not an object; track skipped");
    return;
  }
  WarnUnknownKeys(j, {"bone", "rotation", "position", "scale", "interpolation"}, source, where);
  AnimationTrack track;
  auto bone = j.find("bone");
  if (bone == j.end() || !bone->is_string()) {
    source.Warn(where, "names no bone; track skipped");
    return;
  }
  track.bone = bone->get<std::string>();
  const bool hasRot = j.contains("rotation"), hasPos = j.contains("position");
  // Equal flags mean both members or neither, and either way there is no single property to
  // animate.
  if (hasRot == hasPos) {
    source.Warn(where, "needs exactly one of rotation or position; track skipped");
    return;
  }
  // "scale" is listed among the known keys above so that it gets this message instead of the one
  // for unknown keys. The rest of the track is still read.
  if (j.contains("scale"))
    source.Warn(where, "clips never animate scale (the gates own it); ignored");
  track.property = hasRot ? AnimatedProperty::RotationEuler : AnimatedProperty::PositionOffset;
  // Indexing a const JSON object requires the key to exist, which the check of hasRot and hasPos
  // has settled.
  const json& keys = hasRot ? j["rotation"] : j["position"];
  const std::string keysWhere = where + (hasRot ? ".rotation" : ".position");
  Interpolation interp = Interpolation::Smooth;
  ReadInterpolation(j, interp, source, where);
  if (keys.is_array())
    ReadVectorKeys(keys, interp, clip, track, source, keysWhere);
  else if (keys.is_object())
    ReadAxisCurves(keys, interp, clip, track, source, keysWhere);
  else {
    source.Warn(keysWhere, "is neither keys nor axis curves; track skipped");
    return;
  }
  // The first track for a bone and property wins. A bone may still have two tracks, one for its
  // rotation and one for its offset.
  for (const AnimationTrack& t : clip.tracks)
    if (t.bone == track.bone && t.property == track.property) {
      source.Warn(where, "animates '{}' a second time; track skipped", track.bone);
      return;
    }
  clip.tracks.push_back(std::move(track));
}

void ReadEvent(const json& j, AnimationClip& clip, const Source& source, const std::string& where) {
  if (!j.is_object()) {
    source.Warn(where, "is not an object; event skipped");
    return;
  }
  WarnUnknownKeys(j, {"time", "function"}, source, where);
  AnimationEvent e;
  e.function = StringOr(j, "function", source, where);
  if (e.function.empty()) {
    source.Warn(where, "names no function; event skipped");
    return;
  }
  e.time = NumberOr(j, "time", 0.0f, source, where);
  // An event outside the cycle is moved to the nearer end rather than dropped: in a clip of 1 s,
  // 1.2 becomes 1 and -0.5 becomes 0. The range is valid because ReadClipFrom has made the
  // duration positive before it reads events.
  if (e.time < 0.0f || e.time > clip.duration) {
    const float clamped = Clamp(e.time, 0.0f, clip.duration);
    source.Warn(where, "at {} s lies outside the clip's 0..{} s; moved to {} s", e.time,
                clip.duration, clamped);
    e.time = clamped;
  }
  clip.events.push_back(std::move(e));
}

// ---- controllers -------------------------------------------------------------------------

bool ReadParameterType(const std::string& s, AnimatorParameterType& out) {
  // The words must match exactly, in lower case. Any other leaves `out` as it was and returns
  // false, which makes ReadParameters skip the entry.
  if (s == "trigger")
    out = AnimatorParameterType::Trigger;
  else if (s == "bool")
    out = AnimatorParameterType::Bool;
  else if (s == "float")
    out = AnimatorParameterType::Float;
  else if (s == "int")
    out = AnimatorParameterType::Int;
  else
    return false;
  return true;
}

// Gives the same words that ReadParameterType accepts, so warnings speak in the file's own terms.
const char* TypeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Trigger:
      return "trigger";
    case AnimatorParameterType::Bool:
      return "bool";
    case AnimatorParameterType::Float:
      return "float";
    case AnimatorParameterType::Int:
      return "int";
  }
  return "?";
}

void ReadParameters(const json& list, AnimatorController& c, const Source& source) {
  if (!list.is_array()) {
    // ReadController passes null when the member is absent. Having no parameters is normal, so
    // only a value of some other kind is reported.
    if (!list.is_null()) source.Warn("", "parameters is not a list; the controller has none");
    return;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    const json& p = list[i];
    const std::string where = "parameters[" + std::to_string(i) + "]";
    if (!p.is_object()) {
      source.Warn(where, "is not an object; skipped");
      continue;
    }
    WarnUnknownKeys(p, {"name", "type", "default"}, source, where);
    const std::string name = StringOr(p, "name", source, where);
    AnimatorParameterType type{};
    if (name.empty() || !ReadParameterType(StringOr(p, "type", source, where), type)) {
      source.Warn(where, "needs a name and a type of trigger, bool, float or int; skipped");
      continue;
    }
    // FindParameter answers an unknown name with a negative index, so 0 or more means the name is
    // taken and the first declaration stays.
    if (c.FindParameter(name) >= 0) {
      source.Warn(where, "declares '{}' a second time; skipped", name);
      continue;
    }
    AnimatorParameter& param = c.parameters[static_cast<std::size_t>(c.AddParameter(name, type))];
    switch (type) {
      case AnimatorParameterType::Bool:
        param.defaultBool = BoolOr(p, "default", false, source, where);
        break;
      case AnimatorParameterType::Float:
        param.defaultFloat = NumberOr(p, "default", 0.0f, source, where);
        break;
      case AnimatorParameterType::Int:
        // Read as a float and cut toward zero, so a default of 2.7 becomes 2.
        param.defaultInt = static_cast<int>(NumberOr(p, "default", 0.0f, source, where));
        break;
      // A trigger has no default; one given in the file is a known key and is passed over.
      case AnimatorParameterType::Trigger:
        break;
    }
  }
}

// Loads each clip path once per controller, so states that name the same file share one clip
// index. It keeps references to the loader and the Source, and so must not outlive the
// ReadController call that provides them.
class ClipCache {
 public:
  ClipCache(const AnimationReader::ClipLoader& load, const Source& source)
      : load_(load), source_(source) {}

  // The controller's clip index for a state's "clip" member; -1 when unusable.
  int Resolve(const json& clip, AnimatorController& c, const std::string& where) {
    // An inline clip is never cached, as it has no path to be found by: each one is added as a
    // clip of its own. The longer prefix makes its problems point into the controller file.
    if (clip.is_object()) {
      auto inlineClip =
          ReadClipFrom(clip, Source{source_.file, source_.report, source_.prefix + where + "."});
      return inlineClip ? c.AddClip(std::move(inlineClip)) : -1;
    }
    if (!clip.is_string()) {
      source_.Warn(where, "is neither a clip path nor a clip; the state holds the rest pose");
      return -1;
    }
    const std::string path = clip.get<std::string>();
    auto it = byPath_.find(path);
    if (it != byPath_.end()) return it->second;
    // An empty loader counts as one that finds nothing, so a controller can be read without one,
    // at the price of a warning for each path.
    std::shared_ptr<const AnimationClip> loaded = load_ ? load_(path) : nullptr;
    int index = -1;
    if (loaded)
      index = c.AddClip(std::move(loaded));
    else
      source_.WarnOf(AnimationReader::Problem::MissingClip, where,
                     "clip '{}' could not be loaded; the state holds the rest pose", path);
    // A failure is remembered as -1 too: a missing clip named by five states is asked for and
    // reported once, and the other four get -1 quietly.
    byPath_.emplace(path, index);
    return index;
  }

 private:
  const AnimationReader::ClipLoader& load_;
  const Source& source_;
  std::map<std::string, int> byPath_;
};

// Needs the parameters to be declared already. A bad parameter does not stop the reading:
// blendParameter keeps its default and the motions are still collected.
void ReadBlend(const json& blend, AnimatorController& c, AnimatorState& state, ClipCache& clips,
               const Source& source, const std::string& where) {
  const std::string param = StringOr(blend, "parameter", source, where);
  const int p = c.FindParameter(param);
  if (p < 0 || c.parameters[static_cast<std::size_t>(p)].type != AnimatorParameterType::Float) {
    source.WarnOf(AnimationReader::Problem::BadReference, where + ".parameter",
                  "'{}' is not a declared float; the state plays its first motion", param);
  } else {
    state.blendParameter = p;
  }
  auto motions = blend.find("motions");
  if (motions == blend.end() || !motions->is_array()) {
    source.Warn(where, "has no motions; the state holds the rest pose");
    return;
  }
  for (std::size_t i = 0; i < motions->size(); ++i) {
    const json& m = (*motions)[i];
    const std::string mWhere = where + ".motions[" + std::to_string(i) + "]";
    if (!m.is_object() || !m.contains("clip")) {
      source.Warn(mWhere, "needs a clip; skipped");
      continue;
    }
    AnimatorMotion motion;
    // An unusable clip gives -1 and the motion is added all the same; ReadStates removes such
    // motions once the blend is read.
    motion.clip = clips.Resolve(m["clip"], c, mWhere + ".clip");
    motion.threshold = NumberOr(m, "threshold", 0.0f, source, mWhere);
    state.motions.push_back(motion);
  }
  // Leaves the thresholds ascending whatever the file's order, so 1, 0, 0.5 becomes 0, 0.5, 1.
  // Motions with equal thresholds keep their file order.
  std::stable_sort(
      state.motions.begin(), state.motions.end(),
      [](const AnimatorMotion& a, const AnimatorMotion& b) { return a.threshold < b.threshold; });
}

void ReadStates(const json& list, AnimatorController& c, ClipCache& clips, const Source& source) {
  if (!list.is_array()) return;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const json& s = list[i];
    const std::string where = "states[" + std::to_string(i) + "]";
    if (!s.is_object()) {
      source.Warn(where, "is not an object; skipped");
      continue;
    }
    WarnUnknownKeys(s, {"name", "clip", "blend", "speed"}, source, where);
    const std::string name = StringOr(s, "name", source, where);
    // A skipped state takes no index, so places in the file and in the controller can differ: if
    // states[1] is skipped, states[2] gets index 1. Warnings use the file's place, and transitions
    // find their states by name.
    if (name.empty() || name == kAnyStateName || c.FindState(name) >= 0) {
      source.Warn(where, "needs a unique name other than {}; skipped", kAnyStateName);
      continue;
    }
    const int index = c.AddState(name);
    // This reference is held while clips are added to the controller below; adding another state
    // in the meantime could leave it dangling.
    AnimatorState& state = c.states[static_cast<std::size_t>(index)];
    state.speed = NumberOr(s, "speed", 1.0f, source, where);
    if (state.speed < 0.0f) {
      source.Warn(where + ".speed", "{} is negative; using 1", state.speed);
      state.speed = 1.0f;
    }
    // "clip" wins when both are present, and "blend" is then not read. With neither, the state
    // simply has no motions.
    if (auto clip = s.find("clip"); clip != s.end()) {
      const int ci = clips.Resolve(*clip, c, where + ".clip");
      if (ci >= 0) state.motions.push_back({ci, 0.0f});
    } else if (auto blend = s.find("blend"); blend != s.end() && blend->is_object()) {
      ReadBlend(*blend, c, state, clips, source, where + ".blend");
    }
    // Clears out the -1 entries that ReadBlend leaves behind. The remaining motions keep their
    // order, so the thresholds stay ascending.
    state.motions.erase(std::remove_if(state.motions.begin(), state.motions.end(),
                                       [](const AnimatorMotion& m) { return m.clip < 0; }),
                        state.motions.end());
  }
}

// Returns whether the condition can be used; after a false, `out` may be half filled and
// ReadTransitions discards it. For example {"float": "speed", "greater": 0.1} gives the index of
// "speed", the mode Greater and the threshold 0.1, provided "speed" is declared as a float.
bool ReadCondition(const json& j, const AnimatorController& c, AnimatorCondition& out,
                   const Source& source, const std::string& where) {
  if (!j.is_object()) {
    source.Warn(where, "is not an object");
    return false;
  }
  struct Form {
    const char* key;
    AnimatorParameterType type;
  };
  static constexpr Form kForms[] = {{"trigger", AnimatorParameterType::Trigger},
                                    {"bool", AnimatorParameterType::Bool},
                                    {"float", AnimatorParameterType::Float},
                                    {"int", AnimatorParameterType::Int}};
  // The first of the four keys that is present, in the order of the table, decides the form; a
  // second one is not looked at.
  for (const Form& form : kForms) {
    auto it = j.find(form.key);
    if (it == j.end()) continue;
    // A name that is not text becomes empty. ReadParameters never declares an empty name, so this
    // ends in the warning below.
    const std::string name = it->is_string() ? it->get<std::string>() : std::string();
    out.parameter = c.FindParameter(name);
    if (out.parameter < 0) {
      source.WarnOf(AnimationReader::Problem::BadReference, where, "parameter '{}' is not declared",
                    name);
      return false;
    }
    const AnimatorParameterType declared =
        c.parameters[static_cast<std::size_t>(out.parameter)].type;
    if (declared != form.type) {
      source.Warn(where, "parameter '{}' is a {}, not a {}", name, TypeName(declared), form.key);
      return false;
    }
    switch (form.type) {
      case AnimatorParameterType::Trigger:
        out.mode = ConditionMode::If;
        return true;
      case AnimatorParameterType::Bool:
        // Without "value" the condition asks for true; "value": false turns it into IfNot.
        out.mode =
            BoolOr(j, "value", true, source, where) ? ConditionMode::If : ConditionMode::IfNot;
        return true;
      case AnimatorParameterType::Float:
      case AnimatorParameterType::Int: {
        struct Cmp {
          const char* key;
          ConditionMode mode;
        };
        static constexpr Cmp kCmps[] = {{"greater", ConditionMode::Greater},
                                        {"less", ConditionMode::Less},
                                        {"equals", ConditionMode::Equals},
                                        {"notEqual", ConditionMode::NotEqual}};
        // Only one comparison is used, the first in the order of the table: given both "greater"
        // and "less", "greater" counts.
        for (const Cmp& cmp : kCmps) {
          if (!j.contains(cmp.key)) continue;
          // A float that changes over time rarely hits a number exactly, so equality is kept for
          // ints.
          if (form.type == AnimatorParameterType::Float &&
              (cmp.mode == ConditionMode::Equals || cmp.mode == ConditionMode::NotEqual)) {
            source.Warn(where, "a float is compared with greater or less only");
            return false;
          }
          out.mode = cmp.mode;
          if (!AsNumber(j[cmp.key], out.threshold)) {
            source.Warn(where + "." + cmp.key, "is not a number");
            return false;
          }
          return true;
        }
        source.Warn(where, "has no comparison (greater, less, equals or notEqual)");
        return false;
      }
    }
  }
  source.Warn(where, "names no trigger, bool, float or int");
  return false;
}

void ReadTransitions(const json& list, AnimatorController& c, const Source& source) {
  if (!list.is_array()) return;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const json& j = list[i];
    const std::string where = "transitions[" + std::to_string(i) + "]";
    if (!j.is_object()) {
      source.Warn(where, "is not an object; dropped");
      continue;
    }
    WarnUnknownKeys(
        j, {"from", "to", "conditions", "exitTime", "blend", "offset", "canTransitionToSelf"},
        source, where);
    AnimatorTransition t;
    const std::string from = StringOr(j, "from", source, where),
                      to = StringOr(j, "to", source, where);
    t.from = from == kAnyStateName ? kAnyState : c.FindState(from);
    t.to = c.FindState(to);
    // AnyState is let through by its name, so this test does not depend on the value of kAnyState.
    // "to" has no such exception: no state can bear that name, so a transition to AnyState is
    // dropped here.
    if ((t.from < 0 && from != kAnyStateName) || t.to < 0) {
      source.WarnOf(AnimationReader::Problem::BadReference, where,
                    "goes from '{}' to '{}', which is not a pair of states; dropped", from, to);
      continue;
    }
    bool ok = true;
    if (auto conds = j.find("conditions"); conds != j.end()) {
      if (!conds->is_array()) {
        source.Warn(where + ".conditions", "is not a list; dropped");
        continue;
      }
      // Stops at the first unusable condition and drops the whole transition. Leaving out just
      // that condition would let the transition fire in cases its author had ruled out.
      for (std::size_t k = 0; ok && k < conds->size(); ++k) {
        AnimatorCondition cond;
        ok = ReadCondition((*conds)[k], c, cond, source,
                           where + ".conditions[" + std::to_string(k) + "]");
        if (ok) t.conditions.push_back(cond);
      }
    }
    if (!ok) {
      source.Warn(where, "dropped");
      continue;
    }
    if (j.contains("exitTime")) {
      t.hasExitTime = true;
      // A negative time becomes 0, and a value that is not a number becomes 1, the end of the
      // first pass. Times above 1 are kept.
      t.exitTime = std::max(0.0f, NumberOr(j, "exitTime", 1.0f, source, where));
    }
    if (!t.hasExitTime && t.conditions.empty()) {
      // Without either it would fire every frame; the nearest sound reading is "when done".
      source.Warn(where, "has neither conditions nor exitTime; it waits for the end of '{}'", from);
      t.hasExitTime = true;
      t.exitTime = 1.0f;
    }
    // Must follow the step above: an AnyState transition with neither member is first given an
    // exit time and still dropped here, because an exit time alone is not enough for it.
    if (t.from == kAnyState && t.conditions.empty()) {
      source.Warn(where, "a transition from {} needs a condition; dropped", kAnyStateName);
      continue;
    }
    // Set only when the member is present, so that otherwise the default duration of
    // AnimatorTransition stays.
    if (j.contains("blend")) t.duration = std::max(0.0f, NumberOr(j, "blend", 0.0f, source, where));
    t.offset = Clamp01(NumberOr(j, "offset", 0.0f, source, where));
    t.canTransitionToSelf = BoolOr(j, "canTransitionToSelf", false, source, where);
    c.AddTransition(std::move(t));
  }
}

// Reads a clip file and an inline clip alike; only the prefix in `source` tells them apart. The
// result is null only when `j` is not an object, and a clip without tracks or events is still
// returned.
std::shared_ptr<AnimationClip> ReadClipFrom(const json& j, const Source& source) {
  if (!j.is_object()) {
    source.Warn("", "a clip is a JSON object; it plays nothing");
    return nullptr;
  }
  WarnUnknownKeys(j, {"type", "name", "duration", "loop", "tracks", "events"}, source, "");
  auto clip = std::make_shared<AnimationClip>();
  clip->name = StringOr(j, "name", source, "");
  // A clip without a name is called after its file, or after its place in the controller when it
  // is inline.
  if (clip->name.empty())
    clip->name = source.prefix.empty() ? std::string(source.file) : source.prefix;
  // Duration and loop must be settled before the tracks and events: MakeCurve uses both for its
  // tangents, and keys and events are checked against the duration.
  clip->duration = NumberOr(j, "duration", 1.0f, source, "");
  if (clip->duration <= 0.0f) {
    source.Warn("duration", "{} is not positive; using 1 s", clip->duration);
    clip->duration = 1.0f;
  }
  clip->loop = BoolOr(j, "loop", false, source, "");
  if (auto tracks = j.find("tracks"); tracks != j.end() && tracks->is_array())
    for (std::size_t i = 0; i < tracks->size(); ++i)
      ReadTrack((*tracks)[i], *clip, source, "tracks[" + std::to_string(i) + "]");
  if (auto events = j.find("events"); events != j.end() && events->is_array())
    for (std::size_t i = 0; i < events->size(); ++i)
      ReadEvent((*events)[i], *clip, source, "events[" + std::to_string(i) + "]");
  // Events end up in time order, and those at the same time keep their file order.
  std::stable_sort(
      clip->events.begin(), clip->events.end(),
      [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  return clip;
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationReader::ReadClip(const json& j, std::string_view source,
                                                         const Reporter* report) {
  // The empty prefix marks a clip at the top of its own file, so its places start bare, as in
  // "tracks[0]".
  return ReadClipFrom(j, Source{source, report, {}});
}

std::shared_ptr<AnimatorController> AnimationReader::ReadController(const json& j,
                                                                    std::string_view file,
                                                                    const ClipLoader& loadClip,
                                                                    const Reporter* report) {
  const Source source{file, report, {}};
  if (!j.is_object()) {
    source.Warn("", "an animator controller is a JSON object; it plays nothing");
    return nullptr;
  }
  WarnUnknownKeys(j, {"type", "blendTime", "defaultState", "parameters", "states", "transitions"},
                  source, "");
  auto c = std::make_shared<AnimatorController>();
  c->source = std::string(file);
  // The fallback is the value the new controller already holds, so its own default stays when the
  // member is absent. Negative times become 0.
  c->blendTime = std::max(0.0f, NumberOr(j, "blendTime", c->blendTime, source, ""));
  // This order matters: ReadBlend looks up parameters, and ReadTransitions looks up both
  // parameters and states. An absent member arrives as null, which the three readers take as an
  // empty list without a warning.
  ReadParameters(j.value("parameters", json()), *c, source);
  ClipCache clips(loadClip, source);
  ReadStates(j.value("states", json()), *c, clips, source);
  if (c->states.empty()) {
    source.Warn("states", "the controller has no states; its animators hold the rest pose");
    c->AddState("Empty");
  }
  ReadTransitions(j.value("transitions", json()), *c, source);
  const std::string def = StringOr(j, "defaultState", source, "");
  // Without a name the first state that was kept is the default. An unknown name gives a negative
  // index and falls back to that same state, with a warning.
  c->defaultState = def.empty() ? 0 : c->FindState(def);
  if (c->defaultState < 0) {
    source.WarnOf(AnimationReader::Problem::BadReference, "defaultState",
                  "'{}' is not a state; starting in '{}'", def, c->states.front().name);
    c->defaultState = 0;
  }
  return c;
}

std::shared_ptr<AnimatorController> AnimationReader::ReadControllerText(
    std::string_view text, std::string_view source, const ClipLoader& loadClip) {
  // The last argument turns exceptions off, so bad text gives a discarded value to test for
  // instead of a throw.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    LogError("{}: not valid JSON", source);
    return nullptr;
  }
  return ReadController(j, source, loadClip);
}

std::shared_ptr<AnimationClip> AnimationReader::ReadClipText(std::string_view text,
                                                             std::string_view source) {
  // Parsed without exceptions, as in ReadControllerText; a null result means bad JSON or a top
  // value that is no object.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    LogError("{}: not valid JSON", source);
    return nullptr;
  }
  return ReadClip(j, source);
}

}  // namespace dd
