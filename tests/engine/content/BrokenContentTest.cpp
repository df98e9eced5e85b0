/*
 * Feeds faulty content files to the validator and to the run-time loader, and expects both to name
 * the fault. One table of cases drives two tests: ContentValidator must list an issue with the
 * exact kind, file, object and field, while Instantiate must skip the bad part, log it once and
 * still build the rest. Further tests cover defaults, remembered asset paths, registered
 * validators, data assets and absolute references. The files live in the fixture's folder, and the
 * global library remembers what it has loaded, so tests that change a file clear it before
 * building again.
 */
#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "engine/content/ComponentValidators.h"
#include "engine/content/ContentValidator.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"

namespace dd::test {
namespace {

// One faulty file and the issue it must give. An empty object path means that the file does not
// load at all, and the run-time test branches on it.
struct BrokenCase {
  const char* name;
  const char* text;       // the file "broken.json"
  IssueKind kind;
  const char* object;     // expected object path
  const char* field;      // expected field
  const char* message;    // part of the message
};

// The text is written as broken.json, so a child that uses the template "broken" includes itself.
// A child whose template cannot be loaded is reported on its parent, R, but a bad override on the
// nested object, R/Gate, named by the gate file. Array elements appear as Records[1] in a field
// path, while a key under "set" keeps its own dotted spelling, as in Records.3.
const BrokenCase kCases[] = {
    {"unknown component type", R"({"name": "R", "components": [{"type": "Nope"}]})", IssueKind::UnknownType, "R",
     "Nope", "unknown component type"},
    {"unknown field", R"({"name": "R", "components": [{"type": "Target", "Valu": 1}]})", IssueKind::UnknownField, "R",
     "Target.Valu", "no such field"},
    {"wrong kind", R"({"name": "R", "components": [{"type": "Target", "Value": "two"}]})", IssueKind::WrongKind, "R",
     "Target.Value", "expected an integer, got a string"},
    {"fraction for an integer", R"({"name": "R", "children": [{"name": "A", "children": [{"name": "B",
      "components": [{"type": "Target", "Value": 1.5}]}]}]})", IssueKind::WrongKind, "R/A/B", "Target.Value",
     "expected an integer"},
    {"dangling object reference", R"({"name": "R", "components": [{"type": "Everything", "Obj": {"ref": "Missing"}}]})",
     IssueKind::DanglingRef, "R", "Everything.Obj", "no object at 'Missing'"},
    {"component reference to an object without it",
     R"({"name": "R", "components": [{"type": "Everything", "Comp": {"ref": "."}}]})", IssueKind::DanglingRef, "R",
     "Everything.Comp", "no Target on '.'"},
    {"reference written as a plain string", R"({"name": "R", "components": [{"type": "Everything", "Obj": "R"}]})",
     IssueKind::WrongKind, "R", "Everything.Obj", "{\"ref\": \"path\"}"},
    {"missing asset", R"({"name": "R", "components": [{"type": "Everything", "Rec": "recipes/none"}]})",
     IssueKind::MissingAsset, "R", "Everything.Rec", "'recipes/none' not found"},
    {"unknown handler", R"({"name": "R", "components": [{"type": "Everything", "OnClick": ["Target.Nope"]}]})",
     IssueKind::UnknownHandler, "R", "Everything.OnClick[0]", "no handler 'Target.Nope'"},
    {"enumeration member that does not exist", R"({"name": "R", "components": [{"type": "Everything", "E": "Purple"}]})",
     IssueKind::WrongKind, "R", "Everything.E", "'Purple' is not one of Light, Dark, Darker"},
    {"enumeration number that does not exist", R"({"name": "R", "components": [{"type": "Everything", "E": 2}]})",
     IssueKind::WrongKind, "R", "Everything.E", "2 is not a value"},
    {"wrong kind inside a record", R"({"name": "R", "components": [{"type": "Everything", "Nested": {"Count": true}}]})",
     IssueKind::WrongKind, "R", "Everything.Nested.Count", "expected an integer"},
    {"wrong kind inside an array of records",
     R"({"name": "R", "components": [{"type": "Everything", "Records": [{}, {"Label": 3}]}]})", IssueKind::WrongKind,
     "R", "Everything.Records[1].Label", "expected a string"},
    {"unknown field inside a record", R"({"name": "R", "components": [{"type": "Everything", "Nested": {"Cnt": 1}}]})",
     IssueKind::UnknownField, "R", "Everything.Nested.Cnt", "no such field"},
    {"missing nested template", R"({"name": "R", "children": [{"template": "track/none"}]})", IssueKind::MissingTemplate,
     "R", "template", "template 'track/none' not found"},
    {"template that includes itself", R"({"name": "R", "children": [{"template": "broken"}]})",
     IssueKind::MissingTemplate, "R", "template", "includes itself"},
    {"override of an object the template lacks",
     R"({"name": "R", "children": [{"template": "gate", "set": {"Nope/Target.Value": 1}}]})", IssueKind::DanglingRef,
     "R/Gate", "set.Nope/Target.Value", "no object 'Nope'"},
    {"override of a field the type lacks", R"({"name": "R", "children": [{"template": "gate", "set": {"Target.Nope": 1}}]})",
     IssueKind::UnknownField, "R/Gate", "Target.Nope", "has no field 'Nope'"},
    {"override of a component the object lacks",
     R"({"name": "R", "children": [{"template": "gate", "set": {"Everything.I": 1}}]})", IssueKind::DanglingRef, "R/Gate",
     "Everything.I", "no component 'Everything'"},
    {"override past the end of an array",
     R"({"name": "R", "children": [{"template": "gate", "components": [{"type": "Everything"}],
         "set": {"Everything.Records.3.Label": "x"}}]})", IssueKind::UnknownField, "R/Gate", "Everything.Records.3.Label",
     "index 3 is outside the array of 0"},
    {"unknown key on an object", R"({"name": "R", "colour": [1, 0, 0]})", IssueKind::Format, "R", "colour",
     "unknown key 'colour'"},
    {"position of two numbers", R"({"name": "R", "position": [1, 2]})", IssueKind::WrongKind, "R", "position",
     "expected [x, y, z]"},
    {"set on an object that is not a nested template", R"({"name": "R", "set": {}})", IssueKind::Format, "R", "set",
     "only to a nested template"},
    {"malformed JSON", "{\"name\": \"R\",, }", IssueKind::Format, "", "", "is not valid JSON"},
};

class BrokenContentTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    // The template that the override cases nest. It lies in the folder for each validation too, so
    // it must be valid by itself or it would add issues of its own.
    WriteFile("gate", R"({"name": "Gate", "components": [{"type": "Target", "Value": 1}]})");
  }
  void TearDown() override {
    // The validator table is global and outlives the test; a rule left in it would run on the
    // Target components of later tests.
    ComponentValidators::ClearForTests();
    ContentTest::TearDown();
  }
  // Lists the issues one to a line with their kind, for the message of a failed expectation.
  static std::string Dump(const ContentDiagnostics& d) {
    std::string s;
    for (const auto& i : d.issues()) s += "\n  " + i.ToString() + " [" + IssueKindName(i.kind) + "]";
    return s;
  }
};

TEST_F(BrokenContentTest, TheValidatorNamesFileObjectAndFieldOfEachProblem) {
  for (const BrokenCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Overwrites the file of the previous case, so the folder holds just gate.json and this one.
    WriteFile("broken", c.text);
    ContentValidator validator(dir());
    ContentDiagnostics diag(false);
    // With false the build list is left out; with true the absent scenes/main.json would be
    // reported as well, as the data asset test shows.
    validator.ValidateAll(diag, false);
    // One issue has to match in all parts at once; other issues beside it do not fail the case.
    bool found = false;
    for (const ContentIssue& i : diag.issues())
      found = found || (i.kind == c.kind && i.file == "broken.json" && i.object == c.object && i.field == c.field &&
                        i.message.find(c.message) != std::string::npos);
    EXPECT_TRUE(found) << "issues:" << Dump(diag);
  }
}

TEST_F(BrokenContentTest, AtRunTimeTheBrokenPartIsSkippedAndReportedOnce) {
  for (const BrokenCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // The path is the same in each case, so the library must forget the previous document or it
    // could hand that out instead of the new text.
    ResourceLibrary::Global().Clear();
    WriteFile("broken", c.text);
    LogCapture logs;
    SceneObject* a = Instantiate(world, "broken");
    // Malformed JSON yields no object to build, so the log is checked for the file name alone and
    // the rest of the loop body is skipped.
    if (c.object[0] == '\0') {
      EXPECT_EQ(a, nullptr);
      EXPECT_TRUE(logs.Contains("broken")) << "the load failure names the file";
      continue;
    }
    ASSERT_NE(a, nullptr);
    // The log line starts with the file and the object path, such as "broken.json: R/A/B".
    EXPECT_TRUE(logs.Contains(std::string("broken.json: ") + c.object)) << logs.Entries()[0].text;
    EXPECT_TRUE(logs.Contains(c.field));
    // A second copy is built the same way without repeating the report.
    logs.Clear();
    SceneObject* b = Instantiate(world, "broken");
    ASSERT_NE(b, nullptr);
    // Counts warnings since the Clear above, so it sees the second build alone.
    EXPECT_EQ(logs.Count(LogLevel::Warn), 0);
    // The world is shared by the whole loop; the copies are removed so that they do not pile up
    // from case to case.
    world.DestroyImmediate(a);
    world.DestroyImmediate(b);
  }
}

