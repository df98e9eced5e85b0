#pragma once
// The settings screen's privacy button: shown only where consent is required, it reopens the
// consent form; when the form closes the flags are worked out again and passed on.
#include "engine/scene/Component.h"
#include "engine/services/Subscription.h"

namespace dd::game {

class ConsentSettings : public Component {
  DD_COMPONENT(ConsentSettings)
 public:
  Ref<SceneObject> SettingsBtn;
  bool isLoading = false;  // the form was asked for and has not closed yet

  void Fields(FieldVisitor& f) override;
  void OnFirstFrame() override;
  void OnDestroy() override;

  // Bound to the button. A tap while the form is on its way is ignored.
  void OpenSettings();

 private:
  void OnFormClosed(bool failed, const std::string& message, const std::string& cmpMessage);

  CallHandle form_;
};

}  // namespace dd::game
