/*
 * Checks that content survives a trip from JSON to live components and back. Templates are written
 * to files, instantiated into the world and turned into JSON again by WriteObject, and SameContent
 * compares the result with the expected JSON, naming the place that differs. Inputs with several
 * spellings are compared with the single form the writer gives. The last test covers comments in
 * files and the normalising of resource paths.
 */
#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "engine/content/Instantiate.h"
#include "engine/content/ObjectWriter.h"
#include "engine/core/Log.h"

namespace dd::test {
namespace {

// Every field kind, written in the canonical form the writer produces.
const char* kEverything = R"({
  "name": "Root",
  "tag": "Player",
  "layer": 5,
  "transform": {"position": [1, 2, 3], "rotation": [10, 20, 30], "scale": [2, 0.5, 1]},
  "components": [{
    "type": "Everything",
    "I": -7, "F": 0.25, "B": true, "S": "dress", "E": "Dark",
    "V2": [1, 2], "V3": [1, 2, 3], "V4": [1, 2, 3, 4], "Q": [0, 0.6, 0, 0.8],
    "C": [1, 0.5, 0.25, 0.75],
    "Curve": [[0, 0, 0, 1], [1, 2, 1, 0]],
    "Obj": {"ref": "Child/Grandchild"},
    "Comp": {"ref": "Child"},
    "Rec": "recipes/tall",
    "OnClick": ["Target.Ping", {"handler": "Target.Ping", "target": {"ref": "Child"}}],
    "Nested": {"Count": 3, "Label": "in", "Tint": [0, 0, 1, 1], "Weights": [0.5, 1.5]},
    "Records": [
      {"Count": 1, "Label": "a", "Tint": [1, 1, 1, 1], "Weights": []},
      {"Count": 2, "Label": "b", "Tint": [0, 1, 0, 1], "Weights": [2]}
    ],
    "Objs": [{"ref": "."}, {"ref": "Child"}, null],
    "Shades": ["Light", "Darker"]
  }],
  "children": [{
    "name": "Child",
    "active": false,
    "components": [{"type": "Target", "Value": 4}, {"type": "Target", "enabled": false, "Value": 5}],
    "children": [{"name": "Grandchild"}]
  }]
})";

class RoundTripTest : public ContentTest {};

TEST_F(RoundTripTest, EveryFieldKindSurvivesLoadAndWrite) {
  // Rec names this file by its path, so it must exist before the template that refers to it is
  // instantiated.
  WriteFile("recipes/tall", R"({"type": "Recipe", "Height": 2})");
  WriteFile("everything", kEverything);
  LogCapture logs;
  SceneObject* root = Instantiate(world, "everything");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(logs.Count(LogLevel::Warn), 0) << (logs.Entries().empty() ? "" : logs.Entries()[0].text);

  auto* e = root->GetComponent<Everything>();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->E, Shade::Dark);
  EXPECT_EQ(e->Obj.get(), root->Find("Child/Grandchild"));
  // Child carries two Targets; a reference without an index means the first, the one with Value 4.
  EXPECT_EQ(e->Comp.get(), root->Find("Child")->GetComponent<Target>());
  ASSERT_NE(e->Rec.get(), nullptr);
  EXPECT_FLOAT_EQ(e->Rec->Height, 2.0f);
  ASSERT_EQ(e->OnClick.entries.size(), 2u);
  EXPECT_EQ(e->OnClick.entries[1].target.get(), root->Find("Child"));
  EXPECT_FLOAT_EQ(e->Curve.Evaluate(1.0f), 2.0f);

  const Json original = Json::parse(kEverything);
  std::string where;
  EXPECT_TRUE(SameContent(original, WriteObject(*root), where)) << where;
}

TEST_F(RoundTripTest, AlternativeFormsReadAsTheirCanonicalValue) {
  struct Case {
    const char* field;
    const char* given;
    const char* canonical;
  };
  // Numbers stand for enum values; a two-digit hex channel is divided by 255, so 80 is 128 / 255 =
  // 0.50196; a missing alpha becomes 1. Three numbers for a rotation are angles in degrees, so 90
  // about y gives sin 45 = 0.70711 in y and w, while four are a quaternion that is normalised. A
  // curve key of two numbers gets zero tangents.
  const Case cases[] = {
      {"E", "4", "\"Dark\""},
      {"E", "5", "\"Darker\""},
      {"C", "\"#FF000080\"", "[1, 0, 0, 0.50196]"},
      {"C", "\"#00FF00\"", "[0, 1, 0, 1]"},
      {"C", "[0.5, 0.5, 0.5]", "[0.5, 0.5, 0.5, 1]"},
      {"Q", "[0, 90, 0]", "[0, 0.70711, 0, 0.70711]"},
      {"Q", "[0, 0, 0, 2]", "[0, 0, 0, 1]"},
      {"I", "3.0", "3"},
      {"Curve", "[[0, 1], {\"time\": 2, \"value\": 3, \"outTangent\": 1}]", "[[0, 1, 0, 0], [2, 3, 0, 1]]"},
      {"Curve", "{\"keys\": [[0, 1]]}", "[[0, 1, 0, 0]]"},
      {"Rec", "\"\"", "null"},
      {"Obj", "{\"ref\": \"./Child\"}", "{\"ref\": \"Child\"}"},
      {"Comp", "{\"ref\": \"Child\", \"component\": \"Target\", \"index\": 1}",
       "{\"ref\": \"Child\", \"component\": \"Target\", \"index\": 1}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.given);
    // Every case rewrites the same path "t", and parsed templates are cached by path, so without
    // this the later cases would read the first one's template.
    ResourceLibrary::Global().Clear();
    WriteFile("t", std::string(R"({"name": "R", "components": [{"type": "Everything", ")") + c.field +
                       "\": " + c.given +
                       R"(}], "children": [{"name": "Child", "components": [{"type": "Target"}, {"type": "Target"}]}]})");
    // The two Targets on Child let the index 1 case pick the second, and Child itself is what the
    // Obj case points at.
    LogCapture logs;
    SceneObject* root = Instantiate(world, "t");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(logs.Count(LogLevel::Warn), 0);
    // The written entry is looked up by field name, so only the field under test is compared and
    // the defaults around it don't matter.
    const Json written = WriteObject(*root)["components"][0][c.field];
    std::string where;
    EXPECT_TRUE(SameContent(Json::parse(c.canonical), written, where)) << where << " written " << written.dump();
    world.DestroyImmediate(root);
  }
}

TEST_F(RoundTripTest, TemplateCommentsAndPathSpellingsAreAccepted) {
  WriteFile("Prefabs/InternetPanel", "// the offline popup\n{\"name\": \"Panel\", \"//\": \"note\"}");
  // A leading slash, the .json ending, a "./" prefix and a doubled slash all lead to the one file.
  for (const char* spelling : {"Prefabs/InternetPanel", "/Prefabs/InternetPanel.json", "./Prefabs//InternetPanel"}) {
    SCOPED_TRACE(spelling);
    TemplateHandle t = LoadResource(spelling);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->roots().front().name, "Panel");
  }
  std::string key, why;
  EXPECT_FALSE(ResourceLibrary::NormalizePath("../secrets", key, &why));
  EXPECT_EQ(why, "climbs out of the content folder");
  LogCapture logs;
  // The first ".." only cancels Prefabs; the second would leave the content folder, so the load is
  // refused and gives null.
  EXPECT_EQ(LoadResource("Prefabs/../../etc/passwd"), nullptr);
  EXPECT_TRUE(logs.Contains("climbs out"));
}

}  // namespace
}  // namespace dd::test
