#pragma once
// One option button of a customisation list: a doll-box skin, a piece of jewellery or a pose.
// An option is free, costs cash, or is unlocked by a rewarded advert; once paid for it stays
// unlocked for good, under its record "<kind>_<index>Unlocked" in the stored settings.
#include <functional>
#include <string>

#include "engine/scene/Component.h"

namespace dd {
class Button;
class Text;
}  // namespace dd

namespace dd::game {

class ItemListUpdate;

namespace dollbox_option {
// The member names are vocabulary: they start the unlock records and the advert placements.
DD_ENUM(SkinType, DollBox = 0, Jewelery = 1, Pose = 2)
DD_ENUM(BtnType, Free = 0, OnCash = 1, OnReward = 2)
}  // namespace dollbox_option

class DollBoxOption : public Component {
  DD_COMPONENT(DollBoxOption)
 public:
  using SkinType = dollbox_option::SkinType;
  using BtnType = dollbox_option::BtnType;

  // The option's button; the one on the same object unless authored.
  Ref<Button> Btn;
  int SkinIndex = 0;
  SkinType CurrentSkinType = SkinType::DollBox;
  BtnType CurrentBtnType = BtnType::Free;
  int Price = 0;
  Ref<SceneObject> Cash;  // price tag
  Ref<Text> CashText;
  Ref<SceneObject> AdIcon;
  Ref<SceneObject> selectedBg;
  // The list the option belongs to; set by the list.
  Ref<ItemListUpdate> BtnHightligher;

  void Fields(FieldVisitor& f) override;
  void OnCreate() override;
  void OnFirstFrame() override;

  // Shows the price tag or the advert badge of a locked option, neither for an unlocked one.
  void SetupUI();
  // The click: apply an unlocked or free option, buy one for cash, or watch an advert for it.
  void SwitchSkin();
  void Set();
  void CheckCash();
  void ShowAd();
  void BtnAnimation(std::function<void()> callback);
  void ResetBtn();
  void HighlightBtn();

  [[nodiscard]] bool IsUnlocked() const;
  // "DollBox_2Unlocked" for doll-box option 2.
  [[nodiscard]] std::string UnlockKey() const;
  // "Choice_DollBox_3" for doll-box option 2.
  [[nodiscard]] std::string Placement() const;

  static constexpr float kSelectedLift = 15.0f;  // local y of the selected option

 private:
  void Unlock();
  // Wears the option: the doll box's skin, the jewellery or the pose.
  void Apply();
};

}  // namespace dd::game
