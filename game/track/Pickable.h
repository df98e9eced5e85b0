#pragma once
// An object lying on the track that a runner collects by running into it, once. A wearable
// (hair, shirt, dress, trousers, shoes) goes to the outfit of the runner who touches it first; a
// collectable item goes into the player's cart, or, taken by the rival, onto the rival as if it
// were a wearable. Levels also name their pickups as the source of each reference item.
#include <string>

#include "engine/scene/Component.h"
#include "game/appearance/ItemInfo.h"
#include "game/appearance/MeshDataHolder.h"

namespace dd {
class MeshFilter;
class MeshRenderer;
}  // namespace dd

namespace dd::game {

class PlayerManager;
class SetColor;

class Pickable : public Component {
  DD_COMPONENT(Pickable)
 public:
  bool _IsWearable = true;
  ItemInfo WearableItemInfo;
  Ref<SetColor> ColorSetter;
  // A collectable item's number in the cart, counted from 1.
  int ItemIndex = 0;
  Ref<SceneObject> Aura;
  bool IsItemGood = true;
  // Taken.
  bool flag = false;
  // Resource path of a wearable's mesh data; empty when the mesh is authored in place.
  std::string DataHolderPath;
  Asset<MeshDataHolder> dataHolder;
  Ref<MeshFilter> MF;
  Ref<MeshRenderer> MR;
  // The other shoe of a pair.
  Ref<MeshFilter> MF_2;
  Ref<MeshRenderer> MR_2;

  void Fields(FieldVisitor& f) override;
  void OnEnable() override;
  void OnFirstFrame() override;
  void OnTriggerBegin(Collider& other) override;

 private:
  void LoadMeshData();
  void PlayerPickUp(PlayerManager& player);
  void ItemPickUp(PlayerManager& player);
  void RivalPickUp(PlayerManager& rival);
};

}  // namespace dd::game
