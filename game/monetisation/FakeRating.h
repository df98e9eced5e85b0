#pragma once
// The star popup behind the main menu's rate button: one to five stars, then submit. A rating
// above three goes on to the store's review sheet (AppRating). Once submitted it is not shown
// again.
#include <vector>

#include "engine/scene/Component.h"

namespace dd {
class Button;
}

namespace dd::game {

class FakeRating : public Component {
  DD_COMPONENT(FakeRating)
 public:
  static inline FakeRating* instance = nullptr;

  Ref<SceneObject> Popup;
  std::vector<Ref<SceneObject>> stars;  // the lit stars
  Ref<Button> Submit;
  // The buttons that rate: the i-th rates i + 1 stars.
  std::vector<Ref<Button>> starButtons;
  int StarsCount = 0;

  // The popup was submitted once ("IsRated").
  [[nodiscard]] static bool onetime();

  void Fields(FieldVisitor& f) override;
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override;

  void Rate(int count);
  void OnSubmitFakeRating();
  void ShowFakeRatingPanel();
};

}  // namespace dd::game
