#pragma once
// The outfit of one dressable character (the player's runner, the rival, the reference doll, the
// dolls of the box and the house): at most one worn item per category on top of one visible body
// variant chosen from what is worn. A picked-up item flies onto the character, displaces the item
// of its category and every item it cannot be worn with; a missing top or bottom is filled with
// the defaults; the worn item takes the pickup's mesh and is bound to this character's bones.
//
// Worn slots hold a copy of the catalogue record that is worn (or an empty wearable: no Item),
// and every colour written to either is written to both, so the worn slot and its record always
// agree on what the character wears and in which colour.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/content/DataAsset.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/appearance/ItemInfo.h"
#include "game/appearance/MeshData.h"
#include "game/appearance/MeshDataHolder.h"
#include "game/appearance/SavingData.h"
#include "game/appearance/Wearable.h"
#include "game/core/PlayerType.h"

namespace dd {
class Transform;
class ValidatorReport;
}  // namespace dd

namespace dd::game {

class BodyManager;
class Pickable;
class SetColor;

class WearableManagerImproved : public Component {
  DD_COMPONENT(WearableManagerImproved)
 public:
  // The flight of a picked-up item onto the character.
  static constexpr float kFlightSeconds = 0.75f;
  static constexpr float kFlightScaleSeconds = 0.5f;
  static constexpr float kFlightJumpPower = 2.0f;
  static constexpr float kHairColorSeconds = 1.0f;
  static constexpr float kClothesColorSeconds = 0.5f;
  static constexpr float kBlinkStepSeconds = 0.15f;
  static constexpr int kBlinks = 3;
  // Dresses that leave the whole body to be seen.
  static constexpr int kFullBodyDresses[] = {22, 17};
  // The one long bottom.
  static constexpr int kLongBottom = 8;
  // The baby bottom that leaves the legs bare.
  static constexpr int kBabyBareBottom = 6;

  PlayerType Player = PlayerType::Girl;
  // The catalogue per category, in item-number order: item n is element n - 1.
  std::vector<Wearable> All_Hair, All_Shirt, All_Dress, All_Pent, All_Shoes;
  // May be authored by item number alone ({"Info": {"ItemCategory": "Hair", "ItemIndex": 2}}):
  // the catalogue record fills the rest when the outfit first works.
  Wearable Worn_Hair, Worn_Shirt, Worn_Dress, Worn_Pent, Worn_Shoes;
  // The two-part baby body instead of the six variants.
  bool IsBaby = false;
  Ref<SetColor> UpperBody, LowerBody;
  Ref<SetColor> _CurrentActiveBody;
  Ref<SetColor> _Face;
  Ref<SetColor> _FullBody, _HoodieLongLegs, _HoodieShortLegs, _DressBody, _TShirtLong, _TShirtShort;
  Asset<SavingData> Slot_1, Slot_2;
  // Their meshes dress a character that has no top or no bottom.
  Ref<Pickable> DefaultShirt, DefaultSkirt;
  // The categories the latest applied item cannot be worn with.
  std::vector<WearableCategory> unwantedItems;
  // The catalogue record the latest pickup chose (null before the first).
  Wearable* wearableitem = nullptr;
  // The item the latest pickup displaced, still to be hidden.
  Ref<SceneObject> itemToDisable;
  // The placement the latest flight lands on: local position, scale and euler angles.
  Vec3 initialPos{0, 0, 0}, initialScale{1, 1, 1}, initialRot{0, 0, 0};
  // The mesh holder the latest mesh swap without a pickup found, or null.
  MeshDataHolder* meshData = nullptr;
  Wait waitFor{kBlinkStepSeconds};
  // The record last passed to SaveData explicitly.
  Asset<SavingData> data;
  ItemInfo info;
  Ref<BodyManager> body;
  std::vector<ItemInfo> refs;
  std::vector<Ref<Pickable>> pickables;

  void Fields(FieldVisitor& f) override;
  void OnCreate() override;

