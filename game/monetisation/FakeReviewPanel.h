#pragma once
// The advert layer's in-game star panel: one to five stars, then submit. Only a rating above
// three leads on to the store's review sheet. The panel is offered until it has been submitted
// once, in any run.
#include <vector>

#include "engine/scene/Component.h"

namespace dd {
class Button;
}

namespace dd::game {

class FakeReviewPanel : public Component {
  DD_COMPONENT(FakeReviewPanel)
 public:
  static constexpr float kThanksDelay = 0.25f;  // seconds of game time

  Ref<SceneObject> RatingPopup;
  // The lit stars; star i shows when the rating is above i.
  std::vector<Ref<SceneObject>> Stars;
  Ref<SceneObject> ThanksPopup;  // may be absent: the panel then closes on submit
  Ref<Button> SubmitBtn;         // may be absent: a star tap then submits at once
  // The buttons that rate: the i-th rates i + 1 stars.
  std::vector<Ref<Button>> StarButtons;
  int StarsCount = 0;

  // The star panel was submitted, in this run or an earlier one ("HasRated").
  [[nodiscard]] static bool HasRated();

  void Fields(FieldVisitor& f) override;
  void OnFirstFrame() override;

  void Rate(int count);
  void OnSubmitFakeRating();
  void DelayResponse();
  void ReviewPanel_Hide();
};

}  // namespace dd::game
