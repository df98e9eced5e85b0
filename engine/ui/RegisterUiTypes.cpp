/*
 * Makes the interface component types known to a type registry and gives a world the systems that
 * lay out, draw and hit-test them.
 */
#include "engine/ui/RegisterUiTypes.h"

#include "engine/render/RenderWorld.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/ImmediateLabels.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace dd {

void RegisterUiTypes(TypeRegistry& registry) {
  registry.Register<RectTransform>();
  registry.Register<Canvas>();
  registry.Register<CanvasGroup>();
  registry.Register<Graphic>();
  registry.Register<Image>();
  registry.Register<Text>();
  registry.Register<Button>();
  registry.Register<Joystick>();
}

void InstallUiSystems(World& world) {
  // The RenderWorld goes in first: UiSystem reads the screen's size and version from it at each
  // refresh and falls back to 1080 by 1920 without one.
  RenderWorld::Install(world);
  UiSystem::Install(world);
  EventSystem::Install(world);
  ImmediateLabels::Install(world);
}

}  // namespace dd
