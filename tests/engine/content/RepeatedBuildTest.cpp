// Later builds of a template read each component entry by where its first build found the keys;
// these check that every build still gets the same fields and the same reports, and that what
// was kept is not used once the type's field list or the component's type differs.
#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "engine/content/FieldReader.h"
#include "engine/content/TemplateBuilder.h"
#include "engine/core/Log.h"

namespace dd::test {
namespace {

// Field lists that can change under the reader: with `shifted`, a field is declared first and
// the others move one place down, in the component and in its records.
bool shifted = false;

struct ShiftingPart {
  int X = 0, Y = 0, Extra = 0;
  void Fields(FieldVisitor& f) {
    if (shifted) f("Extra", Extra);
    f("X", X);
    f("Y", Y);
  }
};

class Shifting : public Component {
  DD_COMPONENT(Shifting)
 public:
  int A = 0, B = 0, C = 0, Extra = 0;
  ShiftingPart Part;
  std::vector<ShiftingPart> Parts;
  void Fields(FieldVisitor& f) override {
    if (shifted) f("Extra", Extra);
    f("A", A);
    f("B", B);
    f("C", C);
    f("Part", Part);
    f("Parts", Parts);
  }
};

// A list that stays as it is, and the same names in another order, for an entry read into a
// component of another type.
class Plain : public Component {
  DD_COMPONENT(Plain)
 public:
  int A = 0, B = 0, C = 0;
  void Fields(FieldVisitor& f) override {
    f("A", A);
    f("B", B);
    f("C", C);
  }
};

class Reordered : public Component {
  DD_COMPONENT(Reordered)
 public:
  int A = 0, B = 0, C = 0;
  void Fields(FieldVisitor& f) override {
    f("C", C);
    f("B", B);
    f("A", A);
  }
};

class RepeatedBuildTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    TypeRegistry::Global().Register<Shifting>();
    TypeRegistry::Global().Register<Plain>();
    TypeRegistry::Global().Register<Reordered>();
    shifted = false;
  }
  void TearDown() override {
    shifted = false;
    ContentTest::TearDown();
  }
  // Builds `t` reporting every problem, as the validator does, into `issues` as text.
  SceneObject* Build(const Template& t, std::vector<std::string>* issues = nullptr) {
    ContentDiagnostics diag(false);
    world.BeginBuild();
    TemplateBuilder builder(world, diag, ResourceLibrary::Global(), true);
    SceneObject* root = builder.Build(t, nullptr);
    world.EndBuild();
    if (issues) {
      issues->clear();
      for (const ContentIssue& i : diag.issues()) issues->push_back(i.ToString());
    }
    return root;
  }
  static const TemplateNode::ComponentDecl& FirstDecl(const Template& t) { return t.roots().front().components.front(); }
};

TEST_F(RepeatedBuildTest, LaterBuildsSetTheSameFieldsAsTheFirst) {
  // Keys out of the list's order, skipped keys among them, records and references inside.
  WriteFile("thing", R"({"name": "Thing", "components": [
      {"//": "note", "type": "Everything", "Records": [{"Label": "a"}, {"Count": 2}], "S": "text",
       "enabled": false, "Obj": {"ref": "Child"}, "I": 7, "E": "Darker", "Nested": {"Count": 3}}],
    "children": [{"name": "Child"}]})");
  TemplateHandle t = LoadResource("thing");
  ASSERT_NE(t, nullptr);
  for (int build = 0; build < 4; ++build) {
    SCOPED_TRACE(build);
    std::vector<std::string> issues;
    SceneObject* root = Build(*t, &issues);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(issues.empty()) << issues.front();
    const auto* e = root->GetComponent<Everything>();
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->enabled());
    EXPECT_EQ(e->I, 7);
    EXPECT_EQ(e->S, "text");
    EXPECT_EQ(e->E, Shade::Darker);
    EXPECT_EQ(e->Obj.get(), root->Find("Child"));
    EXPECT_EQ(e->Nested.Count, 3);
    ASSERT_EQ(e->Records.size(), 2u);
    EXPECT_EQ(e->Records[0].Label, "a");
    EXPECT_EQ(e->Records[1].Count, 2);
  }
  EXPECT_NE(FirstDecl(*t).keys.get(), nullptr) << "a clean entry keeps where its keys fall";
}

