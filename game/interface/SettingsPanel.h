#pragma once
// The settings popup: switches for music, sound effects and haptics, a privacy-policy button and
// a close button. The switches write the stored flags at once; the stored flags are the truth
// and are read again at every opening.
#include <functional>

#include "engine/scene/Component.h"

namespace dd {
class Button;
}

namespace dd::game {

class SettingsPanel : public Component {
  DD_COMPONENT(SettingsPanel)
 public:
  Ref<Button> musicButton, soundsButton, hapticButton, closeButton, ppButton;
  Ref<SceneObject> MusicOn, MusicOff;
  Ref<SceneObject> SoundsOn, SoundsOff;
  Ref<SceneObject> HapticOn, HapticOff;
  // The window that scales in and out.
  Ref<SceneObject> Panel;
  bool musicEnabled = true;
  bool soundEnabled = true;
  bool hapticEnabled = true;

  void Fields(FieldVisitor& f) override;
  void OnEnable() override;
  void OnFirstFrame() override;

  // Also bindable to a button while the popup is hidden: showing it opens it.
  void OpenPanel();
  // Shows the pictures that match the stored flags; a value other than 0 or 1 shows neither.
  void UpdatePanel();
  void ToggleMusic();
  void ToggleSound();
  void ToggleHaptic();
  void ClosePanel();
  void OpenPrivacy();

 private:
  // The button shrinks a little and grows back; `grown` runs once it starts growing back.
  void Bounce(Button& button, std::function<void()> grown);
};

}  // namespace dd::game
