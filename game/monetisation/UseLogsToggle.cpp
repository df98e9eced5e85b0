/*
 * Builds an invisible button on its own canvas, counts the taps on it and turns the advert layer's
 * logs on at the fifth. Create makes the objects and connects the button to Tap, while
 * OnFirstFrame starts the timed removal. The component sits on the canvas root, so destroying its
 * object removes the whole toggle.
 */
#include "game/monetisation/UseLogsToggle.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameData.h"
#include "game/monetisation/AdsLog.h"
#include "game/monetisation/MobileToast.h"
#include "game/monetisation/MonetizationLogger.h"

namespace dd::game {

namespace {
constexpr Color kInvisible{0, 0, 0, 0};
// Above every panel and popup: a tap there must reach the toggle.
constexpr int kSortingOrder = 32000;
}  // namespace

UseLogsToggle* UseLogsToggle::Create(World& world) {
  world.BeginBuild();
  SceneObject* root = world.CreateObject("Use Logs Canvas");
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
  SceneObject* area = world.CreateObject("Use Logs", root);
  auto* rect = area->AddComponent<RectTransform>();
  // With no size delta the area is exactly the anchored part: on a 1000 by 2000 screen, 200 wide
  // and 500 high.
  rect->SetAnchorMin({0.8f, 0.0f});
  rect->SetAnchorMax({1.0f, 0.25f});
  rect->SetSizeDelta({0.0f, 0.0f});
  rect->SetAnchoredPosition({0.0f, 0.0f});
  auto* image = area->AddComponent<Image>();
  image->SetColor(kInvisible);
  auto* button = area->AddComponent<Button>();
  button->targetGraphic = image;
  // Both tints are transparent as well as the image, so a press does not show the button.
  button->normalColor = kInvisible;
  button->pressedColor = kInvisible;
  SceneObject* labelObj = world.CreateObject("Label", area);
  auto* labelRect = labelObj->AddComponent<RectTransform>();
  labelRect->SetAnchorMin({0.0f, 0.0f});
  labelRect->SetAnchorMax({1.0f, 1.0f});
  labelRect->SetSizeDelta({0.0f, 0.0f});
  auto* label = labelObj->AddComponent<Text>();
  label->text = "Use Logs";
  label->SetColor(kInvisible);
  // The label covers the whole button, so it must not take the taps meant for it.
  label->raycastTarget = false;
  auto* toggle = root->AddComponent<UseLogsToggle>();
  world.EndBuild();
  world.KeepAcrossLoads(root);
  // The listener holds a Ref, so a tap after the toggle's destruction finds null and does nothing.
  button->AddListener([ref = Ref<UseLogsToggle>(toggle)] {
    if (ref) ref->Tap();
  });
  return toggle;
}

void UseLogsToggle::Fields(FieldVisitor& f) { f("taps", taps); }

void UseLogsToggle::OnFirstFrame() { StartSequence(RemoveLater()); }

Sequence UseLogsToggle::RemoveLater() {
  // Real time keeps running while the time scale is 0, so a paused game does not delay the
  // removal.
  co_await WaitRealtime{kLifetime};
  world().Destroy(&gameObject());
}

void UseLogsToggle::Tap() {
  // Only the tap that brings the count to exactly five passes; a sixth makes it 6 and returns
  // here.
  if (++taps != kTaps) return;
  MobileToast::Show("Logs Enabled", false);
  GameData::WriteInt(MonetizationLogger::kUseLogs, 1);
  GameData::Store().Save();
  // The stored switch is read again for each MonetizationLogger line, but AdsLog has to be told.
  AdsLog::SetEnabled(true);
}

}  // namespace dd::game
