#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/scene/Reflect.h"
#include "game/feedback/SoundType.h"

namespace dd::game {

// One entry of the sound table. Several entries may share a type; an entry that has just
// played rests for 0.1 s, so a second entry of its type can sound meanwhile.
struct SoundClass {
  SoundType Type = SoundType::ButtonClick;
  Asset<AudioClip> clip;
  bool canSound = true;

  void Fields(FieldVisitor& f) {
    f("Type", Type);
    f("clip", clip);
    f("canSound", canSound);
  }
};

}  // namespace dd::game
