#pragma once
// The no-internet popup itself. While it is up the game stands still (time and sound paused)
// and the banners are hidden; its retry button removes it once the connection is back.
#include "engine/scene/Component.h"

namespace dd::game {

class NoInternetPanel : public Component {
  DD_COMPONENT(NoInternetPanel)
 public:
  bool PauseTimeScale = true;
  bool MuteAudioListner = true;

  void Fields(FieldVisitor& f) override;
  void OnFirstFrame() override;
  void OnDestroy() override;

  // The retry button.
  void Panel_RetryBtn();
  // Still offline: a toast in English, the Wi-Fi picker for every other language.
  void ShowToast();
  void OpenWifiSettings();
  void PauseBackground(bool value);

 private:
  bool shown_ = false;
};

}  // namespace dd::game
