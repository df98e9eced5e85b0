#include "engine/content/FieldReader.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/content/ReferencePaths.h"
#include "engine/content/ResourceLibrary.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace dd {

namespace {

// Restores a field path to its length on entry when the scope ends.
class PathGuard {
 public:
  PathGuard(std::string& path, std::string_view append, std::string_view more = {})
      : path_(path), size_(path.size()) {
    path_ += append;
    path_ += more;
  }
  ~PathGuard() { path_.resize(size_); }
  PathGuard(const PathGuard&) = delete;
  PathGuard& operator=(const PathGuard&) = delete;

 private:
  std::string& path_;
  std::size_t size_;
};

// "[12]", an element's place in a field path. Written by hand: a scene load reads thousands of
// array elements (every renderer's bones), and formatting each place showed in its profile.
class IndexText {
 public:
  explicit IndexText(std::size_t i) {
    text_[0] = '[';
    char* end = std::to_chars(text_ + 1, text_ + sizeof text_ - 1, i).ptr;
    *end++ = ']';
    size_ = static_cast<std::size_t>(end - text_);
  }
  operator std::string_view() const { return {text_, size_}; }

 private:
  char text_[24];
  std::size_t size_;
};

bool ReadFloats(const Json& v, float* out, std::size_t n) {
  if (!v.is_array() || v.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (!v[i].is_number()) return false;
    out[i] = v[i].get<float>();
  }
  return true;
}

bool ReadInt(const Json& v, int& out) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
    out = static_cast<int>(u);
    return true;
  }
  if (v.is_number_integer()) {
    const auto i = v.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(i);
    return true;
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
      return false;
    out = static_cast<int>(d);
    return true;
  }
  return false;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ReadHexColor(std::string_view s, Color& out) {
  if (s.starts_with('#')) s.remove_prefix(1);
  if (s.size() != 6 && s.size() != 8) return false;
  float c[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < s.size() / 2; ++i) {
    const int hi = HexDigit(s[2 * i]), lo = HexDigit(s[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = Color(c[0], c[1], c[2], c[3]);
  return true;
}

bool ReadColor(const Json& v, Color& out) {
  if (v.is_string()) return ReadHexColor(v.get_ref<const std::string&>(), out);
  float c[4] = {1, 1, 1, 1};
  if (v.is_array() && v.size() == 3 && ReadFloats(v, c, 3)) {
    out = Color(c[0], c[1], c[2], 1.0f);
    return true;
  }
  if (!ReadFloats(v, c, 4)) return false;
  out = Color(c[0], c[1], c[2], c[3]);
  return true;
}

bool ReadQuat(const Json& v, Quat& out) {
  float q[4];
  if (v.is_array() && v.size() == 3 && ReadFloats(v, q, 3)) {
    out = Euler(q[0], q[1], q[2]);
    return true;
  }
  if (!ReadFloats(v, q, 4)) return false;
  const Quat r(q[3], q[0], q[1], q[2]);
  const float len = glm::length(r);
  if (!(len > 1e-6f) || !std::isfinite(len)) return false;
  out = r / len;
  return true;
}

bool ReadKey(const Json& k, Keyframe& out) {
  if (k.is_array()) {
    float f[4] = {0, 0, 0, 0};
    if (k.size() == 2 ? !ReadFloats(k, f, 2) : !ReadFloats(k, f, 4)) return false;
    out = Keyframe{f[0], f[1], f[2], f[3]};
    return true;
  }
  if (!k.is_object()) return false;
  Keyframe key;
  for (const auto& [name, val] : k.items()) {
    if (!val.is_number()) return false;
    const float f = val.get<float>();
    if (name == "time") key.time = f;
    else if (name == "value") key.value = f;
    else if (name == "inTangent") key.inTangent = f;
    else if (name == "outTangent") key.outTangent = f;
    else return false;
  }
  out = key;
  return true;
}

bool ReadCurve(const Json& v, AnimationCurve& out) {
  const Json* keys = &v;
  if (v.is_object() && v.size() == 1 && v.contains("keys")) keys = &v["keys"];
  if (!keys->is_array()) return false;
  std::vector<Keyframe> list;
  list.reserve(keys->size());
  for (const Json& k : *keys) {
    Keyframe key;
    if (!ReadKey(k, key)) return false;
    list.push_back(key);
  }
  out = AnimationCurve(std::move(list));
  return true;
}

// The names one type's field list declares, in order, with a table from name to place: a scene
// load reads thousands of components of a few dozen types, and comparing every key with every
// declared name showed in its profile. Learnt from a type's first read; a list that declares a
// name twice, or that turns out different on a later read, is not indexed and is matched by name.
class FieldIndex {
 public:
  static constexpr std::uint32_t kNone = ~std::uint32_t{0};

  [[nodiscard]] bool learnt() const { return learnt_; }
  [[nodiscard]] bool usable() const { return usable_; }
  // Which learnt state the index is in: a new number, never used before in the process, each time
  // it is learnt or given up, so what was placed against one state is never taken for another.
  [[nodiscard]] std::uint64_t stamp() const { return stamp_; }
  [[nodiscard]] std::size_t size() const { return names_.size(); }
  [[nodiscard]] const char* const* names() const { return names_.data(); }
  // Whether the field list still declares `name` at `place`. A literal's address is the same on
  // every call of a field list, so the text is compared only when the addresses differ.
  [[nodiscard]] bool Declares(std::uint32_t place, const char* name) const {
    return place < names_.size() && (names_[place] == name || std::strcmp(names_[place], name) == 0);
  }
  void Learn(std::vector<const char*> names) {
    learnt_ = true;
    stamp_ = NextStamp();
    names_ = std::move(names);
    std::size_t capacity = 8;
    while (capacity < names_.size() * 2) capacity *= 2;
    table_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    for (std::uint32_t i = 0; i < names_.size(); ++i) {
      const std::string_view n(names_[i]);
      std::size_t at = Hash(n) & mask_;
      while (table_[at].place != kNone) {
        if (table_[at].name == n) return Disable();
        at = (at + 1) & mask_;
      }
      table_[at] = Slot{n, i};
    }
    usable_ = true;
  }
  void Disable() {
    learnt_ = true;
    usable_ = false;
    stamp_ = NextStamp();
    table_.clear();
  }
  [[nodiscard]] std::uint32_t Find(std::string_view key) const {
    for (std::size_t at = Hash(key) & mask_;; at = (at + 1) & mask_) {
      const Slot& s = table_[at];
      if (s.place == kNone || s.name == key) return s.place;
    }
  }

 private:
  struct Slot {
    std::string_view name;
    std::uint32_t place = kNone;
  };
  // Field names are short and a type declares a few dozen: the length with the first, middle and
  // last letters tells them apart well enough, and a clash costs one comparison more. Every key
  // of every component entry is looked up, so a hash over whole texts showed in the profile.
  static std::size_t Hash(std::string_view key) {
    const std::size_t n = key.size();
    if (n == 0) return 0;
    const auto at = [&](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(key[i])); };
    std::uint64_t h = (n | at(0) << 8 | at(n / 2) << 16 | at(n - 1) << 24) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h ^ (h >> 31));
  }
  static std::uint64_t NextStamp() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
  }
  bool learnt_ = false, usable_ = false;
  std::uint64_t stamp_ = 0;
  std::vector<const char*> names_;
  std::vector<Slot> table_;
  std::size_t mask_ = 0;
};

