#pragma once
// What a track object gives back when a runner takes it: a sound, a haptic pulse, a star burst,
// an analytics note. Each goes quietly missing where its manager is absent (a bare test world).
#include <string_view>

#include "game/feedback/SoundType.h"

namespace dd::game {

class PlayerManager;

// Plays `type` at volume 1.
void PlayTrackSound(SoundType type);
// The short pulse of a gate or a pickup.
void PulseForPickup();
// Readies the pulse ahead of play (see Vibration::Prepare).
void PreparePulse();
// The star burst over `runner`'s head, following it.
void StarBurstOver(PlayerManager& runner);
// "GameData" with ["LVL_" + visible level number, what].
void ReportLevelEvent(std::string_view what);

}  // namespace dd::game
