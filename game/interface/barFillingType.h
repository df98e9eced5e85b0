#pragma once
#include "engine/render/Sprite.h"
#include "engine/scene/Reflect.h"
#include "game/interface/fillBarType.h"

namespace dd::game {

// The pictures of one unlockable item on the next-unlock bar.
struct barFillingType {
  fillBarType Bar_Type = fillBarType::Dress_1;
  Asset<Sprite> Icon;    // the picture that fills
  Asset<Sprite> BGIcon;  // the unfilled picture behind it

  void Fields(FieldVisitor& f) {
    f("Bar_Type", Bar_Type);
    f("Icon", Icon);
    f("BGIcon", BGIcon);
  }
};

}  // namespace dd::game
