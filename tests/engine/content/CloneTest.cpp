/*
 * Checks copying of live objects with Instantiate: which references move to the copy, which values
 * it takes, and when its hooks run. The fixture builds a doll whose references all point into its
 * own subtree, plus a separate outside object. Tests change the live doll first and copy it
 * afterwards, so a copy made from the file instead of the object would be noticed.
 */
#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "engine/content/Instantiate.h"
#include "engine/content/ObjectWriter.h"

namespace dd::test {
namespace {

class CloneTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    WriteFile("recipes/tall", R"({"type": "Recipe", "Height": 2})");
    // The doll refers to its own parts in each way a field can: object, component, handler target
    // and list of objects, including "." for itself. Hair is inactive and the Target on Spare
    // disabled, so that both flags can be followed into a copy.
    WriteFile("doll", R"({
      "name": "Doll",
      "components": [{"type": "Everything", "I": 1, "Obj": {"ref": "Body"}, "Comp": {"ref": "Body"},
                      "Rec": "recipes/tall", "OnClick": [{"handler": "Target.Ping", "target": {"ref": "Body"}}],
                      "Objs": [{"ref": "Body/Hair"}, {"ref": "."}]}],
      "children": [
        {"name": "Body", "components": [{"type": "Target", "Value": 3}],
         "children": [{"name": "Hair", "active": false}]},
        {"name": "Spare", "components": [{"type": "Target", "enabled": false}]}
      ]})");
    outside = world.CreateObject("Outside");
    outsideTarget = outside->AddComponent<Target>();
    doll = Instantiate(world, "doll");
  }
  SceneObject* doll = nullptr;
  SceneObject* outside = nullptr;
  Target* outsideTarget = nullptr;
};

TEST_F(CloneTest, ReferencesInsideTheSubtreeAreRemappedAndOutsideOnesKept) {
  auto* e = doll->GetComponent<Everything>();
  // Lands at index 2, after the two references from the file, and the handler below at index 1;
  // these are the entries expected to keep pointing outside.
  e->Objs.emplace_back(outside);
  e->OnClick.entries.push_back({"Target.Ping", Ref<SceneObject>(outside)});
  // A reference from outside into the doll. Copying must not redirect it, since its owner is not
  // part of the copy.
  Everything* outerRefs = outside->AddComponent<Everything>();
  outerRefs->Obj = doll->Find("Body");

  SceneObject* copy = Instantiate(*doll);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, doll);
  auto* c = copy->GetComponent<Everything>();
  EXPECT_EQ(c->Obj.get(), copy->Find("Body"));
  EXPECT_EQ(c->Comp.get(), copy->Find("Body")->GetComponent<Target>());
  EXPECT_EQ(c->Objs[0].get(), copy->Find("Body/Hair"));
  EXPECT_EQ(c->Objs[1].get(), copy);
  EXPECT_EQ(c->Objs[2].get(), outside);
  EXPECT_EQ(c->OnClick.entries[0].target.get(), copy->Find("Body"));
  EXPECT_EQ(c->OnClick.entries[1].target.get(), outside);
  // The original's references are untouched.
  EXPECT_EQ(e->Obj.get(), doll->Find("Body"));
  EXPECT_EQ(outerRefs->Obj.get(), doll->Find("Body"));

  // Copying a subtree: a reference to the part left out stays on the original.
  e->Comp = outsideTarget;
  SceneObject* body = doll->Find("Body");
  body->AddComponent<Everything>()->Obj = doll;
  // The doll is the parent of the copied Body and so not in the copied subtree. The reference
  // stays on it, even though the new Body is placed under the doll's copy.
  SceneObject* bodyCopy = Instantiate(*body, copy);
  EXPECT_EQ(bodyCopy->parent(), copy);
  EXPECT_EQ(bodyCopy->GetComponent<Everything>()->Obj.get(), doll);
}

TEST_F(CloneTest, TheCopyHoldsTheLiveValuesNotTheTemplates) {
  auto* e = doll->GetComponent<Everything>();
  e->I = 42;
  e->C = Color(0.2f, 0.4f, 0.6f, 1.0f);
  e->Records.push_back(Inner{5, "five", Color::Red(), {1, 2}});
  e->Curve = AnimationCurve::Linear(0, 0, 1, 3);
  e->E = Shade::Darker;
  doll->transform().SetLocalScale(Vec3(1.5f, 0.5f, 1.0f));
  doll->Find("Body")->transform().SetLocalScale(Vec3(2.0f));
  doll->Find("Body")->GetComponent<Target>()->Value = 11;
  doll->tag = "Doll";
  doll->layer = 3;
  doll->transform().SetPosition(Vec3(4, 5, 6));

  // Given a component, Instantiate copies the whole object that owns it and returns the matching
  // component of the copy.
  Everything* copyE = Instantiate(*e);
  ASSERT_NE(copyE, nullptr);
  SceneObject* copy = &copyE->gameObject();
  EXPECT_EQ(copyE->iAtCreate, 42);  // hooks saw the copied values
  std::string where;
  // The whole tree reads the same, apart from references, which name the copy's own objects.
  EXPECT_TRUE(SameContent(WriteObject(*doll), WriteObject(*copy), where)) << where;
  EXPECT_EQ(copy->transform().position(), Vec3(4, 5, 6));
  EXPECT_FALSE(copy->Find("Body/Hair")->activeSelf());
  EXPECT_FALSE(copy->Find("Spare")->GetComponent<Target>()->enabled());
  EXPECT_EQ(copyE->Rec.get(), e->Rec.get());  // assets are shared, not copied
}

TEST_F(CloneTest, CopiesRunTheirHooksOnlyWhenActive) {
  doll->SetActive(false);
  auto* copyE = Instantiate(*doll->GetComponent<Everything>());
  EXPECT_EQ(copyE->iAtCreate, -1);
  copyE->gameObject().SetActive(true);
  EXPECT_EQ(copyE->iAtCreate, 1);
}

}  // namespace
}  // namespace dd::test
