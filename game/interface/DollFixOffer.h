#pragma once
// The popup that offers to fix a doll that does not pass, for a rewarded advert. It shows a
// crying copy of the player's doll (and, for the full offer, a copy of the reference look). The
// opener writes the title and FixAllDoll, then shows the object: showing builds fresh copies,
// hiding destroys them. Fixing repairs the doll (everything, or only fire and toilet paper);
// skipping lets the doll go on as it is. The full offer approves the doll either way, which lets
// the ending go on.
#include "engine/scene/Component.h"

namespace dd {
class Text;
}

namespace dd::game {

class BodyManager;
class ReferenceManager;
class References;

class DollFixOffer : public Component {
  DD_COMPONENT(DollFixOffer)
 public:
  static constexpr const char* kRewardedPlacement = "Doll Fix Offer";
  static constexpr const char* kSkipPlacement = "FinishLine";

  Ref<SceneObject> Popup;
  Ref<SceneObject> DollHolder;
  Ref<SceneObject> DollRefHolder;
  // Their clicks are bound to BUTTON_Fix and BUTTON_Skip in the popup's content.
  Ref<SceneObject> FixBtn, SkipBtn;
  Ref<Text> FixBtnText;
  Ref<Text> PopupTitleText;
  // True: the whole doll (outfit, body, fire, toilet paper; approves it). False: fire and
  // toilet paper only.
  bool FixAllDoll = true;
  Ref<BodyManager> mainDoll;
  Ref<References> mainDollRef;
  Ref<ReferenceManager> refDoll;

  void Fields(FieldVisitor& f) override;

  void OnEnable() override;
  void OnDisable() override;

  void PlaceDoll();
  void PlaceDollReference();
  void PopupAnim();
  void BUTTON_Fix();
  void BUTTON_Skip();

 private:
  void Reward();
  void Close();
  void CompensateSize(BodyManager& copy);

  // Whether showing the popup switched layer 0 on in the interface camera (and hiding it must
  // switch it off again).
  bool raisedCullingMask_ = false;
};

}  // namespace dd::game
