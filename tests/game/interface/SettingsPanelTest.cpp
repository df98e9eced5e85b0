/*
 * Drives the settings popup of the booted headless game by pressing its buttons, then checks which
 * on or off picture is active, what the key-value store holds, and what the audio mixer or browser
 * service recorded. Each test begins with Open, which seeds the store, walks from the main menu to
 * the popup and keeps the panel pointer that later checks read. The tests rely on timing: the
 * music and sound flags change within the press itself, while pictures, links and the closing
 * window need game time from Run.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "game/feedback/SoundManager.h"
#include "game/interface/SettingsPanel.h"
#include "tests/game/interface/RewardFlowFixture.h"

namespace dd::game {
namespace {

class SettingsPanelTest : public RewardFlowFixture {
 protected:
  // Boots with `prepare`'s stored values and opens the popup from the heads-up display.
  template <class F>
  void Open(F prepare) {
    Boot(prepare, FlowOptions());
    ReachMainScene();
    Press("Canvas/MainMenu/PlayButton");
    Run(0.1);
    Press("Canvas/SettingsBtn");
    // Long enough for the window to finish growing: the first test expects scale 1 straight after
    // Open.
    Run(0.6);
    ASSERT_TRUE(Active("Canvas/SettingsPanel/Panel"));
    panel = Find("Canvas/SettingsPanel")->GetComponent<SettingsPanel>();
  }
  void Open() {
    Open([](KeyValueStore&) {});
  }
  bool Shows(const char* picture) {
    return Active(std::string("Canvas/SettingsPanel/Panel/") + picture);
  }
  // The button clicks played since `from`, with their volumes.
  std::vector<float> ClicksSince(std::size_t from) {
    // Plays are logged by clip name, so the click's name is looked up first through its sound
    // type.
    std::string click;
    for (const SoundClass& e : SoundManager::Instance->soundData)
      if (e.Type == SoundType::ButtonClick) click = e.clip->name;
    const auto& plays = AudioMixer::Of(app->world()).plays();
    std::vector<float> out;
    // A count taken earlier by PlaysSoFar is also the index of the first play logged after it.
    for (std::size_t i = from; i < plays.size(); ++i)
      if (plays[i].clip == click) out.push_back(plays[i].volume);
    return out;
  }
  std::size_t PlaysSoFar() { return AudioMixer::Of(app->world()).plays().size(); }

  SettingsPanel* panel = nullptr;
};

TEST_F(SettingsPanelTest, AFreshInstallationShowsEverySwitchOn) {
  Open();
  for (const char* on : {"MusicButton/MusicOn", "SoundButton/SoundsOn", "HapticButton/HapticOn"})
    EXPECT_TRUE(Shows(on)) << on;
  for (const char* off :
       {"MusicButton/MusicOff", "SoundButton/SoundsOff", "HapticButton/HapticOff"})
    EXPECT_FALSE(Shows(off)) << off;
  EXPECT_NEAR(panel->Panel->transform().localScale().x, 1.0f, 1e-4f);
}

TEST_F(SettingsPanelTest, TheMusicSwitchStopsAndRestartsTheMusicAtOnce) {
  Open();
  AudioSource& bg = *SoundManager::Instance->BgSound;
  ASSERT_TRUE(bg.isPlaying());
  Press("Canvas/SettingsPanel/Panel/MusicButton");
  // Store and audio source are checked with no Run after the press; the picture is checked only
  // 0.3 s later.
  EXPECT_EQ(app->store().GetInt("MusicVolume"), 0);
  EXPECT_FALSE(bg.isPlaying());
  Run(0.3);
  EXPECT_TRUE(Shows("MusicButton/MusicOff"));
  EXPECT_FALSE(Shows("MusicButton/MusicOn"));
  Press("Canvas/SettingsPanel/Panel/MusicButton");
  EXPECT_EQ(app->store().GetInt("MusicVolume"), 1);
  EXPECT_TRUE(bg.isPlaying());
  EXPECT_FLOAT_EQ(bg.volume(), 0.5f);
}

TEST_F(SettingsPanelTest, TheSoundSwitchsOwnClickIsSilentWhenItTurnsSoundOff) {
  Open();
  std::size_t from = PlaysSoFar();
  Press("Canvas/SettingsPanel/Panel/SoundButton");
  EXPECT_EQ(app->store().GetInt("SoundVolume"), 0);
  for (float v : ClicksSince(from)) EXPECT_EQ(v, 0.0f);
  Run(0.3);  // the click's rest is over, the switch shows off
  EXPECT_TRUE(Shows("SoundButton/SoundsOff"));
  // Counted afresh so that the first press's click stays out; switching on must give exactly one
  // audible click.
  from = PlaysSoFar();
  Press("Canvas/SettingsPanel/Panel/SoundButton");
  EXPECT_EQ(app->store().GetInt("SoundVolume"), 1);
  const auto clicks = ClicksSince(from);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_GT(clicks[0], 0.0f);
}

TEST_F(SettingsPanelTest, AStoredTwoShowsNeitherPictureAndOpensTheSwitchOff) {
  Open([](KeyValueStore& s) {
    // 2 is neither on nor off: both pictures stay hidden and the flag reads false, so the next
    // press switches on and stores 1.
    s.SetInt("Vibration", 2);
    s.SetInt("MusicVolume", 2);
  });
  EXPECT_FALSE(Shows("HapticButton/HapticOn"));
  EXPECT_FALSE(Shows("HapticButton/HapticOff"));
  EXPECT_FALSE(panel->hapticEnabled);
  EXPECT_FALSE(panel->musicEnabled);
  EXPECT_TRUE(panel->soundEnabled);
  Press("Canvas/SettingsPanel/Panel/HapticButton");
  Run(0.3);
  EXPECT_EQ(app->store().GetInt("Vibration"), 1);
  EXPECT_TRUE(Shows("HapticButton/HapticOn"));
}

TEST_F(SettingsPanelTest, ThePrivacyPolicyOpensOnlyAfterTheButtonsBounce) {
  Open();
  Press("Canvas/SettingsPanel/Panel/PrivacyButton");
  // Nothing is open at 0.15 s; by 0.15 + 0.1 = 0.25 s the page has opened exactly once.
  Run(0.15);
  EXPECT_EQ(app->services().Browser().Count(), 0);
  Run(0.1);
  EXPECT_EQ(app->services().Browser().Count(), 1);
  EXPECT_EQ(app->services().Browser().LastUrl(), "https://dolldash.example/privacy");
}

TEST_F(SettingsPanelTest, ClosingShrinksTheWindowAndHidesThePopup) {
  Open();
  Press("Canvas/SettingsPanel/Panel/CloseButton");
  // At 0.3 s the popup is still active while it shrinks, and at 0.6 s it is hidden.
  Run(0.3);
  EXPECT_TRUE(Active("Canvas/SettingsPanel"));
  Run(0.3);
  EXPECT_FALSE(Active("Canvas/SettingsPanel"));
  // Opening again reads the stored flags afresh.
  app->store().SetInt("SoundVolume", 0);
  // The popup was only deactivated, not destroyed, so `panel` still points at the same component.
  Press("Canvas/SettingsBtn");
  Run(0.1);
  EXPECT_TRUE(Shows("SoundButton/SoundsOff"));
  EXPECT_FALSE(panel->soundEnabled);
}

}  // namespace
}  // namespace dd::game