TEST_F(BrokenContentTest, ABrokenFieldKeepsItsDefaultAndTheRestLoads) {
  WriteFile("partly", R"({"name": "R", "components": [
      {"type": "Nope"},
      {"type": "Everything", "I": "seven", "F": 2.5, "Obj": {"ref": "Gone"}, "Records": [{"Count": "x", "Label": "ok"}]}],
    "children": [{"template": "missing"}, {"name": "Kept"}]})");
  LogCapture logs;
  SceneObject* r = Instantiate(world, "partly");
  ASSERT_NE(r, nullptr);
  auto* e = r->GetComponent<Everything>();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->I, 0);
  EXPECT_FLOAT_EQ(e->F, 2.5f);
  EXPECT_FALSE(e->Obj.IsSet());
  // The record itself survives its bad Count: the element is created, Count stays 0 and Label is
  // still read.
  ASSERT_EQ(e->Records.size(), 1u);
  EXPECT_EQ(e->Records[0].Count, 0);
  EXPECT_EQ(e->Records[0].Label, "ok");
  // The child with the missing template leaves no empty place, so "Kept", second in the file, is
  // at index 0.
  ASSERT_EQ(r->children().size(), 1u);
  EXPECT_EQ(r->children()[0]->name, "Kept");
  // One warning for each fault: the type Nope, the string for I, the reference to Gone, the string
  // for Records[0].Count and the missing template.
  EXPECT_EQ(logs.Count(LogLevel::Warn), 5);
}

// Asset paths found once are remembered between builds of the same document; clearing the
// library forgets its answers, and what the builds remembered must go with them.
TEST_F(BrokenContentTest, AnAssetGoneAfterTheLibraryIsClearedIsSkippedOnTheNextBuild) {
  WriteFile("recipes/tall", R"({"type": "Recipe", "Height": 2})");
  WriteFile("holder", R"({"name": "R", "components": [{"type": "Everything", "Rec": "recipes/tall"}]})");
  // The handle keeps the same document in use for all three builds, even after the library is
  // cleared; loading by path again would get a new document and not exercise what the old one
  // remembers.
  const TemplateHandle t = LoadResource("holder");
  ASSERT_TRUE(t);
  SceneObject* first = Instantiate(world, t);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetComponent<Everything>()->Rec.path, "recipes/tall");
  // The second build can use the remembered asset path, which is the state that the Clear below
  // has to undo.
  SceneObject* again = Instantiate(world, t);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetComponent<Everything>()->Rec.path, "recipes/tall");

  // Both steps must come before the third build: the file has to be gone, and the library has to
  // drop the answer it found while the file existed.
  std::filesystem::remove(dir() / "recipes" / "tall.json");
  ResourceLibrary::Global().Clear();
  SceneObject* after = Instantiate(world, t);
  ASSERT_NE(after, nullptr);
  EXPECT_TRUE(after->GetComponent<Everything>()->Rec.empty());
}

TEST_F(BrokenContentTest, GameValidatorsReportCrossFieldRules) {
  RegisterValidator("Target", [](Component& c, ValidatorReport& report) {
    if (static_cast<Target&>(c).Value < 0) report.Error("Value", "must not be negative");
  });
  // The gate file's own Value of 1 passes the rule, so the override to -1 is the single violation
  // and the count below is exactly 1.
  WriteFile("broken", R"({"name": "R", "children": [{"template": "gate", "name": "G", "set": {"Target.Value": -1}}]})");
  ContentValidator validator(dir());
  ContentDiagnostics diag(false);
  validator.ValidateAll(diag, false);
  ASSERT_EQ(diag.Count(IssueKind::Rule), 1u) << Dump(diag);
  const ContentIssue& i = diag.issues()[0];
  // The issue names gate.json, the file the component comes from, although the bad value is set in
  // broken.json. The object path does use the new name, G.
  EXPECT_EQ(i.file, "gate.json");
  EXPECT_EQ(i.object, "R/G");
  EXPECT_EQ(i.field, "Target.Value");
  // The run-time loader checks the same rules on the first copy.
  LogCapture logs;
  Instantiate(world, "broken");
  EXPECT_TRUE(logs.Contains("must not be negative"));
}

