#pragma once
// The customisation panel of a won level: the list of jewellery (girl doll, in the winner pose),
// of poses (girl doll) and of doll-box skins, one shown at a time. Every showing of the panel
// chooses the list anew; the ending waits on the jewellery step through its CheckForJewel, which
// the done button clears through Instance.
#include "engine/scene/Component.h"

namespace dd::game {

class BoxRotator;
class Level;

class CustomizationManager : public Component {
  DD_COMPONENT(CustomizationManager)
 public:
  // The manager of the scene now loaded.
  static inline CustomizationManager* Instance = nullptr;

  // Taken from the game manager each time the panel is shown.
  Ref<Level> currentLevel;
  Ref<SceneObject> DollBoxSkinPanel;
  Ref<SceneObject> JewelerySkinPanel;
  Ref<SceneObject> FaceSkinPanel;  // poses
  Ref<BoxRotator> Rotator;
  Ref<SceneObject> NotEnoughCoins;

  void Fields(FieldVisitor& f) override;
  void OnCreate() override;
  void OnEnable() override;
  void OnDestroy() override;

  void CheckForJewelery();
  void CheckForCustimzation();
  // Each shows exactly its list.
  void ShowDollBoxPanel();
  void ShowJeweleryPanel();
  void ShowFacePanel();
  // Shows the not-enough-cash popup unless it is already up.
  void ShowInsufficientCoins();

  // The current level is a girl's: only she gets jewellery and poses.
  [[nodiscard]] bool IsGirlLevel() const;

 private:
  void ShowOnly(const Ref<SceneObject>& list);
};

}  // namespace dd::game
