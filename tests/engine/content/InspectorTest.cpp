/*
 * Checks the Inspector, which reads and writes live values by dotted paths such as
 * GameManager.Comp.Value. A path starts at a registered root or a root object of the world, and
 * each further segment steps into a field, reference, array element, component, child or property.
 * The fixture builds a small hub and registers its Everything component as the root "GameManager";
 * the tests then read, write and give faulty paths against it.
 */
#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "engine/content/Inspector.h"
#include "engine/content/Instantiate.h"

namespace dd::test {
namespace {

class InspectorTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    // The two Target values differ, 3 on Player and 8 on Body, so a read shows which object the
    // path reached.
    WriteFile("hub", R"({"name": "Hub", "components": [{"type": "Everything", "F": 1.5,
        "Comp": {"ref": "Player/Body"}, "Obj": {"ref": "Player"}, "Records": [{"Label": "x"}, {"Label": "y"}]}],
      "children": [{"name": "Player", "components": [{"type": "Target", "Value": 3}],
                    "children": [{"name": "Body", "position": [0, 1, 0], "components": [{"type": "Target", "Value": 8}]}]}]})");
    hub = Instantiate(world, "hub");
    Everything* e = hub->GetComponent<Everything>();
    // The lambda holds a bare pointer to a component of this test's world, so TearDown must
    // unregister the root before that world goes away.
    Inspector::RegisterRoot("GameManager", [e] { return e; });
  }
  void TearDown() override {
    Inspector::UnregisterRoot("GameManager");
    ContentTest::TearDown();
  }
  SceneObject* hub = nullptr;
};

TEST_F(InspectorTest, ReadsFollowRootsFieldsReferencesComponentsAndChildren) {
  struct Case {
    const char* path;
    const char* value;
  };
  const Case cases[] = {
      {"GameManager.F", "1.5"},
      {"GameManager.Comp.Value", "8"},                 // a component reference is followed
      {"GameManager.Obj.Target.Value", "3"},           // an object reference, then a component on it
      {"GameManager.Obj.Body.Target.Value", "8"},      // a child by name
      {"GameManager.Records.1.Label", "\"y\""},
      {"GameManager.Records.length", "2"},
      {"GameManager.Comp", "{\"ref\": \"/Hub/Player/Body\"}"},
      {"GameManager.enabled", "true"},
      {"Hub.Player.Body.position", "[0, 1, 0]"},      // a root object by name, then a property
      {"Hub.Player.Body.worldPosition", "[0, 1, 0]"},
      {"GameManager.Player.active", "true"},           // a segment no field matches goes to the object
  };
  // Values are compared as parsed JSON, not as text, so spacing and the way a number is printed do
  // not matter.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    InspectResult r = Inspector::Read(world, c.path);
    ASSERT_TRUE(r.ok) << r.error;
    std::string where;
    EXPECT_TRUE(SameContent(Json::parse(c.value), r.value, where)) << where << " read " << r.value.dump();
  }
}

TEST_F(InspectorTest, WritesSetLiveValues) {
  EXPECT_TRUE(Inspector::Write(world, "GameManager.Comp.Value", 11).ok);
  EXPECT_EQ(hub->Find("Player/Body")->GetComponent<Target>()->Value, 11);
  // A reference is written in the same form as it is read: an object with "ref" and a path from
  // the world's root.
  EXPECT_TRUE(Inspector::Write(world, "GameManager.Obj", Json::parse(R"({"ref": "/Hub/Player/Body"})")).ok);
  EXPECT_EQ(hub->GetComponent<Everything>()->Obj.get(), hub->Find("Player/Body"));
  EXPECT_TRUE(Inspector::Write(world, "Hub.Player.active", false).ok);
  EXPECT_FALSE(hub->Find("Player")->activeSelf());
  // Enumerations are written by member name.
  EXPECT_TRUE(Inspector::Write(world, "GameManager.E", "Darker").ok);
  EXPECT_EQ(hub->GetComponent<Everything>()->E, Shade::Darker);
}

TEST_F(InspectorTest, ABadPathOrValueSaysWhatWasWrong) {
  struct Case {
    const char* path;
    const char* error;
  };
  // One row for each way to fail: an unknown first segment, an unknown later one, an index past
  // the end and a step into a plain number.
  const Case reads[] = {
      {"Nobody.F", "'Nobody' is neither a registered root nor a root object"},
      {"GameManager.Nope", "GameManager has no field, component, child or property 'Nope'"},
      {"GameManager.Records.5", "index 5 is outside the array of 2"},
      {"GameManager.F.x", "cannot step into 'x'"},
  };
  for (const Case& c : reads) {
    SCOPED_TRACE(c.path);
    InspectResult r = Inspector::Read(world, c.path);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
  InspectResult w = Inspector::Write(world, "GameManager.I", "seven");
  EXPECT_FALSE(w.ok);
  EXPECT_NE(w.error.find("expected an integer"), std::string::npos) << w.error;
  // A rejected write leaves the field as it was; the file does not set I, so it is still 0.
  EXPECT_EQ(hub->GetComponent<Everything>()->I, 0);
  // Following a null reference must give an error that says so, not one about an unknown segment.
  hub->GetComponent<Everything>()->Obj = nullptr;
  EXPECT_NE(Inspector::Read(world, "GameManager.Obj.name").error.find("is null"), std::string::npos);
}

}  // namespace
}  // namespace dd::test
