#pragma once
// The game's sound effects and background music: effects as one-shots on one source, music
// looping on another, both scaled by the sound and music switches of the settings. One sound
// manager lives for the whole run; later copies remove themselves.
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "game/feedback/SoundClass.h"

namespace dd {
class AudioSource;
}

namespace dd {
class ValidatorReport;
}

namespace dd::game {

class SoundManager : public Component {
  DD_COMPONENT(SoundManager)
 public:
  static inline SoundManager* Instance = nullptr;
  static constexpr float kCoolDown = 0.1f;  // seconds an entry rests after it played

  std::vector<SoundClass> soundData;
  Ref<AudioSource> OneShotSound;
  Ref<AudioSource> BgSound;

  void Fields(FieldVisitor& f) override;

  void OnCreate() override;
  void OnDestroy() override;

  // Plays the first entry of `type` that is not resting and has a clip; nothing when none.
  void PlayOnShot(SoundType type, float vol);
  // Starts the music of `type` from its beginning, looping.
  void PlayBG(SoundType type, float vol);
  void StopBG();
  void Delay(std::function<void()> Callback, float t) { DelayedCall(std::move(Callback), t); }

  // Every sound type that has no entry with a clip, for the content validator.
  [[nodiscard]] std::vector<SoundType> MissingTypes() const;
  static void Validate(Component& component, dd::ValidatorReport& report);

 private:
  bool duplicate_ = false;
};

// Plays a button's click: every button of the interface sounds before it acts.
void PlayButtonClick();

}  // namespace dd::game
