#pragma once
#include "engine/scene/Component.h"

namespace dd::game {

// The store review behind the main menu's rate button.
class AppRating : public Component {
  DD_COMPONENT(AppRating)
 public:
  static inline AppRating* instance = nullptr;

  void OnCreate() override;
  void OnDestroy() override;

  // Prepares a review request anew.
  void Init();
  // Launches the store's review sheet, preparing a request first when none is ready.
  void RateAndReview();
};

}  // namespace dd::game