// Asset paths that read cleanly before, by the content value that held them: every level and
// scene load builds the same documents again, and each path cost a normalisation and a locked
// look-up in the library. An answer holds only for the same library in the same generation, the
// same asset type and the same text, so a document parsed where a freed one was is never taken
// for it. Only paths kept as written are remembered (a path that normalises to another text
// takes the full read). Per thread and of fixed size: a clash takes the slot over.
class KnownAsset {
 public:
  static KnownAsset& For(const Json* value) {
    constexpr std::size_t kSlots = 4096;
    thread_local std::vector<KnownAsset> slots(kSlots);
    const auto at = reinterpret_cast<std::uintptr_t>(value) / sizeof(Json);
    return slots[(at ^ (at >> 12)) & (kSlots - 1)];
  }
  [[nodiscard]] bool Holds(const Json* value, const ResourceLibrary& library, const char* type,
                           const std::string& text) const {
    return value_ == value && library_ == &library && type_ == type && generation_ == library.generation() &&
           text_ == text;
  }
  void Keep(const Json* value, const ResourceLibrary& library, const char* type, const std::string& text) {
    value_ = value;
    library_ = &library;
    type_ = type;
    generation_ = library.generation();
    text_ = text;
  }

 private:
  const Json* value_ = nullptr;
  const ResourceLibrary* library_ = nullptr;
  const char* type_ = nullptr;
  std::uint64_t generation_ = 0;
  std::string text_;
};

// Collects the declared names of a field list, for naming the keys that are not among them.
class NameCollector final : public FieldVisitor {
 public:
  std::vector<std::string_view> names;
  void Visit(const char* name, const FieldRef&) override { names.emplace_back(name); }
};