// Which validators apply to a type is worked out once per type: a validator registered later, or
// a table cleared and filled again to the same length, must still be what runs.
TEST_F(BrokenContentTest, ValidatorsFollowTheTableAsItChanges) {
  SceneObject* obj = world.CreateObject("O");
  auto* target = obj->AddComponent<Target>();
  ContentDiagnostics diag(false);
  std::string ran;
  RegisterValidator("Target", [&](Component&, ValidatorReport&) { ran += "a"; });
  // The first run appends "a", before the other validators exist.
  ComponentValidators::Run(*target, diag, "o.json");
  RegisterValidator("Everything", [&](Component&, ValidatorReport&) { ran += "x"; });
  RegisterValidator("Target", [&](Component&, ValidatorReport&) { ran += "b"; });
  // Now both Target validators run in the order they were registered, turning "a" into "aab". The
  // one for Everything is not called for a Target, so no "x" appears.
  ComponentValidators::Run(*target, diag, "o.json");
  EXPECT_EQ(ran, "aab");
  ComponentValidators::ClearForTests();
  RegisterValidator("Everything", [&](Component&, ValidatorReport&) { ran += "x"; });
  // After the clear the table holds one entry again, as it did at the first run, but for another
  // type. Nothing may run for the Target, so the string stays the same.
  ComponentValidators::Run(*target, diag, "o.json");
  EXPECT_EQ(ran, "aab");
}

TEST_F(BrokenContentTest, DataAssetsAndTheBuildListAreChecked) {
  // Three separate faults in one file: a string for a number, a colour of two numbers and a field
  // that Recipe lacks. Each must be reported, so the first does not end the check.
  WriteFile("recipes/bad", R"({"type": "Recipe", "Height": "tall", "Colour": [1, 0], "Extra": 1})");
  WriteFile("recipes/unknown", R"({"type": "Potion"})");
  ContentValidator validator(dir());
  ContentDiagnostics diag(false);
  const auto summary = validator.ValidateAll(diag, true);
  // Files that fail their checks still count, even one of unknown type; the fixture's gate.json is
  // a template and does not.
  EXPECT_EQ(summary.dataAssets, 2u);
  auto has = [&](IssueKind kind, const char* file, const char* field) {
    for (const auto& i : diag.issues())
      if (i.kind == kind && i.file == file && i.field == field) return true;
    return false;
  };
  EXPECT_TRUE(has(IssueKind::WrongKind, "recipes/bad.json", "Recipe.Height")) << Dump(diag);
  EXPECT_TRUE(has(IssueKind::WrongKind, "recipes/bad.json", "Recipe.Colour"));
  EXPECT_TRUE(has(IssueKind::UnknownField, "recipes/bad.json", "Recipe.Extra"));
  EXPECT_TRUE(has(IssueKind::UnknownType, "recipes/unknown.json", "type"));
  // The folder has no scenes/main.json, which the build list asks for. The fault is the absence of
  // the file itself, so the field is empty.
  EXPECT_TRUE(has(IssueKind::MissingTemplate, "scenes/main.json", ""));
}

TEST_F(BrokenContentTest, AbsoluteReferencesAreLeftToRunTime) {
  // The scratch world of the validator holds no scene, so "/Canvas" cannot be checked there.
  WriteFile("panel", R"({"name": "Panel", "components": [{"type": "Everything", "Obj": {"ref": "/Canvas"}}]})");
  ContentValidator validator(dir());
  ContentDiagnostics diag(false);
  validator.ValidateAll(diag, false);
  EXPECT_TRUE(diag.empty()) << Dump(diag);
  SceneObject* canvas = world.CreateObject("Canvas");
  // A leading slash makes the path start at the world's root objects rather than at the panel, so
  // the Canvas created above is found.
  EXPECT_EQ(Instantiate(world, "panel")->GetComponent<Everything>()->Obj.get(), canvas);
  LogCapture logs;
  world.DestroyImmediate(canvas);
  // Faults are reported on the first build of a loaded document, and this one has been built
  // already. Clearing the library makes the next call load it anew and report the Canvas that is
  // now gone.
  ResourceLibrary::Global().Clear();
  Instantiate(world, "panel");
  EXPECT_TRUE(logs.Contains("no object at '/Canvas'"));
}

}  // namespace
}  // namespace dd::test
