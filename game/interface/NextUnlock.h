#pragma once
// Progress toward the next unlockable item on the level-complete panel: the item's picture fills
// from the progress before this level to the progress after it, with a percentage beside it, and
// a popup announces the item once its fill reaches 100 %. Nothing is stored: each level number
// maps to a fixed step of the authored table.
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/scene/Component.h"
#include "game/interface/NextUnlockAdapter.h"
#include "game/interface/barFillingType.h"
#include "game/interface/fillBarType.h"

namespace dd {
class Image;
class Text;
}  // namespace dd

namespace dd::game {

class NextUnlock : public Component {
  DD_COMPONENT(NextUnlock)
 public:
  Ref<SceneObject> Logo;
  std::vector<barFillingType> Data;
  // Fill progress over the fill animation's time [0, 1].
  AnimationCurve Behavior;
  Ref<Image> BG_Icon;
  Ref<Image> Main_Icon;
  fillBarType Item = fillBarType::Dress_1;
  Ref<SceneObject> PopUp;
  Ref<SceneObject> ClaimButton;
  Ref<SceneObject> NoThanksButton;
  Ref<Text> Percent;  // optional
  // One step per level completed, in level order.
  std::vector<NextUnlockAdapter> Next_Unlock;
  NextUnlockAdapter tempNext;
  // One picture per item, indexed by fillBarType.
  std::vector<Ref<SceneObject>> AllItems;
  barFillingType currentData;

  void Fields(FieldVisitor& f) override;

  // The level-complete panel is shown.
  void Setup();
  void getCurrentData(fillBarType BarType);
  void Anim(NextUnlockAdapter _adapter);

  // The step of the table shown after completing the level before `visibleLevelId`; beyond
  // the table the steps repeat in a cycle of nine levels. May fall outside the table.
  [[nodiscard]] static int StepIndex(int visibleLevelId, int tableLength);

 private:
  Sequence animate(float from, float to);
};

}  // namespace dd::game