TEST_F(RepeatedBuildTest, ProblemsAreReportedAlikeOnEveryBuild) {
  // An unknown key, a value of the wrong kind, a reference to nothing and an unknown key in a
  // record: each build reports the same list in the same order.
  WriteFile("broken", R"({"name": "R", "components": [
      {"type": "Everything", "Valu": 1, "I": "two", "Obj": {"ref": "Missing"}, "F": 0.5,
       "Nested": {"Cnt": 1, "Count": 4}}]})");
  TemplateHandle t = LoadResource("broken");
  ASSERT_NE(t, nullptr);
  std::vector<std::string> first, later;
  SceneObject* root = Build(*t, &first);
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(first.size(), 4u);
  for (int build = 0; build < 3; ++build) {
    SCOPED_TRACE(build);
    root = Build(*t, &later);
    EXPECT_EQ(later, first);
    const auto* e = root->GetComponent<Everything>();
    EXPECT_EQ(e->I, 0) << "the broken field keeps its default";
    EXPECT_FLOAT_EQ(e->F, 0.5f);
    EXPECT_EQ(e->Nested.Count, 4);
  }
}

TEST_F(RepeatedBuildTest, AChangedFieldListIsMatchedByName) {
  WriteFile("shifting", R"({"name": "S", "components": [
      {"type": "Shifting", "C": 3, "Parts": [{"Y": 2}, {"X": 1}], "A": 1, "Part": {"Y": 5}}]})");
  TemplateHandle t = LoadResource("shifting");
  ASSERT_NE(t, nullptr);
  // The first build learns the list, the second keeps where the keys fall.
  for (int build = 0; build < 2; ++build) Build(*t);
  ASSERT_NE(FirstDecl(*t).keys.get(), nullptr);

  // Extra, A, B, C, then X and Y of Part and of each of Parts.
  const auto values = [](SceneObject* root) {
    const auto* s = root->GetComponent<Shifting>();
    std::vector<int> v{s->Extra, s->A, s->B, s->C, s->Part.Extra, s->Part.X, s->Part.Y};
    for (const ShiftingPart& p : s->Parts) v.insert(v.end(), {p.Extra, p.X, p.Y});
    return v;
  };
  const std::vector<int> expected{0, 1, 0, 3, 0, 0, 5, 0, 0, 2, 0, 1, 0};
  EXPECT_EQ(values(Build(*t)), expected);
  shifted = true;
  for (int build = 0; build < 2; ++build) EXPECT_EQ(values(Build(*t)), expected);
  shifted = false;
  EXPECT_EQ(values(Build(*t)), expected);
}

TEST_F(RepeatedBuildTest, APlanIsFollowedOnlyForItsOwnEntryAndType) {
  const Json entry = Json::parse(R"({"type": "Plain", "A": 1, "C": 3})");
  const Json other = Json::parse(R"({"type": "Plain", "C": 6, "B": 5})");
  const Json unknown = Json::parse(R"({"type": "Plain", "A": 1, "Nope": 4})");
  KeptPlan plan, unknownPlan;
  SceneObject* obj = world.CreateObject("O");
  ContentDiagnostics diag(false);
  ReadContext ctx;
  ctx.diag = &diag;
  ctx.object = obj;
  FieldReader reader(ctx);
  // Once the lists are learnt, the first read makes the plan and the later ones follow it.
  {
    KeptPlan scratch;
    reader.ReadComponent(*obj->AddComponent<Plain>(), entry, scratch);
    reader.ReadComponent(*obj->AddComponent<Reordered>(), entry, scratch);
  }
  for (int read = 0; read < 3; ++read) {
    SCOPED_TRACE(read);
    auto* p = obj->AddComponent<Plain>();
    auto* r = obj->AddComponent<Reordered>();
    auto* o = obj->AddComponent<Plain>();
    diag.Clear();
    reader.ReadComponent(*p, entry, plan);
    reader.ReadComponent(*r, entry, plan);  // another type: read by its own list
    reader.ReadComponent(*o, other, plan);  // another entry: read by its own keys
    EXPECT_TRUE(diag.empty());
    EXPECT_EQ(std::vector<int>({p->A, p->B, p->C}), std::vector<int>({1, 0, 3}));
    EXPECT_EQ(std::vector<int>({r->A, r->B, r->C}), std::vector<int>({1, 0, 3}));
    EXPECT_EQ(std::vector<int>({o->A, o->B, o->C}), std::vector<int>({0, 5, 6}));
    // A key that names no field is reported on every read, whatever the type.
    reader.ReadComponent(*r, unknown, unknownPlan);
    reader.ReadComponent(*p, unknown, unknownPlan);
    ASSERT_EQ(diag.size(), 2u);
    EXPECT_EQ(diag.issues()[0].field, "Reordered.Nope");
    EXPECT_EQ(diag.issues()[1].field, "Plain.Nope");
  }
  EXPECT_NE(plan.get(), nullptr);
}

}  // namespace
}  // namespace dd::test
