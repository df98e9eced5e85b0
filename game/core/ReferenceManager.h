#pragma once
// The reference look in the interface: the outfit the player must match, worn by one of three
// bodies, with the display's adjusting and ending animations.
#include "engine/scene/Component.h"
#include "game/core/PlayerType.h"

namespace dd {
class EndingTweener_MP;
class EndingTweener_SP;
class ReferenceAdjustAnim;
}  // namespace dd

namespace dd::game {

class BodyManager;

class ReferenceManager : public Component {
  DD_COMPONENT(ReferenceManager)
 public:
  PlayerType ActivePlayer = PlayerType::Girl;
  Ref<BodyManager> Girl, Boy, Baby;
  Ref<BodyManager> ActiveBody;
  Ref<dd::ReferenceAdjustAnim> ReferenceAdjustAnim;
  Ref<dd::EndingTweener_MP> EndingTweener_MP;
  Ref<dd::EndingTweener_SP> EndingTweener_SP;
  bool LoadData_Girl = false, LoadData_Boy = false, LoadData_Baby = false;
  int GirlDataSlot = 1, BoyDataSlot = 1, BabyDataSlot = 1;

  void Fields(FieldVisitor& f) override;

  void Init() { SetupActivePlayer(); }
  // Loads the saved outfits the flags ask for, then dresses the body ActivePlayer names.
  void SetupActivePlayer();
  // Dresses `activePlayer` in the current level's reference look; a baby keeps its own skin.
  void Setup(BodyManager& activePlayer);
};

}  // namespace dd::game
