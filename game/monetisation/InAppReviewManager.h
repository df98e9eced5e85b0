#pragma once
// The review prompts of the advert layer: the in-game star panel, offered once per run until the
// player has rated, and the store's review sheet behind it.
#include <string>

#include "engine/scene/Component.h"

namespace dd::game {

class InAppReviewMobile;

class InAppReviewManager : public Component {
  DD_COMPONENT(InAppReviewManager)
 public:
  static constexpr const char* kHasRated = "HasRated";

  std::string resourcePath = "Prefabs/RatingPanel";
  Ref<InAppReviewMobile> appReview;
  Ref<SceneObject> Panel;
  bool flag = false;  // the star panel was offered in this run

  void Fields(FieldVisitor& f) override;

  void Initialize();
  void ShowFakePanel();
  void LaunchReview();
  void HidePanel();

  // The star panel was submitted, in this run or an earlier one.
  [[nodiscard]] static bool HasRated();
  static void SetHasRated(bool value);
};

}  // namespace dd::game