// Indexes by type: a component's dynamic type, or a record's (or data asset's) visit function,
// which is one per type. Per thread, so that readers on different threads never share one while
// it is learnt.
template <class Key>
FieldIndex& IndexFor(Key type) {
  thread_local std::unordered_map<Key, std::unique_ptr<FieldIndex>> indexes;
  std::unique_ptr<FieldIndex>& slot = indexes[type];
  if (!slot) slot = std::make_unique<FieldIndex>();
  return *slot;
}

// A key that names a field, by the field's place in the list.
struct KeyAt {
  std::uint32_t place;
  const Json* value;
};

// What the first passes of ReadKeys found while one component entry was read: for the entry and
// then for each record inside it, in the order they were read, which keys name fields at which
// places and how many keys were skipped. A first pass depends only on the object, the keys
// skipped and the index, so its answer holds for the same object against the index in the same
// state (on the thread whose index it is); the reads and reports that follow are the same either
// way. A read that meets anything else takes the full pass from there on.
class KeyPlan final : public KeptPlan::Plan {
 public:
  struct Pass {
    const Json* object;
    const FieldIndex* index;  // null: no usable index then, so the pass is always made in full
    std::uint64_t stamp;
    std::size_t skipped;
    std::uint32_t first, count;  // its keys in `keys_`
  };

  explicit KeyPlan(const std::type_info& type) : type_(&type) {}
  [[nodiscard]] const std::type_info& type() const { return *type_; }

  // The `i`-th pass when it was kept for `object` and still holds against `index`; null otherwise.
  [[nodiscard]] const Pass* Take(std::size_t i, const Json& object, const FieldIndex& index) const {
    if (i >= passes_.size()) return nullptr;
    const Pass& p = passes_[i];
    if (p.object != &object) return nullptr;
    if (p.index && (p.index != &index || p.stamp != index.stamp() || !index.usable())) return nullptr;
    return &p;
  }
  [[nodiscard]] const KeyAt* keys(const Pass& p) const { return keys_.data() + p.first; }
  void Add(const Json& object, const FieldIndex* index, const KeyAt* placed, std::size_t count, std::size_t skipped) {
    passes_.push_back(Pass{&object, index, index ? index->stamp() : 0, skipped, static_cast<std::uint32_t>(keys_.size()),
                           static_cast<std::uint32_t>(count)});
    keys_.insert(keys_.end(), placed, placed + count);
  }

 private:
  const std::type_info* type_;
  std::vector<Pass> passes_;
  std::vector<KeyAt> keys_;
};

}  // namespace

// A component entry's plan while the entry is read: followed pass by pass, or being made.
class KeyPlanCursor {
 public:
  const KeyPlan* following = nullptr;
  std::size_t next = 0;
  KeyPlan* making = nullptr;
};

namespace {

// Reads each declared field its key names, in the list's order. Content sets a few of a type's
// many fields, so once every key (`wanted` of them) has found its field the rest of the list is
// passed over. With a usable index the keys were placed beforehand (`placed`, in list order) and
// the visit only checks that the list is the one learnt; otherwise each field looks for its key by
// name, and a type read for the first time has its list learnt on the way.
class KeyMatcher final : public FieldVisitor {
 public:
  KeyMatcher(FieldReader& reader, const Json& object, std::string& path, std::size_t wanted, FieldIndex& index,
             bool indexed, const KeyAt* placed, std::size_t placedCount)
      : reader_(reader),
        keys_(object.get_ref<const Json::object_t&>()),
        path_(path),
        wanted_(wanted),
        index_(index),
        placed_(placed),
        placedCount_(std::min(placedCount, wanted)),
        byName_(!indexed) {
    if (!index_.learnt()) learning_.emplace();
    if (!byName_) {
      learnt_ = index_.names();
      learntCount_ = static_cast<std::uint32_t>(index_.size());
    }
    nextPlace_ = placedCount_ > 0 ? placed_[0].place : FieldIndex::kNone;
  }
  ~KeyMatcher() override {
    if (learning_) index_.Learn(std::move(*learning_));
    else if (!byName_ && place_ != index_.size()) index_.Disable();
  }
  KeyMatcher(const KeyMatcher&) = delete;
  KeyMatcher& operator=(const KeyMatcher&) = delete;

