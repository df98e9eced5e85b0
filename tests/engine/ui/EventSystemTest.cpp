#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestWorld.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerHandlers.h"

namespace dd {
namespace {

using test::UiTestWorld;

std::vector<std::string> g_events;

// Records every pointer event it gets, as "<object>.<event>".
class Recorder : public Component,
                 public PointerDownHandler,
                 public PointerUpHandler,
                 public PointerClickHandler {
  DD_COMPONENT(Recorder)
 public:
  void OnPointerDown(PointerEventData&) override { Log("down"); }
  void OnPointerUp(PointerEventData&) override { Log("up"); }
  void OnPointerClick(PointerEventData&) override { Log("click"); }
  void Log(const char* what) { g_events.push_back(gameObject().name + "." + what); }
};

class Dragger : public Component, public DragHandler {
  DD_COMPONENT(Dragger)
 public:
  void OnBeginDrag(PointerEventData&) override { g_events.push_back(gameObject().name + ".begin"); }
  void OnDrag(PointerEventData& e) override {
    g_events.push_back(gameObject().name + ".drag");
    last = e.position;
  }
  void OnEndDrag(PointerEventData&) override { g_events.push_back(gameObject().name + ".end"); }
  Vec2 last{0, 0};
};

class EventSystemTest : public testing::Test {
 protected:
  void SetUp() override {
    g_events.clear();
    // A touch field over the whole screen, then a 400 × 400 panel in the middle (drawn later, so
    // on top) with an icon inside it that handles nothing itself.
    field = t.FullScreen("Field");
    field->gameObject().AddComponent<Recorder>();
    panel = t.Box("Panel", nullptr, {400, 400});
    panel->gameObject().AddComponent<Recorder>();
    icon = t.Box("Icon", &panel->gameObject(), {100, 100});
  }
  void Tap(Vec2 p) {
    t.events().PointerDown(p);
    t.events().PointerUp(p);
  }
  std::vector<std::string> Take() { return std::exchange(g_events, {}); }

