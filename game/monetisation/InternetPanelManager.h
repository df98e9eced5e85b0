#pragma once
// The no-internet popup of the advert layer: shown while the device is offline (when the advert
// settings allow it), removed when the connection is back. How often the connection is looked at
// is `Visibility`.
#include <string>

#include "engine/scene/Component.h"
#include "game/monetisation/PopupStatus.h"

namespace dd::game {

class InternetPanelManager : public Component {
  DD_COMPONENT(InternetPanelManager)
 public:
  using PopupStatus = game::PopupStatus;

  PopupStatus Visibility = PopupStatus::OnUpdateLoop;
  std::string resourcePath = "Prefabs/InternetPanel";
  Ref<SceneObject> Panel;  // the popup while it is up

  void Fields(FieldVisitor& f) override;
  void OnEnable() override;
  void OnDisable() override;

  // Called once by the advert layer's start-up.
  void Initialize();
  // `internetStatus` true removes the popup; false shows it, unless the settings say no popup.
  void Hide(bool internetStatus);

 private:
  int sceneListener_ = 0;
};

}  // namespace dd::game
