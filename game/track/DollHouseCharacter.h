#pragma once
#include "engine/scene/Reflect.h"

namespace dd::game {

class BodyManager;
struct SavingData;

// A doll of the doll house: the doll, its confetti and the record of the outfit it was won in.
struct Character {
  Ref<BodyManager> Doll;
  Ref<SceneObject> Confetti;
  Asset<SavingData> SaveFile;

  void Fields(FieldVisitor& f);
};

}  // namespace dd::game