  UiTestWorld t;
  Image* field = nullptr;
  Image* panel = nullptr;
  Image* icon = nullptr;
};

using Events = std::vector<std::string>;

TEST_F(EventSystemTest, TheTopmostTargetTakesTheEventOrPassesItToItsParent) {
  Tap({540, 960});  // on the icon: no handler there, its parent panel handles it
  EXPECT_EQ(Take(), (Events{"Panel.down", "Panel.up", "Panel.click"}));
  Tap({540 + 150, 960});  // on the panel, beside the icon
  EXPECT_EQ(Take(), (Events{"Panel.down", "Panel.up", "Panel.click"}));
  Tap({100, 100});  // only the field is there
  EXPECT_EQ(Take(), (Events{"Field.down", "Field.up", "Field.click"}));

  // A later sibling is on top: a second panel over the first takes the press.
  Image* popup = t.Box("Popup", nullptr, {200, 200});
  popup->gameObject().AddComponent<Recorder>();
  Tap({540, 960});
  EXPECT_EQ(Take(), (Events{"Popup.down", "Popup.up", "Popup.click"}));
  // Not a raycast target: pointers pass through it.
  popup->raycastTarget = false;
  Tap({540, 960});
  EXPECT_EQ(Take(), (Events{"Panel.down", "Panel.up", "Panel.click"}));
}

TEST_F(EventSystemTest, ACanvasGroupThatDoesNotBlockLetsPointersThrough) {
  auto* group = panel->gameObject().AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  Tap({540, 960});
  EXPECT_EQ(Take(), (Events{"Field.down", "Field.up", "Field.click"}));
  // A group below that ignores its parents blocks again for its own branch.
  auto* inner = icon->gameObject().AddComponent<CanvasGroup>();
  inner->ignoreParentGroups = true;
  Tap({540, 960});
  EXPECT_EQ(Take(), (Events{"Panel.down", "Panel.up", "Panel.click"}));
  Tap({540 + 150, 960});
  EXPECT_EQ(Take(), (Events{"Field.down", "Field.up", "Field.click"}));
}

TEST_F(EventSystemTest, HigherCanvasSortOrderIsOnTopWhateverTheCreationOrder) {
  SceneObject* overlayObj = t.world.CreateObject("Overlay");
  overlayObj->AddComponent<RectTransform>();
  auto* overlay = overlayObj->AddComponent<Canvas>();
  Image* cover = t.FullScreen("Cover", overlayObj);
  cover->gameObject().AddComponent<Recorder>();
  Tap({540, 960});
  EXPECT_EQ(Take(), (Events{"Cover.down", "Cover.up", "Cover.click"}));
  overlay->sortingOrder = -1;
  Tap({540, 960});
  EXPECT_EQ(Take(), (Events{"Panel.down", "Panel.up", "Panel.click"}));
}

TEST_F(EventSystemTest, UpGoesToThePressedObjectAndClicksOnlyOverIt) {
  t.events().PointerDown({540, 960});
  t.events().PointerMove({100, 100});
  t.events().PointerUp({100, 100});
  EXPECT_EQ(Take(), (Events{"Panel.down", "Panel.up"})) << "released over the field: no click";
  t.events().PointerDown({100, 100});
  t.events().PointerUp({110, 105});
  EXPECT_EQ(Take(), (Events{"Field.down", "Field.up", "Field.click"}));
  // Ending the press by destroying what was pressed sends nothing to the dead object.
  t.events().PointerDown({540, 960});
  t.world.DestroyImmediate(&panel->gameObject());
  t.events().PointerUp({540, 960});
  EXPECT_EQ(Take(), (Events{"Panel.down"}));
}

TEST_F(EventSystemTest, ADragStartsPastTheThresholdAndTakesThePressFromAnotherObject) {
  auto* drag = field->gameObject().AddComponent<Dragger>();
  // On the field itself: it is pressed and dragged at once, and may still click.
  t.events().PointerDown({100, 100});
  t.events().PointerMove({105, 100});
  EXPECT_EQ(Take(), (Events{"Field.down"})) << "5 pixels: not yet a drag";
  t.events().PointerMove({130, 100});
  t.events().PointerMove({160, 100});
  t.events().PointerUp({160, 100});
  EXPECT_EQ(Take(), (Events{"Field.begin", "Field.drag", "Field.drag", "Field.up", "Field.click", "Field.end"}));
  EXPECT_EQ(drag->last, Vec2(160, 100));

  // A drag handler above the pressed panel: once dragging, the panel's press ends, no click.
  panel->gameObject().transform().SetParent(&field->gameObject().transform(), true);
  t.events().PointerDown({540, 960});
  t.events().PointerMove({600, 960});
  t.events().PointerUp({540, 960});
  EXPECT_EQ(Take(), (Events{"Panel.down", "Field.begin", "Panel.up", "Field.drag", "Field.end"}));
}

// The hit test keeps its walk between pointer events: every change to the tree after the first
// answer (fields, activation, new and moved objects, destroys) must show in the next one.
TEST_F(EventSystemTest, TheHitTestFollowsEveryChangeAfterItsFirstAnswer) {
  const Vec2 centre{540, 960};
  const auto hit = [&] {
    SceneObject* o = t.ui().Raycast(centre);
    return o ? o->name : std::string("nothing");
  };
  EXPECT_EQ(hit(), "Icon");
  icon->raycastTarget = false;
  EXPECT_EQ(hit(), "Panel");
  icon->raycastTarget = true;
  icon->gameObject().SetActive(false);
  EXPECT_EQ(hit(), "Panel");
  icon->gameObject().SetActive(true);
  EXPECT_EQ(hit(), "Icon");
  Image* cover = t.FullScreen("Cover");
  EXPECT_EQ(hit(), "Cover") << "made last: on top";
  cover->gameObject().transform().SetSiblingIndex(0);
  EXPECT_EQ(hit(), "Icon") << "moved to the bottom";
  // A branch whose top has no rect (a model shown in the interface) still holds targets.
  SceneObject* model = t.world.CreateObject("Model", t.canvasObject);
  t.Box("Badge", model, {50, 50});
  EXPECT_EQ(hit(), "Badge");
  t.world.DestroyImmediate(model);
  EXPECT_EQ(hit(), "Icon");
  icon->gameObject().transform().SetParent(&field->gameObject().transform(), true);
  EXPECT_EQ(hit(), "Panel") << "under the field, below the panel";
  panel->gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false;
  EXPECT_EQ(hit(), "Icon");
}

}  // namespace
}  // namespace dd
