/*
 * Free functions through which track objects reach the sound, particle, vibration and analytics
 * code. Sound and particles go through singletons that are tested on each call, so a world without
 * them skips the effect.
 */
#include "game/track/TrackFeedback.h"

#include <string>

#include "engine/scene/SceneObject.h"
#include "game/core/GameData.h"
#include "game/feedback/ParticleManager.h"
#include "game/feedback/SoundManager.h"
#include "game/feedback/Vibration.h"
#include "game/monetisation/AnalyticsManager.h"
#include "game/runner/PlayerManager.h"

namespace dd::game {

namespace {
// Above the runner's head and a little behind it, where the burst reads against the sky.
constexpr Vec3 kStarBurstOffset{0.0f, 2.0f, -0.5f};
}  // namespace

void PlayTrackSound(SoundType type) {
  if (SoundManager::Instance) SoundManager::Instance->PlayOnShot(type, 1.0f);
}

void PulseForPickup() { Vibration::Vibrate(Vibration::kPulse); }
void PreparePulse() { Vibration::Prepare(); }

void StarBurstOver(PlayerManager& runner) {
  if (!ParticleManager::Instance) return;
  // The runner's transform gives the start position and is also handed to the spawner. A runner at
  // {1, 0, 5} gets its burst at {1, 2, 4.5}.
  Transform& t = runner.transform();
  ParticleManager::Instance->spawnParticles(
      ParticleType::StarBurst, t.position() + kStarBurstOffset, Vec3{0, 0, 0}, &t, false, false);
}

void ReportLevelEvent(std::string_view what) {
  // Visible level 12 is reported as "LVL_12".
  const std::string level = "LVL_" + std::to_string(GameData::VisibleLevelId());
  AnalyticsManager::ReportCustomEvent(AnalyticsType::GameData, {level, what});
}

}  // namespace dd::game