  // ---- catalogue and slots ----
  // Null for a category outside 0..4.
  [[nodiscard]] std::vector<Wearable>* Catalogue(WearableCategory c);
  [[nodiscard]] Wearable* Worn(WearableCategory c);
  [[nodiscard]] const Wearable* Worn(WearableCategory c) const;
  // The six body-variant setters in tinting order: full, hoodie short, hoodie long, dress,
  // T-shirt short, T-shirt long.
  [[nodiscard]] std::array<SetColor*, 6> BodyVariants() const;

  // ---- the outfit model ----
  // Dresses the character in the catalogue item `info` names, coloured `info.ColorToApply`;
  // `item` is the pickup it came from (or none), and `animate` flies it onto the character first.
  // An item the catalogue does not have is warned about and changes nothing.
  void UpdateItems(const ItemInfo& info, Pickable* item, bool animate);
  void CheckForExistingClothes(const ItemInfo& info);
  Wearable& GetItem(const ItemInfo& info);
  void EnableItems(const ItemInfo& info, Wearable& pickedItem, Pickable* item);
  void DisableOtherItems(const ItemInfo& info);
  void CheckForMissingItem();
  void UpdateBodyType();
  void CollectionAnimation(Transform& collectedItem, Transform& placedItem, std::function<void()> OnComplete);
  // The worn item takes the pickup's meshes and materials (or a level mesh holder's, without a
  // pickup) and is bound to this character's bones again. `mData` is not read.
  void ItemMeshSetter(Wearable& pickedItem, Pickable* item, const MeshData* mData);
  [[nodiscard]] MeshDataHolder* GetItemToLoad(const Wearable& item) const;
  // Dresses the player in the level's reference outfit and restores the body. A failure stops
  // the fix where it happened and is reported to analytics as "issue at Fixdoll".
  void FixDoll();
  void FixSmell();
  // Authoring: every record fills its renderer and setter references.
  void GetAllData();

  // ---- colours ----
  void UpdateHairColor(const Color& color);
  void UpdateClothesColor(const Color& color);
  void HighLightItem(const ItemInfo& info, bool isMatching, bool isBody);
  // Three blinks of 0.15 s on and off: white when matching, red when not.
  Sequence BlinkColor(Ref<SetColor> colorSetter, bool isMatching);

  // ---- saved outfits ----
  // Saves the worn outfit into `data`, or without one into Slot_2 / Slot_1; a given record is
  // remembered in `data`.
  void SaveData(bool IsSlot_2, SavingData* data);
  // Loads an outfit onto this character from `data`, or without one from Slot_2 / Slot_1. A
  // stored text that does not parse loads nothing.
  void GetData(bool IsSlot_2, SavingData* data);
  [[nodiscard]] SavingData* GetSaveFile() const { return data.get(); }

  // Content rules: records consistent with their catalogue, a non-baby outfit with its body
  // variants and defaults.
  static void Validate(Component& component, ValidatorReport& report);

 private:
  // False (with `why`) when the item is not in the catalogue; nothing changes then.
  bool TryUpdateItems(const ItemInfo& info, Pickable* item, bool animate, std::string* why);
  void ApplyItem(const ItemInfo& info, Pickable* item, Wearable& chosen, SceneObject* displaced);
  [[nodiscard]] bool CheckItem(const ItemInfo& info, std::string* why) const;
  // The catalogue record a worn slot is a copy of, or null for an empty slot.
  [[nodiscard]] Wearable* RecordOf(WearableCategory c);
  void ClearWorn(WearableCategory c);
  // Fills worn slots authored by item number alone.
  void ResolveWornSlots();
  // Whether pair items (a girl's two shoes) are swapped as two meshes.
  [[nodiscard]] bool IsPair(const Wearable& pickedItem, bool fromPickup) const;
  void ReleaseUnusedResources();

  Wearable strayEmpty_;  // what GetItem answers for a category outside 0..4
  bool resolved_ = false;
};

}  // namespace dd::game
