/*
 * Clicks a button in a small UI world, by pointer events and by a direct call, and checks what
 * runs, in what order, and how the button is tinted. A handler named in the button's data and
 * listeners added in code write to one global list, so their order and number can be compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestWorld.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

namespace dd {
namespace {

using test::UiTestWorld;

// Global so that the handler method and listeners without captures can reach it; SetUp clears it,
// or calls from one test would show in the next.
std::vector<std::string> g_calls;

class Buttons : public Component {
  DD_COMPONENT(Buttons)
 public:
  void BUTTON_Play() { g_calls.push_back("BUTTON_Play"); }
};

class ButtonTest : public testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    // The authored entry names its handler by text, so the method is registered under that name
    // and a Buttons component is put in the world to receive the call.
    TypeRegistry::Global().RegisterHandler<Buttons>("BUTTON_Play", &Buttons::BUTTON_Play);
    t.world.CreateObject("ButtonsManager")->AddComponent<Buttons>();
    image = t.Box("Play", nullptr, {300, 120});
    button = image->gameObject().AddComponent<Button>();
    button->onClick.entries.push_back({"Buttons.BUTTON_Play", {}});
    button->AddListener([] { g_calls.push_back("listener 1"); });
    button->AddListener([] { g_calls.push_back("listener 2"); });
  }
  void Tap() {
    t.events().PointerDown({540, 960});
    t.events().PointerUp({540, 960});
  }
  UiTestWorld t;
  Image* image = nullptr;
  Button* button = nullptr;
};

TEST_F(ButtonTest, AClickCallsTheAuthoredHandlersThenTheListeners) {
  Tap();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"BUTTON_Play", "listener 1", "listener 2"}));
  g_calls.clear();
  button->Click();
  EXPECT_EQ(g_calls.size(), 3u) << "Click() presses it as a finger would";

  // A listener that removes every listener: the rest of this click still runs.
  g_calls.clear();
  button->RemoveAllListeners();
  button->AddListener([this] {
    g_calls.push_back("once");
    button->RemoveAllListeners();
  });
  button->AddListener([] { g_calls.push_back("after"); });
  button->Click();
  // The second click finds no listeners left but still calls the authored handler, which
  // RemoveAllListeners does not touch.
  button->Click();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"BUTTON_Play", "once", "after", "BUTTON_Play"}));
}

TEST_F(ButtonTest, NothingHappensUnlessTheButtonAndItsGroupsAreInteractable) {
  button->interactable = false;
  Tap();
  button->Click();
  EXPECT_TRUE(g_calls.empty());
  button->interactable = true;
  auto* group = t.canvasObject->AddComponent<CanvasGroup>();
  // The group sits on the canvas object and blocks the button although the button's own flag is
  // on.
  group->interactable = false;
  Tap();
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(button->CurrentTint(), button->disabledColor);
  group->interactable = true;
  Tap();
  EXPECT_EQ(g_calls.size(), 3u);
}

TEST_F(ButtonTest, ThePressedStateTintsItsGraphicInTheDrawList) {
  std::vector<UiSystem::DrawItem> items;
  t.events().PointerDown({540, 960});
  EXPECT_TRUE(button->pressed());
  t.ui().CollectDrawList(items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].color, button->pressedColor);
  t.events().PointerUp({540, 960});
  // items is used again and its first entry read, so collecting has to replace the old entries,
  // not add to them.
  t.ui().CollectDrawList(items);
  EXPECT_EQ(items[0].color, Color::White());
  EXPECT_FALSE(button->pressed());
}

}  // namespace
}  // namespace dd