  void Visit(const char* name, const FieldRef& field) override {
    const std::uint32_t place = place_++;
    // The list that was learnt, told by the names' addresses: most fields a type declares are
    // passed over, so this is the path nearly every field takes.
    if (place < learntCount_ && learnt_[place] == name) {
      if (place == nextPlace_) ReadPlaced(name, field);
      return;
    }
    VisitSlowly(place, name, field);
  }
  std::size_t matched = 0;

 private:
  void VisitSlowly(std::uint32_t place, const char* name, const FieldRef& field) {
    if (learning_) learning_->push_back(name);
    if (!byName_ && !index_.Declares(place, name)) {
      // Not the list that was learnt: what is left is matched by name, as for an unknown type.
      index_.Disable();
      byName_ = true;
      learntCount_ = 0;
    }
    if (byName_) return MatchByName(name, field);
    if (place == nextPlace_) ReadPlaced(name, field);
  }
  void ReadPlaced(const char* name, const FieldRef& field) {
    const Json& value = *placed_[next_++].value;
    nextPlace_ = next_ < placedCount_ ? placed_[next_].place : FieldIndex::kNone;
    Read(name, field, value);
  }
  void MatchByName(const char* name, const FieldRef& field) {
    if (matched >= wanted_) return;
    const std::string_view n(name);
    for (const auto& [key, value] : keys_) {
      if (key != n) continue;
      return Read(name, field, value);
    }
  }
  void Read(const char* name, const FieldRef& field, const Json& value) {
    ++matched;
    reader_.ReadNamed(field, value, path_, name);
  }

