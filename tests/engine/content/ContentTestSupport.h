/*
 * Gives the content tests their component and asset types, a fixture with a scratch folder, and a
 * tolerant JSON comparison. Each type lists its fields through Fields, which ties a JSON key to a
 * member. The fixture registers the types, makes the folder and points the global ResourceLibrary
 * at it, in that order, before a test writes files and builds objects in its world; afterwards it
 * restores the default root and deletes the folder.
 */
#pragma once
// Component types covering every field kind, and a temporary content folder that the global
// resource library reads from for the length of a test.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/DataAsset.h"
#include "engine/content/Json.h"
#include "engine/content/ResourceLibrary.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace dd::test {

// The gap between Light and Dark leaves numbers such as 2 without a member, which a broken-content
// case relies on.
DD_ENUM(Shade, Light, Dark = 4, Darker)

struct Inner {
  int Count = 0;
  std::string Label;
  Color Tint;
  std::vector<float> Weights;
  // The strings are the keys used in content files and in reported field paths, so renaming one
  // breaks the JSON in the tests.
  void Fields(FieldVisitor& f) {
    f("Count", Count);
    f("Label", Label);
    f("Tint", Tint);
    f("Weights", Weights);
  }
};

struct Recipe : DataAsset {
  // Must equal the "type" value in the asset files, which is how a file is recognised as a Recipe.
  static constexpr const char* kAssetType = "Recipe";
  float Height = 1;
  Color Colour;
  std::vector<int> Parts;
  void Fields(FieldVisitor& f) {
    f("Height", Height);
    f("Colour", Colour);
    f("Parts", Parts);
  }
};

class Target : public Component {
  DD_COMPONENT(Target)
 public:
  int Value = 0;
  // Not listed in Fields, so content neither sets nor writes it.
  int pings = 0;
  void Fields(FieldVisitor& f) override { f("Value", Value); }
  void Ping() { ++pings; }
};

class Everything : public Component {
  DD_COMPONENT(Everything)
 public:
  int I = 0;
  float F = 0;
  bool B = false;
  std::string S;
  Shade E = Shade::Light;
  Vec2 V2{0, 0};
  Vec3 V3{0, 0, 0};
  Vec4 V4{0, 0, 0, 0};
  Quat Q{1, 0, 0, 0};
  Color C;
  AnimationCurve Curve;
  Ref<SceneObject> Obj;
  Ref<Target> Comp;
  Asset<Recipe> Rec;
  HandlerList OnClick;
  Inner Nested;
  std::vector<Inner> Records;
  std::vector<Ref<SceneObject>> Objs;
  std::vector<Shade> Shades;

  // What the fields held when the hooks ran: content sets every field first.
  int iAtCreate = -1;
  bool compAtCreate = false;

  void Fields(FieldVisitor& f) override {
    f("I", I);
    f("F", F);
    f("B", B);
    f("S", S);
    f("E", E);
    f("V2", V2);
    f("V3", V3);
    f("V4", V4);
    f("Q", Q);
    f("C", C);
    f("Curve", Curve);
    f("Obj", Obj);
    f("Comp", Comp);
    f("Rec", Rec);
    f("OnClick", OnClick);
    f("Nested", Nested);
    f("Records", Records);
    f("Objs", Objs);
    f("Shades", Shades);
  }
  void OnCreate() override {
    iAtCreate = I;
    compAtCreate = static_cast<bool>(Comp);
  }
};

inline void RegisterTestTypes() {
  TypeRegistry& r = TypeRegistry::Global();
  r.Register<Everything>();
  r.RegisterHandler<Target>("Ping", &Target::Ping);
  RegisterDataAsset<Recipe>();
}

// A fresh content folder; the global library reads from it until the fixture ends.
class ContentTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    std::string pattern = (std::filesystem::temp_directory_path() / "dd-content-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, which is why it gets the string's own buffer;
    // afterwards pattern holds the real path.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    ResourceLibrary::Global().SetRoot(dir_);
  }
  void TearDown() override {
    // The library is pointed elsewhere before its folder disappears. The error_code overload below
    // keeps a failed deletion from throwing out of TearDown.
    ResourceLibrary::Global().SetRoot(ResourceLibrary::DefaultRoot());
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Takes a path without extension: "recipes/tall" becomes recipes/tall.json, with the folder made
  // if needed. The temporary stream closes at the end of its statement, so the text is on disk
  // when the call returns.
  void WriteFile(const std::string& resourcePath, const std::string& text) {
    const auto file = dir_ / (resourcePath + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  [[nodiscard]] const std::filesystem::path& dir() const { return dir_; }

  World world;

 private:
  std::filesystem::path dir_;
};

// Equal as content: same keys (in any order), numbers within a small tolerance.
inline bool SameContent(const Json& a, const Json& b, std::string& where, const std::string& at = "") {
  // Numbers come before the type check, because an integer and a floating-point value differ in
  // JSON type: 2 and 2.0 must be equal here.
  if (a.is_number() && b.is_number()) {
    const double x = a.get<double>(), y = b.get<double>();
    // The tolerance is 1e-4 for values up to 1 and grows with the size of x beyond that: for 100
    // it is 0.01.
    if (std::fabs(x - y) <= 1e-4 * std::max(1.0, std::fabs(x))) return true;
    where = at + ": " + a.dump() + " vs " + b.dump();
    return false;
  }
  if (a.type() != b.type()) {
    where = at + ": " + a.dump() + " vs " + b.dump();
    return false;
  }
  if (a.is_object()) {
    // With equal sizes, finding each key of a in b is enough to prove that b has no extra key.
    if (a.size() != b.size()) {
      where = at + ": keys differ: " + a.dump() + " vs " + b.dump();
      return false;
    }
    for (const auto& [k, v] : a.items()) {
      if (!b.contains(k)) {
        where = at + "." + k + " missing";
        return false;
      }
      if (!SameContent(v, b[k], where, at + "." + k)) return false;
    }
    return true;
  }
  if (a.is_array()) {
    if (a.size() != b.size()) {
      where = at + ": lengths differ";
      return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!SameContent(a[i], b[i], where, at + "[" + std::to_string(i) + "]")) return false;
    return true;
  }
  if (a != b) where = at + ": " + a.dump() + " vs " + b.dump();
  return a == b;
}

}  // namespace dd::test
