/*
 * Runs the settings popup on top of the stored settings. Enabling the object runs OpenPanel, which
 * loads the flags from GameData and scales the window up. Each toggle flips its flag, stores it
 * and bounces its button; UpdatePanel then reads the store again to choose the on or off picture.
 * Closing shrinks the window first and deactivates the object afterwards.
 */
#include "game/interface/SettingsPanel.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "game/core/GameData.h"
#include "game/feedback/SoundManager.h"
#include "game/monetisation/AdsManager.h"

namespace dd::game {

namespace {

void Click() {
  if (SoundManager::Instance) SoundManager::Instance->PlayOnShot(SoundType::ButtonClick, 1.0f);
}

void Pop() {
  if (SoundManager::Instance) SoundManager::Instance->PlayOnShot(SoundType::PanelPop, 1.0f);
}

}  // namespace

void SettingsPanel::Fields(FieldVisitor& f) {
  f("musicButton", musicButton);
  f("soundsButton", soundsButton);
  f("hapticButton", hapticButton);
  f("closeButton", closeButton);
  f("ppButton", ppButton);
  f("MusicOn", MusicOn);
  f("MusicOff", MusicOff);
  f("SoundsOn", SoundsOn);
  f("SoundsOff", SoundsOff);
  f("HapticOn", HapticOn);
  f("HapticOff", HapticOff);
  f("Panel", Panel);
  f("musicEnabled", musicEnabled);
  f("soundEnabled", soundEnabled);
  f("hapticEnabled", hapticEnabled);
}

void SettingsPanel::OnEnable() { OpenPanel(); }

void SettingsPanel::OnFirstFrame() {
  musicButton->AddListener([this] { ToggleMusic(); });
  soundsButton->AddListener([this] { ToggleSound(); });
  hapticButton->AddListener([this] { ToggleHaptic(); });
  closeButton->AddListener([this] { ClosePanel(); });
  ppButton->AddListener([this] { OpenPrivacy(); });
  Panel->transform().SetLocalScale({0, 0, 0});
}

void SettingsPanel::OpenPanel() {
  // Called from a button while hidden: showing the popup enables it, and that opens it once.
  if (!gameObject().activeInHierarchy()) {
    gameObject().SetActive(true);
    return;
  }
  Click();
  // Read again at each opening, so a toggle flips the stored state. A value other than 1 counts as
  // off.
  musicEnabled = GameData::MusicVolume() == 1;
  soundEnabled = GameData::SoundVolume() == 1;
  hapticEnabled = GameData::Vibration() == 1;
  UpdatePanel();
  Pop();
  Transform& window = Panel->transform();
  window.SetLocalScale({0, 0, 0});
  gameObject().SetActive(true);
  Tweens(world()).Scale(window, 1.0f, 0.5f).SetEase(Ease::OutBack);
}

// Uses the store and not the flags, so a toggle must save before this runs. A value that is
// neither 0 nor 1 hides both pictures of its pair.
void SettingsPanel::UpdatePanel() {
  const int music = GameData::MusicVolume();
  const int sound = GameData::SoundVolume();
  const int haptic = GameData::Vibration();
  MusicOn->SetActive(music == 1);
  MusicOff->SetActive(music == 0);
  SoundsOn->SetActive(sound == 1);
  SoundsOff->SetActive(sound == 0);
  HapticOn->SetActive(haptic == 1);
  HapticOff->SetActive(haptic == 0);
}

// Shrinks the button to 0.9 in 0.1 s, then starts it growing back and runs `grown` at that turning
// point, so a switch changes its picture while it is pressed in.
void SettingsPanel::Bounce(Button& button, std::function<void()> grown) {
  Ref<SceneObject> obj(&button.gameObject());
  Tweens(world())
      .Scale(button.transform(), 0.9f, 0.1f)
      .SetEase(Ease::InOutSine)
      .OnComplete([this, obj, grown = std::move(grown)] {
        // The button may have been destroyed during the tween; `grown` is then not run either.
        if (!obj) return;
        Tweens(world()).Scale(obj->transform(), 1.0f, 0.1f).SetEase(Ease::InOutSine);
        if (grown) grown();
      })
      .SetLink(*this);
}

void SettingsPanel::ToggleMusic() {
  musicEnabled = !musicEnabled;
  GameData::SetMusicVolume(musicEnabled ? 1 : 0);
  // The new setting is stored even without a sound manager; only the music itself needs one.
  if (SoundManager::Instance) {
    if (musicEnabled)
      SoundManager::Instance->PlayBG(SoundType::BG, 0.5f);
    else
      SoundManager::Instance->StopBG();
  }
  Click();
  Bounce(*musicButton, [this] { UpdatePanel(); });
}

void SettingsPanel::ToggleSound() {
  soundEnabled = !soundEnabled;
  GameData::SetSoundVolume(soundEnabled ? 1 : 0);
  // After the change: the switch's own click is heard only when sound is now on.
  Click();
  Bounce(*soundsButton, [this] { UpdatePanel(); });
}

void SettingsPanel::ToggleHaptic() {
  // Unlike the sound switch, the order of click and change does not decide whether this click is
  // heard.
  Click();
  hapticEnabled = !hapticEnabled;
  GameData::SetVibration(hapticEnabled ? 1 : 0);
  Bounce(*hapticButton, [this] { UpdatePanel(); });
}

void SettingsPanel::ClosePanel() {
  Click();
  // The closing sound follows the click by 0.1 s, at the button's turning point.
  Bounce(*closeButton, [] { Pop(); });
  // The object stays active for the 0.5 s of shrinking, since deactivating it at once would cut
  // the animation off.
  Tweens(world())
      .Scale(Panel->transform(), 0.0f, 0.5f)
      .SetEase(Ease::InBack)
      .OnComplete([this] { gameObject().SetActive(false); })
      .SetLink(*this);
}

// The two tweens run one after the other, 0.1 s each, so the policy is requested about 0.2 s after
// the click.
void SettingsPanel::OpenPrivacy() {
  Click();
  TweenSystem& tweens = Tweens(world());
  Transform& button = ppButton->transform();
  // The browser opens only once the press has been seen.
  tweens.NewSequence()
      .Append(tweens.Scale(button, 0.9f, 0.1f).SetEase(Ease::InOutSine))
      .Append(tweens.Scale(button, 1.0f, 0.1f).SetEase(Ease::InOutSine))
      .OnComplete([] {
        if (AdsManager::Instance) AdsManager::Instance->VisitPrivacyPolicy();
      })
      .SetLink(*this);
}

}  // namespace dd::game