  FieldReader& reader_;
  const Json::object_t& keys_;
  std::string& path_;
  std::size_t wanted_;
  FieldIndex& index_;
  const KeyAt* placed_;
  std::size_t placedCount_;
  bool byName_;
  std::optional<std::vector<const char*>> learning_;
  const char* const* learnt_ = nullptr;  // the learnt list's names while it is followed
  std::uint32_t learntCount_ = 0;
  std::uint32_t place_ = 0;
  std::uint32_t nextPlace_;  // where the next placed key's field is (kNone: no key left)
  std::size_t next_ = 0;
};

// Reads the keys of `object` into the fields `visit` declares; see FieldReader::ReadFields.
void ReadKeys(FieldReader& reader, FieldIndex& index, void* target, void (*visit)(void*, FieldVisitor&),
              const Json& object, std::string& fieldPath, std::initializer_list<std::string_view> skip,
              KeyPlanCursor* plans) {
  if (!object.is_object()) {
    reader.Report(IssueKind::WrongKind, fieldPath, fmt::format("expected an object of fields, got {}", JsonKindName(object)));
    return;
  }
  constexpr std::size_t kInPlace = 16;
  KeyAt inPlace[kInPlace];
  std::vector<KeyAt> many;
  const KeyAt* placed = nullptr;
  std::size_t placedCount = 0;
  std::size_t skipped = 0;
  const bool indexed = index.usable();
  const KeyPlan::Pass* kept = nullptr;
  if (plans && plans->following) {
    kept = plans->following->Take(plans->next++, object, index);
    if (!kept) plans->following = nullptr;
  }
  if (kept && kept->index) {
    placed = plans->following->keys(*kept);
    placedCount = kept->count;
    skipped = kept->skipped;
  } else {
    // One pass over the keys: those in `skip` (callers name each once, and an object's keys are
    // distinct), and with a usable index those that name fields, in the list's order. A key in
    // `skip` that is also a field's name is read into the field, as matching by name does.
    KeyAt* sorted = nullptr;
    if (indexed) {
      if (object.size() > kInPlace) many.resize(object.size());
      sorted = object.size() > kInPlace ? many.data() : inPlace;
    }
    for (const auto& [key, value] : object.get_ref<const Json::object_t&>()) {
      for (std::string_view s : skip) skipped += key == s ? 1 : 0;
      if (!indexed) continue;
      const std::uint32_t place = index.Find(key);
      if (place == FieldIndex::kNone) continue;
      std::size_t at = placedCount++;
      for (; at > 0 && sorted[at - 1].place > place; --at) sorted[at] = sorted[at - 1];
      sorted[at] = KeyAt{place, &value};
    }
    placed = sorted;
    if (plans && plans->making) plans->making->Add(object, indexed ? &index : nullptr, sorted, placedCount, skipped);
  }
  const std::size_t wanted = object.size() - std::min(skipped, object.size());
  std::size_t matched = 0;
  {
    KeyMatcher matcher(reader, object, fieldPath, wanted, index, indexed, placed, placedCount);
    visit(target, matcher);
    matched = matcher.matched;
  }
  if (matched + skipped >= object.size()) return;
  NameCollector names;
  visit(target, names);
  for (const auto& [key, val] : object.items()) {
    if (std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
    if (std::find(names.names.begin(), names.names.end(), key) != names.names.end()) continue;
    reader.Report(IssueKind::UnknownField, fieldPath.empty() ? key : fieldPath + "." + key,
           "no such field" + (fieldPath.empty() ? std::string() : " in " + fieldPath));
  }
}

}  // namespace

void FieldReader::Report(IssueKind kind, const std::string& field, std::string message) const {
  if (!ctx_.diag) return;
  ctx_.diag->Report(kind, std::string(ctx_.file), ctx_.object ? ctx_.object->Path() : std::string(),
                    field, std::move(message));
}

void FieldReader::ReadFields(void* target, void (*visit)(void*, FieldVisitor&), const Json& object,
                             std::string& fieldPath, std::initializer_list<std::string_view> skip) {
  ReadKeys(*this, IndexFor(visit), target, visit, object, fieldPath, skip, plans_);
}

namespace {

void VisitComponent(void* c, FieldVisitor& v) { static_cast<Component*>(c)->Fields(v); }

}  // namespace

void FieldReader::ReadComponentFields(Component& c, const Json& object, std::string& fieldPath,
                                      std::initializer_list<std::string_view> skip) {
  ReadKeys(*this, IndexFor(&typeid(c)), &c, VisitComponent, object, fieldPath, skip, nullptr);
}

void FieldReader::ReadComponent(Component& c, const Json& entry, const KeptPlan& plan) {
  componentPath_.reserve(96);
  componentPath_.assign(c.TypeName());
  const std::type_info& type = typeid(c);
  FieldIndex& index = IndexFor(&type);
  // The first read against a learnt list makes the plan; a plan made for another type, or one
  // that no longer holds, stays unused, and those reads take the full passes.
  KeyPlanCursor cursor;
  std::unique_ptr<KeyPlan> made;
  const auto* kept = static_cast<const KeyPlan*>(plan.get());
  if (kept && &kept->type() == &type) {
    cursor.following = kept;
  } else if (!kept && index.usable()) {
    made = std::make_unique<KeyPlan>(type);
    cursor.making = made.get();
  }
  {
    // The cursor lives on this frame: the reader lets go of it however the read ends.
    struct Restore {
      KeyPlanCursor*& at;
      KeyPlanCursor* outer;
      ~Restore() { at = outer; }
    } restore{plans_, std::exchange(plans_, &cursor)};
    ReadKeys(*this, index, &c, VisitComponent, entry, componentPath_, {"type", "enabled", "//"}, &cursor);
  }
  if (made) plan.Keep(std::move(made));
}

std::string FieldReader::PathAt::Text() const {
  if (!name) return base;
  std::string text;
  text.reserve(base.size() + 1 + std::strlen(name));
  text += base;
  text += '.';
  text += name;
  return text;
}

bool FieldReader::Read(const FieldRef& f, const Json& v, std::string& path) { return ReadAt(f, v, PathAt{path}); }

bool FieldReader::ReadNamed(const FieldRef& f, const Json& v, std::string& path, const char* name) {
  return ReadAt(f, v, PathAt{path, name});
}

bool FieldReader::ReadAt(const FieldRef& f, const Json& v, const PathAt& at) {
  auto wrong = [&](const char* expected) {
    Report(IssueKind::WrongKind, at.Text(), fmt::format("expected {}, got {}", expected, JsonKindName(v)));
    return false;
  };
  // The field's name joined to the path, for the fields inside this one.
  const std::string_view dot = at.name ? "." : "", name = at.name ? at.name : "";
  switch (f.kind) {
    case FieldKind::Int:
      return ReadInt(v, *static_cast<int*>(f.ptr)) ? true : wrong("an integer");
    case FieldKind::Float:
      if (!v.is_number()) return wrong("a number");
      *static_cast<float*>(f.ptr) = v.get<float>();
      return true;
    case FieldKind::Bool:
      if (!v.is_boolean()) return wrong("true or false");
      *static_cast<bool*>(f.ptr) = v.get<bool>();
      return true;
    case FieldKind::String:
      if (!v.is_string()) return wrong("a string");
      *static_cast<std::string*>(f.ptr) = v.get_ref<const std::string&>();
      return true;
    case FieldKind::Vec2: {
      Vec2 r;
      if (!ReadFloats(v, &r.x, 2)) return wrong("[x, y]");
      *static_cast<Vec2*>(f.ptr) = r;
      return true;
    }
    case FieldKind::Vec3: {
      Vec3 r;
      if (!ReadFloats(v, &r.x, 3)) return wrong("[x, y, z]");
      *static_cast<Vec3*>(f.ptr) = r;
      return true;
    }
    case FieldKind::Vec4: {
      Vec4 r;
      if (!ReadFloats(v, &r.x, 4)) return wrong("[x, y, z, w]");
      *static_cast<Vec4*>(f.ptr) = r;
      return true;
    }
    case FieldKind::Quat:
      return ReadQuat(v, *static_cast<Quat*>(f.ptr)) ? true
                                                     : wrong("euler degrees [x, y, z] or a quaternion [x, y, z, w]");
    case FieldKind::Color:
      return ReadColor(v, *static_cast<Color*>(f.ptr)) ? true : wrong("a colour [r, g, b, a] or \"#RRGGBBAA\"");
    case FieldKind::Curve:
      return ReadCurve(v, *static_cast<AnimationCurve*>(f.ptr)) ? true
                                                                 : wrong("a curve [[time, value, inTangent, outTangent], ...]");
    case FieldKind::Enum: {
      int value = 0;
      if (v.is_string()) {
        if (!f.enumMeta->ValueOf(v.get_ref<const std::string&>(), value)) {
          std::string names;
          for (const auto& n : f.enumMeta->names) names += (names.empty() ? "" : ", ") + n;
          Report(IssueKind::WrongKind, at.Text(),
                 fmt::format("'{}' is not one of {}", v.get_ref<const std::string&>(), names));
          return false;
        }
      } else if (ReadInt(v, value)) {
        if (!f.enumMeta->NameOf(value)) {
          Report(IssueKind::WrongKind, at.Text(), fmt::format("{} is not a value of the enumeration", value));
          return false;
        }
      } else {
        return wrong("a member name or number");
      }
      *static_cast<int*>(f.ptr) = value;
      return true;
    }
    case FieldKind::ObjectRef: return ReadObjectRef(f, v, at);
    case FieldKind::ComponentRef: return ReadComponentRef(f, v, at);
    case FieldKind::Asset: {
      auto* slot = static_cast<AssetSlot*>(f.ptr);
      if (v.is_null() || (v.is_string() && v.get_ref<const std::string&>().empty())) {
        slot->path.clear();
        slot->data.reset();
        return true;
      }
      if (!v.is_string()) return wrong("an asset path");
      // A recipe is kept as written; only a file path is normalised into a string of its own.
      const std::string& given = v.get_ref<const std::string&>();
      KnownAsset* const known = ctx_.assets ? &KnownAsset::For(&v) : nullptr;
      if (known && known->Holds(&v, *ctx_.assets, f.assetType, given)) {
        slot->path = given;
        slot->data.reset();
        return true;
      }
      const bool recipe = ResourceLibrary::IsRecipe(given);
      std::string normalized, why;
      if (!recipe && !ResourceLibrary::NormalizePath(given, normalized, &why)) {
        Report(IssueKind::Format, at.Text(), fmt::format("asset path '{}' {}", given, why));
        return false;
      }
      const std::string& key = recipe ? given : normalized;
      if (ctx_.assets && !ctx_.assets->AssetExists(f.assetType, key)) {
        Report(IssueKind::MissingAsset, at.Text(),
               ResourceLibrary::IsRecipe(key)
                   ? fmt::format("'{}' is not a {} recipe that loads", key, f.assetType)
                   : fmt::format("{} asset '{}' not found under the content folder", f.assetType, key));
        return false;
      }
      if (known && (recipe || normalized == given)) known->Keep(&v, *ctx_.assets, f.assetType, given);
      if (recipe) slot->path = given;
      else slot->path = std::move(normalized);
      slot->data.reset();
      return true;
    }
    case FieldKind::Handlers: {
      PathGuard g(at.base, dot, name);
      return ReadHandlers(f, v, at.base);
    }
    case FieldKind::Record: {
      if (!v.is_object()) return wrong("an object of fields");
      PathGuard g(at.base, dot, name);
      ReadFields(f.ptr, f.record->visit, v, at.base);
      return true;
    }
    case FieldKind::Array: {
      if (!v.is_array()) return wrong("an array");
      const Json::array_t& items = v.get_ref<const Json::array_t&>();
      f.array->resize(f.ptr, items.size());
      // A list of plain references the pass has resolved whole before (every renderer of a
      // character names the same bones) is copied from what it found then.
      std::uint32_t list = ReferencePaths::kNone;
      RefScope::PathCache* const cache = ctx_.scope.allowRefs ? ctx_.scope.resolved : nullptr;
      if (cache && !items.empty())
        if (SceneObject* const* known = cache->ListOf(&v, list); known && CopyObjectList(f, known, items.size()))
          return true;
      bool ok = true, whole = list != ReferencePaths::kNone;
      std::optional<PathGuard> joined;  // the field's name, joined when an element needs the path
      std::size_t base = 0;
      for (std::size_t i = 0; i < items.size(); ++i) {
        const FieldRef element = f.array->element(f.ptr, i);
        // Lists of bones are most of a scene's references: the usual form is set without naming
        // the element in the path, which only a report needs.
        if (element.kind == FieldKind::ObjectRef && ReadPlainObjectRef(element, items[i])) continue;
        whole = false;
        if (!joined) {
          joined.emplace(at.base, dot, name);
          base = at.base.size();
        }
        at.base += IndexText(i);
        ok = ReadAt(element, items[i], PathAt{at.base}) && ok;
        at.base.resize(base);
      }
      if (whole) {
        SceneObject** kept = cache->KeepList(list, items.size());
        for (std::size_t i = 0; i < items.size(); ++i)
          kept[i] = static_cast<Ref<SceneObject>*>(f.array->element(f.ptr, i).ptr)->get();
      }
      return ok;
    }
  }
  return false;
}

SceneObject* FieldReader::ResolveRefObject(const Json& v, const PathAt& at, bool allowComponentKeys) {
  // One pass over the keys without items(), whose proxies build strings: thousands of bone
  // references go through here on every scene load.
  using namespace std::string_view_literals;
  const Json* ref = nullptr;
  const std::string* unknownKey = nullptr;
  if (v.is_object()) {
    for (const auto& [key, value] : v.get_ref<const Json::object_t&>()) {
      if (key == "ref"sv) ref = &value;
      else if (!(allowComponentKeys && (key == "component"sv || key == "index"sv)) && !unknownKey) unknownKey = &key;
    }
  }
  if (!ref || !ref->is_string()) {
    Report(IssueKind::WrongKind, at.Text(), fmt::format("expected {{\"ref\": \"path\"}} or null, got {}", JsonKindName(v)));
    return nullptr;
  }
  if (unknownKey) {
    Report(IssueKind::Format, at.Text(), fmt::format("unknown key '{}' in a reference", *unknownKey));
    return nullptr;
  }
  const std::string& target = ref->get_ref<const std::string&>();
  if (!ctx_.scope.allowRefs) {
    Report(IssueKind::Format, at.Text(), "a data asset cannot reference scene objects");
    return nullptr;
  }
  SceneObject* obj = ctx_.scope.Resolve(target);
  if (!obj && target.starts_with('/') && !ctx_.scope.checkAbsolute) return nullptr;
  if (!obj) Report(IssueKind::DanglingRef, at.Text(), fmt::format("no object at '{}'", target));
  return obj;
}

bool FieldReader::CopyObjectList(const FieldRef& f, SceneObject* const* objects, std::size_t n) {
  // The list was kept from an array of object references; a field of another element type
  // reads the array its own way.
  if (f.array == &ArrayMetaFor<Ref<SceneObject>>::Get()) {
    auto& refs = *static_cast<std::vector<Ref<SceneObject>>*>(f.ptr);
    for (std::size_t i = 0; i < n; ++i) refs[i] = objects[i];
    return true;
  }
  if (f.array->element(f.ptr, 0).kind != FieldKind::ObjectRef) return false;
  for (std::size_t i = 0; i < n; ++i) *static_cast<Ref<SceneObject>*>(f.array->element(f.ptr, i).ptr) = objects[i];
  return true;
}

bool FieldReader::ReadPlainObjectRef(const FieldRef& f, const Json& v) {
  using namespace std::string_view_literals;
  if (!v.is_object() || !ctx_.scope.allowRefs) return false;
  const Json::object_t& keys = v.get_ref<const Json::object_t&>();
  if (keys.size() != 1 || keys.front().first != "ref"sv || !keys.front().second.is_string()) return false;
  SceneObject* obj = ctx_.scope.Resolve(keys.front().second.get_ref<const std::string&>());
  if (!obj) return false;
  *static_cast<Ref<SceneObject>*>(f.ptr) = obj;
  return true;
}

bool FieldReader::ReadObjectRef(const FieldRef& f, const Json& v, const PathAt& at) {
  auto& ref = *static_cast<Ref<SceneObject>*>(f.ptr);
  if (v.is_null()) {
    ref.Reset();
    return true;
  }
  SceneObject* obj = ResolveRefObject(v, at, false);
  if (!obj) return false;
  ref = obj;
  return true;
}

bool FieldReader::ReadComponentRef(const FieldRef& f, const Json& v, const PathAt& at) {
  const ComponentRefMeta& meta = *f.compRef;
  if (v.is_null()) {
    meta.set(f.ptr, nullptr);
    return true;
  }
  SceneObject* obj = ResolveRefObject(v, at, true);
  if (!obj) return false;
  // Past the resolve, `v` is {"ref": ...} with at most "index" and "component" besides.
  const bool refOnly = v.size() == 1;
  int index = 0;
  if (!refOnly && v.contains("index") && (!ReadInt(v["index"], index) || index < 0)) {
    Report(IssueKind::WrongKind, at.Text(), "the component index must be a whole number of 0 or more");
    return false;
  }
  std::string typeName;
  const TypeRegistry::TypeInfo* named = nullptr;
  if (!refOnly && v.contains("component")) {
    if (!v["component"].is_string()) {
      Report(IssueKind::WrongKind, at.Text(), "the component must be named by its type name");
      return false;
    }
    typeName = v["component"].get<std::string>();
    named = TypeRegistry::Global().Find(typeName);
    if (!named) {
      Report(IssueKind::UnknownType, at.Text(), fmt::format("unknown component type '{}'", typeName));
      return false;
    }
  }
  // The index-th component that is of the named type (when given) and fits the field. Probing
  // sets the field, so a failed read puts back what it held.
  Component* const before = meta.get(f.ptr);
  int seen = 0;
  bool namedButIncompatible = false;
  for (const auto& c : obj->components()) {
    if (!c->IsAlive()) continue;
    if (named && !named->isA(*c)) continue;
    if (!meta.set(f.ptr, c.get())) {
      namedButIncompatible = named != nullptr;
      continue;
    }
    if (seen++ == index) return true;
  }
  meta.set(f.ptr, before);
  if (namedButIncompatible) {
    Report(IssueKind::WrongKind, at.Text(), fmt::format("{} on '{}' is not a {}", typeName, v["ref"].get<std::string>(), meta.typeName));
  } else {
    Report(IssueKind::DanglingRef, at.Text(),
           fmt::format("no {}{} on '{}'", named ? typeName : std::string(meta.typeName),
                       index > 0 ? fmt::format(" #{}", index) : std::string(), v["ref"].get<std::string>()));
  }
  return false;
}

bool FieldReader::ReadHandlers(const FieldRef& f, const Json& v, std::string& path) {
  auto& list = *static_cast<HandlerList*>(f.ptr);
  if (v.is_null()) {
    list.entries.clear();
    return true;
  }
  if (!v.is_array()) {
    Report(IssueKind::WrongKind, path, fmt::format("expected a list of handler names, got {}", JsonKindName(v)));
    return false;
  }
  HandlerList read;
  bool ok = true;
  for (std::size_t i = 0; i < v.size(); ++i) {
    PathGuard g(path, IndexText(i));
    const Json& e = v[i];
    HandlerEntry entry;
    if (e.is_string()) {
      entry.name = e.get<std::string>();
    } else if (e.is_object() && e.contains("handler") && e["handler"].is_string()) {
      entry.name = e["handler"].get<std::string>();
      for (const auto& [key, val] : e.items()) {
        if (key == "handler") continue;
        if (key != "target") {
          Report(IssueKind::Format, path, fmt::format("unknown key '{}' in a handler", key));
          ok = false;
          continue;
        }
        if (val.is_null()) continue;
        SceneObject* target = ResolveRefObject(val, PathAt{path}, false);
        if (!target) {
          ok = false;
          entry.name.clear();
          break;
        }
        entry.target = target;
      }
      if (entry.name.empty()) continue;
    } else {
      Report(IssueKind::WrongKind, path,
             fmt::format("expected \"Type.Handler\" or {{\"handler\": ..., \"target\": ...}}, got {}", JsonKindName(e)));
      ok = false;
      continue;
    }
    const TypeRegistry::TypeInfo* type = nullptr;
    const TypeRegistry::Handler* handler = nullptr;
    if (!TypeRegistry::Global().FindHandler(entry.name, &type, &handler)) {
      Report(IssueKind::UnknownHandler, path, fmt::format("no handler '{}' is registered", entry.name));
      ok = false;
      continue;
    }
    read.entries.push_back(std::move(entry));
  }
  list = std::move(read);
  return ok;
}

}  // namespace dd
