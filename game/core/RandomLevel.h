#pragma once
#include "engine/scene/Reflect.h"

namespace dd::game {

// One run of consecutive authored levels played after the last authored level.
struct RandomLevel {
  int index = 0;       // index into AllLevels of the run's first level
  int levelCount = 1;  // how many consecutive levels the run plays

  void Fields(FieldVisitor& f) {
    f("index", index);
    f("levelCount", levelCount);
  }
};

}  // namespace dd::game
