/*
 * Prepares a pickup's mesh and colour, then gives it to the first runner that touches it. The
 * contact handler sets flag and chooses one of three routes: the rival's outfit, the player's
 * outfit or the player's cart. WearableItemInfo travels to the outfit, so the colour settled on
 * the first frame is also the one worn.
 */
#include "game/track/Pickable.h"

#include "engine/core/Log.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/appearance/SetColor.h"
#include "game/appearance/WearableManager.h"
#include "game/runner/PlayerManager.h"
#include "game/runner/References.h"
#include "game/track/CartLine.h"
#include "game/track/TrackContact.h"
#include "game/track/TrackFeedback.h"

namespace dd::game {

void Pickable::Fields(FieldVisitor& f) {
  f("_IsWearable", _IsWearable);
  f("WearableItemInfo", WearableItemInfo);
  f("ColorSetter", ColorSetter);
  f("ItemIndex", ItemIndex);
  f("Aura", Aura);
  f("IsItemGood", IsItemGood);
  f("flag", flag);
  f("DataHolderPath", DataHolderPath);
  f("dataHolder", dataHolder);
  f("MF", MF);
  f("MR", MR);
  f("MF_2", MF_2);
  f("MR_2", MR_2);
}

void Pickable::OnEnable() {
  // Runs at every enabling; without a path the mesh authored in place is kept.
  if (_IsWearable && !DataHolderPath.empty()) LoadMeshData();
}

void Pickable::LoadMeshData() {
  dataHolder = Asset<MeshDataHolder>(DataHolderPath);
  const MeshDataHolder* holder = dataHolder.get();
  if (!holder) {
    LogWarn("Pickable {}: DataHolderPath '{}' names no mesh data; the authored mesh stays",
            gameObject().Path(), DataHolderPath);
    return;
  }
  MF->SetSharedMesh(holder->mesh);
  MR->SetSharedMaterials(holder->Mats);
  // Only a pair of shoes has a second piece; every other item leaves the second slot alone.
  if (WearableItemInfo.ItemCategory == WearableCategory::Shoes && !holder->mesh_2.empty()) {
    // Both shoes share the one material list.
    MF_2->SetSharedMesh(holder->mesh_2);
    MR_2->SetSharedMaterials(holder->Mats);
  }
}

void Pickable::OnFirstFrame() {
  // flag is also an authored field, so a value saved as taken is cleared before play.
  flag = false;
  if (ColorSetter) {
    ColorSetter->color = WearableItemInfo.ColorToApply;
    ColorSetter->Set();
  } else {
    // With no ColorSetter the authored colour is discarded, and the outfit receives plain white.
    WearableItemInfo.ColorToApply = Color::White();
  }
}

void Pickable::OnTriggerBegin(Collider& other) {
  if (flag) return;
  PlayerManager* runner = RunnerFor(other);
  if (!runner) return;
  // Set only once a runner is confirmed, so other colliders cannot use the pickup up. From here
  // the second runner to arrive gets nothing.
  flag = true;
  // Tested before _IsWearable because the rival takes collectables through its outfit too.
  if (IsAI(other)) {
    RivalPickUp(*runner);
    return;
  }
  if (_IsWearable)
    PlayerPickUp(*runner);
  else
    ItemPickUp(*runner);
  PlayTrackSound(IsItemGood ? SoundType::ItemPickGood : SoundType::ItemPickBad);
}

void Pickable::PlayerPickUp(PlayerManager& player) {
  StarBurstOver(player);
  // The pickup stays where it is: the outfit's collection flight takes it over from here.
  player.WearableManager->UpdateItems(WearableItemInfo, this, true);
  PulseForPickup();
  if (Aura) Aura->SetActive(false);
}

void Pickable::RivalPickUp(PlayerManager& rival) {
  // The outfit is given this pickup before the object is switched off on the next line, unlike the
  // player's wearable, which stays active.
  rival.WearableManager->UpdateItems(WearableItemInfo, this, false);
  gameObject().SetActive(false);
  PulseForPickup();
  if (Aura) Aura->SetActive(false);
}

void Pickable::ItemPickUp(PlayerManager& player) {
  StarBurstOver(player);
  CartLine* cart = player.Refs ? player.Refs->Cart.get() : nullptr;
  // ItemIndex counts from 1 and the cart from 0, so item 3 is passed as 2. Without a cart the item
  // still disappears, with only a warning.
  if (cart)
    cart->CollectItem(ItemIndex - 1, transform());
  else
    LogWarn("Pickable {}: item {} was picked up by a character without a cart", gameObject().Path(),
            ItemIndex);
  PulseForPickup();
  gameObject().SetActive(false);
}

}  // namespace dd::game
