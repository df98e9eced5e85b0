#pragma once
// The main scene of the whole game, booted on fresh settings, with the ending's pieces at hand
// and a clock for timelines: frames of 1/60 s, and the game time at which something first held.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/ending/ComparisonManager.h"
#include "game/ending/EndingManager.h"
#include "game/feedback/SoundManager.h"
#include "game/interface/UIManager.h"
#include "game/runner/AiManager.h"
#include "game/runner/PlayerManager.h"
#include "tests/game/core/GameFixture.h"

namespace dd::game {

class EndingFixture : public GameFixture {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;
  // The frame length of Step(); timelines must hold to within one of it.
  float frame = kFrame;

  // Boots into the main scene of the level with visible number `visible`; `prepare` may set
  // more stored values first.
  void Open(int visible, const std::function<void(KeyValueStore&)>& prepare = {}) {
    Boot([&](KeyValueStore& s) {
      s.SetInt("VisibleLevelId", visible);
      s.SetInt("LevelNo", visible - 1);
      if (prepare) prepare(s);
    });
    ReachMainScene();
    app->Frame(kFrame);  // the set-up's own first frame is over
  }

  GameManager& gm() { return *GameManager::Instance; }
  Level& level() { return *gm().Levels->CurrentLevel; }
  UIManager& ui() { return *gm().UI; }
  ComparisonManager& comparison() { return *ui()._ComparsionUI; }
  EndingManager& ending() { return *level().Ending; }
  PlayerManager& player() { return *gm().Player; }
  PlayerManager& rival() { return *gm().AI->Manager; }

  [[nodiscard]] double Now() const { return app->world().time().time; }
  void Step() { app->Frame(frame); }
  void RunFor(double seconds) {
    const double end = Now() + seconds - frame / 2;
    while (Now() < end) Step();
  }
  // Frames until `holds` is true; the game time at which it first held, or -1 after `timeout`.
  double RunUntil(const std::function<bool()>& holds, double timeout) {
    const double end = Now() + timeout;
    while (Now() < end) {
      if (holds()) return Now();
      Step();
    }
    return holds() ? Now() : -1.0;
  }

  // How often a sound of `type` has started since the last ClearSounds().
  int Plays(SoundType type) {
    const AudioMixer* mixer = app->world().GetSystem<AudioMixer>();
    if (!mixer || !SoundManager::Instance) return 0;
    int n = 0;
    for (const PlayRecord& p : mixer->plays())
      for (const SoundClass& entry : SoundManager::Instance->soundData)
        if (entry.Type == type && entry.clip && entry.clip->name == p.clip) {
          ++n;
          break;
        }
    return n;
  }
  void ClearSounds() {
    if (AudioMixer* mixer = app->world().GetSystem<AudioMixer>()) mixer->ClearPlays();
  }
};

// Within one frame of `expected` (a step runs in the first frame at or after its time).
#define EXPECT_AT(actual, expected) EXPECT_NEAR((actual), (expected), frame + 1e-5) << #actual

}  // namespace dd::game
