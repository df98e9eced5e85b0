/*
 * Keeps a character's outfit: one worn copy per category, taken from catalogue records whose scene
 * objects are switched on and off. A change is checked, takes its slot at once and is applied
 * directly or when the pickup's flight ends. Applying shows the item, swaps its mesh, drops
 * clashing items, fills a missing top or bottom and picks the body variant. Colour changes go to
 * the worn copy and its catalogue record alike. Outfits are saved to and loaded from SavingData
 * records, and a loaded outfit is put on by the same path as a pickup.
 */
#include "game/appearance/WearableManagerImproved.h"

#include <algorithm>

#include "engine/content/ComponentValidators.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/TweenSystem.h"
#include "game/appearance/BodyManager.h"
#include "game/appearance/DollMeshes.h"
#include "game/appearance/SetColor.h"
#include "game/appearance/SkinnedMeshSetter.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/monetisation/AnalyticsManager.h"
#include "game/runner/PlayerManager.h"
#include "game/track/Pickable.h"

namespace dd::game {
namespace {

constexpr WearableCategory kCategories[] = {WearableCategory::Hair, WearableCategory::Shirt, WearableCategory::Dress,
                                            WearableCategory::Pent, WearableCategory::Shoes};

// Tests the underlying number, because a cast or loaded value can lie outside the named ones: 4
// (Shoes) passes, 5 does not.
bool ValidCategory(WearableCategory c) {
  const int v = static_cast<int>(c);
  return v >= 0 && v <= 4;
}

const Level* CurrentLevel() {
  const GameManager* gm = GameManager::Instance;
  return gm && gm->Levels ? gm->Levels->CurrentLevel.get() : nullptr;
}

PlayerManager* GamePlayer() { return GameManager::Instance ? GameManager::Instance->Player.get() : nullptr; }

// EnumName is asked only about the five known values; a stray 7 reads as "category 7" in messages.
std::string CategoryName(WearableCategory c) {
  return ValidCategory(c) ? EnumName(c) : "category " + std::to_string(static_cast<int>(c));
}

}  // namespace

void WearableManagerImproved::Fields(FieldVisitor& f) {
  f("Player", Player);
  f("All_Hair", All_Hair);
  f("All_Shirt", All_Shirt);
  f("All_Dress", All_Dress);
  f("All_Pent", All_Pent);
  f("All_Shoes", All_Shoes);
  f("Worn_Hair", Worn_Hair);
  f("Worn_Shirt", Worn_Shirt);
  f("Worn_Dress", Worn_Dress);
  f("Worn_Pent", Worn_Pent);
  f("Worn_Shoes", Worn_Shoes);
  f("IsBaby", IsBaby);
  f("UpperBody", UpperBody);
  f("LowerBody", LowerBody);
  f("_CurrentActiveBody", _CurrentActiveBody);
  f("_Face", _Face);
  f("_FullBody", _FullBody);
  f("_HoodieLongLegs", _HoodieLongLegs);
  f("_HoodieShortLegs", _HoodieShortLegs);
  f("_DressBody", _DressBody);
  f("_TShirtLong", _TShirtLong);
  f("_TShirtShort", _TShirtShort);
  f("Slot_1", Slot_1);
  f("Slot_2", Slot_2);
  f("DefaultShirt", DefaultShirt);
  f("DefaultSkirt", DefaultSkirt);
  f("unwantedItems", unwantedItems);
  f("itemToDisable", itemToDisable);
  f("initialPos", initialPos);
  f("initialScale", initialScale);
  f("initialRot", initialRot);
  f("data", data);
}

void WearableManagerImproved::OnCreate() { ResolveWornSlots(); }

// ---- catalogue and slots ----------------------------------------------------------------------

std::vector<Wearable>* WearableManagerImproved::Catalogue(WearableCategory c) {
  // There is no default case: a value outside the enum falls past the switch and gives null, which
  // CheckItem turns into a refusal.
  switch (c) {
    case WearableCategory::Hair: return &All_Hair;
    case WearableCategory::Shirt: return &All_Shirt;
    case WearableCategory::Dress: return &All_Dress;
    case WearableCategory::Pent: return &All_Pent;
    case WearableCategory::Shoes: return &All_Shoes;
  }
  return nullptr;
}

Wearable* WearableManagerImproved::Worn(WearableCategory c) {
  switch (c) {
    case WearableCategory::Hair: return &Worn_Hair;
    case WearableCategory::Shirt: return &Worn_Shirt;
    case WearableCategory::Dress: return &Worn_Dress;
    case WearableCategory::Pent: return &Worn_Pent;
    case WearableCategory::Shoes: return &Worn_Shoes;
  }
  return nullptr;
}

const Wearable* WearableManagerImproved::Worn(WearableCategory c) const {
  return const_cast<WearableManagerImproved*>(this)->Worn(c);
}

// The order must match the names array in Validate, which pairs the two by index.
std::array<SetColor*, 6> WearableManagerImproved::BodyVariants() const {
  return {_FullBody.get(), _HoodieShortLegs.get(), _HoodieLongLegs.get(),
          _DressBody.get(), _TShirtShort.get(),    _TShirtLong.get()};
}

// Finds the catalogue record the worn copy came from, so that a colour can be written to both.
// Item numbers start at 1, hence record n - 1. The scene objects must match too, since a slot can
// be authored apart from the catalogue. Gives null for an empty slot, a number outside the list or
// a mismatch.
Wearable* WearableManagerImproved::RecordOf(WearableCategory c) {
  Wearable* worn = Worn(c);
  std::vector<Wearable>* all = Catalogue(c);
  if (!worn || !all || !worn->Item) return nullptr;
  const int n = worn->Info.ItemIndex;
  if (n < 1 || n > static_cast<int>(all->size())) return nullptr;
  Wearable& record = (*all)[static_cast<std::size_t>(n - 1)];
  return record.Item.get() == worn->Item.get() ? &record : nullptr;
}

// Resets only the slot's record. The scene object stays as visible as it was, so a caller that
// wants it hidden must do so through a reference taken beforehand.
void WearableManagerImproved::ClearWorn(WearableCategory c) {
  if (Wearable* worn = Worn(c)) *worn = Wearable{};
}

// Turns a slot authored as a bare item number into a full copy of its catalogue record: number 3
// copies all[2]. Slots that already have an Item, or have number 0, are left alone. It does its
// work once; updating, saving and loading call it as well, in case one of them comes before
// OnCreate.
void WearableManagerImproved::ResolveWornSlots() {
  if (resolved_) return;
  resolved_ = true;
  for (WearableCategory c : kCategories) {
    Wearable& worn = *Worn(c);
    if (worn.Item || worn.Info.ItemIndex == 0) continue;
    const std::vector<Wearable>& all = *Catalogue(c);
    const int n = worn.Info.ItemIndex;
    if (n < 1 || n > static_cast<int>(all.size())) {
      LogWarn("{}: Worn_{} names item {}, but the catalogue has items 1..{}; nothing is worn there",
              gameObject().Path(), EnumName(c), n, all.size());
      worn = Wearable{};
      continue;
    }
    worn = all[static_cast<std::size_t>(n - 1)];
  }
}

// An item is accepted when its category has a catalogue and its number lies in 1..size: with five
// records, 5 passes while 0 and 6 do not. `why` may be null and is written only on refusal.
bool WearableManagerImproved::CheckItem(const ItemInfo& item, std::string* why) const {
  const auto* all = const_cast<WearableManagerImproved*>(this)->Catalogue(item.ItemCategory);
  std::string problem;
  if (!all)
    problem = CategoryName(item.ItemCategory) + " is not an outfit category";
  else if (item.ItemIndex < 1 || item.ItemIndex > static_cast<int>(all->size()))
    problem = EnumName(item.ItemCategory) + " item " + std::to_string(item.ItemIndex) +
              " is not in the catalogue (items 1.." + std::to_string(all->size()) + ")";
  if (problem.empty()) return true;
  if (why) *why = problem;
  return false;
}

// ---- the outfit model -------------------------------------------------------------------------

void WearableManagerImproved::UpdateItems(const ItemInfo& item, Pickable* pickup, bool animate) {
  std::string why;
  if (!TryUpdateItems(item, pickup, animate, &why))
    LogWarn("{}: {}; the item is not put on", gameObject().Path(), why);
}

// The check comes before the slot is touched, so a refused item displaces nothing. After it, the
// old item must be remembered before GetItem overwrites the slot. The slot holds the new item from
// here on, even while the pickup is still flying; only the visible swap waits for the apply step.
bool WearableManagerImproved::TryUpdateItems(const ItemInfo& item, Pickable* pickup, bool animate, std::string* why) {
  ResolveWornSlots();
  if (!CheckItem(item, why)) return false;
  // The pickup's own copy: the caller's record may change while the item is in flight.
  const ItemInfo picked = item;
  CheckForExistingClothes(picked);
  // Copied now because the next update overwrites itemToDisable, possibly before this flight
  // lands.
  Ref<SceneObject> displaced = itemToDisable;
  Wearable& chosen = GetItem(picked);
  Ref<Pickable> source = pickup;
  // The apply step uses its own pickup's pair even when another pickup has started meanwhile.
  auto apply = [this, picked, source, chosenPtr = &chosen, displaced]() {
    // chosenPtr points into the catalogue vector, so the catalogue must not be resized while an
    // item is in flight.
    ApplyItem(picked, source.get(), *chosenPtr, displaced.get());
  };
  // A flight needs both a pickup to move and a scene object to aim at; lacking either, the item is
  // applied at once.
  if (animate && pickup && chosen.Item)
    CollectionAnimation(pickup->transform(), chosen.Item->transform(), std::move(apply));
  else
    apply();
  // A bottom that was hidden with its parent shows again at once, not only when the flight lands.
  if (SceneObject* bottom = Worn_Pent.Item.get(); bottom && !bottom->activeInHierarchy()) bottom->SetActive(true);
  return true;
}

// The steps build on each other. The displaced object is hidden before the chosen one is shown, so
// picking the item already worn leaves it visible. EnableItems sets the unwantedItems that
// DisableOtherItems reads, gaps are filled after clashes are removed, and the body variant is
// chosen once the slots have settled.
void WearableManagerImproved::ApplyItem(const ItemInfo& picked, Pickable* pickup, Wearable& chosen,
                                        SceneObject* displaced) {
  if (displaced) displaced->SetActive(false);
  EnableItems(picked, chosen, pickup);
  // A baby's item keeps its own mesh and materials; only its visibility and colour change.
  if (Player != PlayerType::Baby) ItemMeshSetter(chosen, pickup, nullptr);
  DisableOtherItems(picked);
  CheckForMissingItem();
  UpdateBodyType();
  ReleaseUnusedResources();
}

// Empties the picked category's slot and remembers its scene object for the apply step to hide.
// The field is reset first, so an empty slot cannot pass on an object displaced by an earlier
// pickup.
void WearableManagerImproved::CheckForExistingClothes(const ItemInfo& picked) {
  itemToDisable = nullptr;
  Wearable* worn = Worn(picked.ItemCategory);
  if (!worn) return;
  // An empty slot's record says Hair, so only a hair pickup "displaces" an empty slot (nothing).
  if (worn->Info.ItemCategory != picked.ItemCategory) return;
  itemToDisable = worn->Item;
  ClearWorn(picked.ItemCategory);
}

// The slot receives a copy, while the returned reference and wearableitem refer to the catalogue
// record itself; that is why later colour writes touch both. Number 1 is record 0. at() throws for
// a number outside the list, so CheckItem must have passed first.
Wearable& WearableManagerImproved::GetItem(const ItemInfo& picked) {
  std::vector<Wearable>* all = Catalogue(picked.ItemCategory);
  if (!all) {
    strayEmpty_ = Wearable{};
    wearableitem = &strayEmpty_;
    return strayEmpty_;
  }
  Wearable& record = all->at(static_cast<std::size_t>(picked.ItemIndex - 1));
  *Worn(picked.ItemCategory) = record;
  wearableitem = &record;
  return record;
}

// Shows the item, paints it and records the colour in the catalogue. The worn copy is updated only
// if it holds the same scene object, because another pickup may have taken the slot during the
// flight.
void WearableManagerImproved::EnableItems(const ItemInfo& picked, Wearable& pickedItem, Pickable* /*item*/) {
  if (pickedItem.Item) pickedItem.Item->SetActive(true);
  if (SetColor* setter = pickedItem.ColorSetter.get()) {
    setter->color = picked.ColorToApply;
    setter->Set();
  }
  pickedItem.Info.ColorToApply = picked.ColorToApply;
  // Keep the worn copy of this record in step.
  if (Wearable* worn = Worn(pickedItem.Info.ItemCategory);
      worn && worn->Item && worn->Item.get() == pickedItem.Item.get())
    worn->Info.ColorToApply = picked.ColorToApply;
  unwantedItems = pickedItem.ConnectedItems;
}

void WearableManagerImproved::DisableOtherItems(const ItemInfo& picked) {
  if (Wearable* worn = Worn(picked.ItemCategory); worn && worn->Info.ItemIndex != picked.ItemIndex) {
    if (worn->Item) worn->Item->SetActive(false);
    ClearWorn(picked.ItemCategory);
  }
  // Slots are emptied as well as hidden so that CheckForMissingItem can see the gap. For example,
  // a shirt that lists Dress takes the dress off, which leaves the bottom empty and due for the
  // default one.
  for (WearableCategory c : unwantedItems) {
    Wearable* worn = Worn(c);
    if (!worn) continue;
    if (worn->Item) worn->Item->SetActive(false);
    ClearWorn(c);
  }
}

// A dress stands for top and bottom together, so nothing is filled in while one is worn. Otherwise
// an empty top or bottom gets the first catalogue record, without a flight. With both empty, the
// nested call made for the top already supplies the bottom, and the second test here then finds it
// worn.
void WearableManagerImproved::CheckForMissingItem() {
  if (Worn_Dress.Item) return;
  // The nested UpdateItems runs this check again; it ends because the slot it fills is worn.
  const auto fill = [this](std::vector<Wearable>& all, Pickable* pickup, const char* what) {
    // A first record without a scene object would leave its slot counted as empty, and the nested
    // check would then try to fill it again without end.
    if (all.empty() || !all.front().Item) {
      LogWarn("{}: no {} to fill in (the catalogue's first record has no item)", gameObject().Path(), what);
      return;
    }
    UpdateItems(all.front().Info, pickup, false);
  };
  if (!Worn_Shirt.Item) fill(All_Shirt, DefaultShirt.get(), "default top");
  if (!Worn_Pent.Item) fill(All_Pent, DefaultSkirt.get(), "default bottom");
}

// Hides the bodies, then shows what the worn slots call for. A baby has two halves instead of
// variants: the upper shows when no top is worn, the lower when no bottom is worn or when the
// bottom is kBabyBareBottom.
void WearableManagerImproved::UpdateBodyType() {
  if (UpperBody) UpperBody->gameObject().SetActive(false);
  if (LowerBody) LowerBody->gameObject().SetActive(false);
  if (IsBaby) {
    if (UpperBody && !Worn_Shirt.Item) UpperBody->gameObject().SetActive(true);
    if (LowerBody && (!Worn_Pent.Item || Worn_Pent.Info.ItemIndex == kBabyBareBottom))
      LowerBody->gameObject().SetActive(true);
    return;
  }
  for (SetColor* variant : BodyVariants())
    if (variant) variant->gameObject().SetActive(false);

  Ref<SetColor> chosen;
  const bool top = static_cast<bool>(Worn_Shirt.Item), bottom = static_cast<bool>(Worn_Pent.Item);
  // Item types, not item numbers, pick the variant; the number matters only for a Pent bottom. A
  // Hoodie with a Pent other than kLongBottom gives _HoodieShortLegs, while the same Hoodie with a
  // Skirt gives _HoodieLongLegs.
  const ItemType topType = Worn_Shirt.Info.ItemType, bottomType = Worn_Pent.Info.ItemType;
  const bool longBottom = Worn_Pent.Info.ItemIndex == kLongBottom;
  // A worn dress is tested first, so it decides the body even if a top or bottom is still in its
  // slot.
  if (Worn_Dress.Item) {
    const int dress = Worn_Dress.Info.ItemIndex;
    const bool full = std::find(std::begin(kFullBodyDresses), std::end(kFullBodyDresses), dress) !=
                      std::end(kFullBodyDresses);
    chosen = full ? _FullBody : _DressBody;
  } else if (!top || !bottom) {
    return;  // nothing to stand on; the last variant stays remembered
  } else if (topType == ItemType::Shirt && bottomType == ItemType::Pent) {
    chosen = longBottom ? _TShirtLong : _TShirtShort;
  } else if (topType == ItemType::Shirt && bottomType == ItemType::Skirt) {
    chosen = _TShirtLong;
  } else if (topType == ItemType::Hoodie && bottomType == ItemType::Pent) {
    chosen = longBottom ? _HoodieLongLegs : _HoodieShortLegs;
  } else if (topType == ItemType::Hoodie && bottomType == ItemType::Skirt) {
    chosen = _HoodieLongLegs;
  } else {
    // Type pairs outside the four combinations above fall back to the full body.
    chosen = _FullBody;
  }
  if (chosen) chosen->gameObject().SetActive(true);
  // HighLightItem blinks this variant when it is asked for the body.
  _CurrentActiveBody = chosen;
}

// Flies the pickup to the place of the item it turns into. It first becomes a sibling of that
// item, so the item's local position, scale and rotation can serve as end values. OnComplete hangs
// on the rotation, which shares kFlightSeconds with the jump; the scale has its own duration.
void WearableManagerImproved::CollectionAnimation(Transform& collectedItem, Transform& placedItem,
                                                  std::function<void()> OnComplete) {
  collectedItem.SetParent(placedItem.parent(), true);
  initialPos = placedItem.localPosition();
  initialScale = placedItem.localScale();
  initialRot = placedItem.localEulerAngles();
  TweenSystem& tweens = Tweens(world());
  tweens.JumpLocal(collectedItem, initialPos, kFlightJumpPower, 1, kFlightSeconds).SetEase(Ease::Linear);
  tweens.Scale(collectedItem, initialScale, kFlightScaleSeconds).SetEase(Ease::Linear);
  Ref<SceneObject> flying = &collectedItem.gameObject();
  tweens.RotateLocal(collectedItem, initialRot, kFlightSeconds, RotateMode::Shortest)
      .SetEase(Ease::Linear)
      .SetLink(*this)
      .OnComplete([flying, done = std::move(OnComplete)] {
        // The flown pickup is hidden before done() shows the outfit's own item, so the two do not
        // appear together.
        if (flying) flying->SetActive(false);
        if (done) done();
      });
}

// Decides whether an item's second renderer must be handled too: only shoes on a Girl count as a
// pair. Without a pickup this character's own type decides; with one, the type of the game
// player's body does, falling back to this character's when there is no such body.
bool WearableManagerImproved::IsPair(const Wearable& pickedItem, bool fromPickup) const {
  if (pickedItem.Info.ItemCategory != WearableCategory::Shoes) return false;
  if (!fromPickup) return Player == PlayerType::Girl;
  // With a pickup the game player's body decides (the rival and the reference doll wear the
  // level's character type, as the player does).
  const PlayerManager* gamePlayer = GamePlayer();
  const BodyManager* playerBody = gamePlayer ? gamePlayer->BodyManager.get() : nullptr;
  return (playerBody ? playerBody->CharacterType : Player) == PlayerType::Girl;
}

// Gives the item's renderers a mesh and materials, from the pickup if there is one and otherwise
// from the level's holder for that item. Everything a pair needs is checked before the first swap,
// so a pickup with only one mesh filter does not leave the shoes half changed. When the level has
// no holder, the item keeps its mesh.
void WearableManagerImproved::ItemMeshSetter(Wearable& pickedItem, Pickable* item, const MeshData* /*mData*/) {
  const bool pair = IsPair(pickedItem, item != nullptr);
  SkinnedMeshRenderer* first = pickedItem.renderer.get();
  SkinnedMeshRenderer* second = pickedItem.renderer_2.get();
  if (!first || (pair && !second)) {
    LogWarn("{}: {} item {} has no skinned renderer{} to take a new mesh; it keeps its own", gameObject().Path(),
            CategoryName(pickedItem.Info.ItemCategory), pickedItem.Info.ItemIndex, pair ? " pair" : "");
    return;
  }
  const auto rebind = [&] {
    if (pickedItem.MeshSetter) pickedItem.MeshSetter->Set();
    if (pair && pickedItem.MeshSetter_2) pickedItem.MeshSetter_2->Set();
  };
  if (item) {
    if (!item->MF || !item->MR || (pair && (!item->MF_2 || !item->MR_2))) {
      LogWarn("{}: pickup {} lacks the mesh filter or renderer its item needs; the item keeps its own mesh",
              gameObject().Path(), item->gameObject().Path());
      return;
    }
    first->SetSharedMesh(item->MF->mesh);
    first->SetSharedMaterials(item->MR->sharedMaterials());
    if (pair) {
      second->SetSharedMesh(item->MF_2->mesh);
      second->SetSharedMaterials(item->MR_2->sharedMaterials());
    }
    rebind();
    return;
  }
  meshData = GetItemToLoad(pickedItem);
  if (!meshData) return;
  first->SetSharedMesh(meshData->mesh);
  first->SetSharedMaterials(meshData->Mats);
  // Both shoes share the holder's single material list here, whereas a pickup brings separate
  // materials for each shoe.
  if (pair) {
    second->SetSharedMesh(meshData->mesh_2);
    second->SetSharedMaterials(meshData->Mats);
  }
  rebind();
}

// Matches by name, so a level's holder must be named exactly like the item's scene object. The
// first match wins; null means there is no current level, no scene object or no holder of that
// name.
MeshDataHolder* WearableManagerImproved::GetItemToLoad(const Wearable& item) const {
  const Level* level = CurrentLevel();
  if (!level || !item.Item) return nullptr;
  for (const Asset<MeshDataHolder>& holder : level->ItemsToLoad)
    if (MeshDataHolder* h = holder.get(); h && h->name == item.Item->name) return h;
  return nullptr;
}

void WearableManagerImproved::ReleaseUnusedResources() {
  // Every applied item lets go of what the outfit no longer draws (the mesh an item wore before
  // its swap), so a long run of pickups does not pile up meshes.
  RenderAssets::Global().ReleaseUnused();
  DollMeshes::Global().ReleaseUnused();
}

// Dresses the character in the level's reference outfit without flights. Reference i is put on
// with pickup i, so the level's two lists must run in parallel: three references need at least
// three pickups. The first failure is logged, reported and ends the fix, and items already put on
// stay on.
void WearableManagerImproved::FixDoll() {
  const auto fail = [this](const std::string& why) {
    LogWarn("{}: the doll fix stopped: {}", gameObject().Path(), why);
    AnalyticsManager::ReportError("issue at Fixdoll", why);
  };
  PlayerManager* player = GamePlayer();
  const Level* level = CurrentLevel();
  if (!player || !level) return fail("there is no game player or current level");
  // Done before the outfit is tried, so the smell is gone even if a later step stops the fix.
  if (player->IsDirty) FixSmell();
  refs = level->ItemToWear;
  pickables = level->Items;
  for (std::size_t i = 0; i < refs.size(); ++i) {
    if (i >= pickables.size())
      return fail("reference item " + std::to_string(i) + " has no pickup (the level lists " +
                  std::to_string(pickables.size()) + ")");
    std::string why;
    if (!TryUpdateItems(refs[i], pickables[i].get(), false, &why)) return fail(why);
  }
  if (!player->BodyManager) return fail("the player has no body");
  player->BodyManager->FixBody();
  // FixBody paints the skin white; a reference with a tinted skin wants that tint back, or the
  // fixed doll would fail the comparison's body step.
  if (!(level->BodyColor == Color::White()))
    player->BodyManager->UpdateBodyColor(level->BodyColor, true);
}

// The smelly state lives in four places: the animation flag, the cloud effect, IsDirty and a
// stored key. Leaving out the key would keep the state in the settings after the player is clean.
void WearableManagerImproved::FixSmell() {
  PlayerManager* player = GamePlayer();
  if (!player) return;
  player->SetAnimationState(AnimationState::IsSmelly, false);
  if (player->StinkyCloudsFX) player->StinkyCloudsFX->gameObject().SetActive(false);
  player->IsDirty = false;
  // The key depends on the level's character type, so without a current level the stored entry
  // stays.
  if (const Level* level = CurrentLevel()) {
    const std::string key = PlayerManager::SmellyKey(level->LevelPlayerType);
    KeyValueStore& store = GameData::Store();
    if (store.HasKey(key)) store.DeleteKey(key);
  }
}

// Refreshes the component references of the catalogue records only. Worn slots are copies and do
// not pick up the new references from this call.
void WearableManagerImproved::GetAllData() {
  for (auto* all : {&All_Dress, &All_Hair, &All_Shirt, &All_Pent, &All_Shoes})
    for (Wearable& w : *all) w.GetRefs();
}

// ---- colours ----------------------------------------------------------------------------------

void WearableManagerImproved::UpdateHairColor(const Color& color) {
  // The records take the final colour at once and only the drawing fades, so a save made during
  // the fade stores the target colour.
  Worn_Hair.Info.ColorToApply = color;
  if (Wearable* record = RecordOf(WearableCategory::Hair)) record->Info.ColorToApply = color;
  SetColor* setter = Worn_Hair.ColorSetter.get();
  if (!setter) return;
  // Reads the shared material's base colour into the setter, so the fade starts from there;
  // UpdateClothesColor starts from the setter's current colour instead.
  setter->GetColor();
  const Color from = setter->color;
  Tweens(world())
      .To(*this, [from] { return from; },
          [this](Color c) {
            // The setter is looked up on each step, so if the hair is swapped during the fade, the
            // remaining steps paint the new hair.
            if (SetColor* current = Worn_Hair.ColorSetter.get()) {
              current->color = c;
              current->Set();
            }
          },
          color, kHairColorSeconds)
      .SetEase(Ease::Linear);
}

// Paints whatever is worn among dress, top and bottom, each with its own fade; hair and shoes are
// left out. As with hair, the records take the final colour first.
void WearableManagerImproved::UpdateClothesColor(const Color& color) {
  for (WearableCategory c : {WearableCategory::Dress, WearableCategory::Shirt, WearableCategory::Pent}) {
    Wearable& worn = *Worn(c);
    if (!worn.Item) continue;
    worn.Info.ColorToApply = color;
    if (Wearable* record = RecordOf(c)) record->Info.ColorToApply = color;
    SetColor* setter = worn.ColorSetter.get();
    if (!setter) {
      LogWarn("{}: worn {} has no colour setter; the paint is recorded but not shown", gameObject().Path(),
              EnumName(c));
      continue;
    }
    const Color from = setter->color;
    Tweens(world())
        .To(*this, [from] { return from; },
            [this, c](Color v) {
              // The category is captured rather than the setter, so each step paints what the slot
              // holds at that moment and does nothing once the slot is empty.
              if (SetColor* current = Worn(c)->ColorSetter.get()) {
                current->color = v;
                current->Set();
              }
            },
            color, kClothesColorSeconds)
        .SetEase(Ease::Linear);
  }
}

void WearableManagerImproved::HighLightItem(const ItemInfo& item, bool isMatching, bool isBody) {
  Ref<SetColor> target;
  if (isBody) {
    target = _CurrentActiveBody;
  } else {
    const Wearable* worn = Worn(item.ItemCategory);
    if (!worn) return;
    // The setter is chosen when the blink starts, so the blink stays with this item even if the
    // slot changes meanwhile.
    target = worn->ColorSetter;
  }
  StartSequence(BlinkColor(target, isMatching));
}

// A sequence that switches emission on at even steps and off at odd ones, waiting after each. One
// blink takes two steps, so two blinks would run on, off, on, off; the even total means it ends
// switched off.
Sequence WearableManagerImproved::BlinkColor(Ref<SetColor> colorSetter, bool isMatching) {
  if (!colorSetter || !colorSetter->_renderer) co_return;
  // Green and blue share this value: a match glows white (1, 1, 1), a mismatch red (1, 0, 0).
  const float m = isMatching ? 1.0f : 0.0f;
  const auto material = [](SetColor& s) { return s._renderer ? s._renderer->material(s.MatIndex) : nullptr; };
  if (Material* own = material(*colorSetter)) own->SetColor("_EmissionColor", Color(1, m, m, 1));
  for (int step = 0; step < 2 * kBlinks; ++step) {
    // The setter can disappear during a wait, so the reference is tested again before each use.
    if (!colorSetter) co_return;
    if (Material* own = material(*colorSetter)) {
      if (step % 2 == 0)
        own->EnableKeyword(Material::kEmissionKeyword);
      else
        own->DisableKeyword(Material::kEmissionKeyword);
    }
    colorSetter->Set();
    co_await waitFor;
  }
}

// ---- saved outfits ----------------------------------------------------------------------------

void WearableManagerImproved::SaveData(bool IsSlot_2, SavingData* given) {
  ResolveWornSlots();
  SavingData* record = given ? given : (IsSlot_2 ? Slot_2.get() : Slot_1.get());
  if (given) {
    // Records are shared data assets: keep the library's instance so the record stays alive.
    auto shared = given->path.empty() ? nullptr : LoadDataAsset<SavingData>(given->path);
    // If the library returns the very instance given, the asset shares its ownership. Otherwise
    // the pointer is wrapped with an empty owner: it will not delete the record, and the caller
    // must keep the record alive while `data` refers to it.
    if (shared.get() == given)
      data = Asset<SavingData>(shared, given->path);
    else
      data = Asset<SavingData>(std::shared_ptr<SavingData>(std::shared_ptr<void>{}, given));
  }
  if (!record) {
    LogWarn("{}: no save record for slot {}; the outfit is not saved", gameObject().Path(), IsSlot_2 ? 2 : 1);
    return;
  }
  // The categories are written in a fixed order, empty slots included, so the three arrays have
  // equal length and entry k describes the same slot in each.
  record->ItemCategory.assign(std::begin(kCategories), std::end(kCategories));
  record->ItemIndex.clear();
  record->ColorToApply.clear();
  for (WearableCategory c : kCategories) {
    record->ItemIndex.push_back(Worn(c)->Info.ItemIndex);
    record->ColorToApply.push_back(Worn(c)->Info.ColorToApply);
  }
  // The flags are the game player's, also for a doll's record: the doll takes over the player's look.
  const PlayerManager* player = GamePlayer();
  // This object's own BodyManager is used only when the game player or its body is absent; with
  // neither, both flags are saved as false.
  const BodyManager* flags = player && player->BodyManager ? player->BodyManager.get() : GetComponent<BodyManager>();
  record->IsOnFire = flags && flags->IsOnFire;
  record->HasToiletRoll = flags && flags->HasToiletRolls;
  record->SaveData();
}

void WearableManagerImproved::GetData(bool IsSlot_2, SavingData* given) {
  ResolveWornSlots();
  SavingData* record = given ? given : (IsSlot_2 ? Slot_2.get() : Slot_1.get());
  if (!record) {
    LogWarn("{}: no save record for slot {}; no outfit is loaded", gameObject().Path(), IsSlot_2 ? 2 : 1);
    return;
  }
  // Only a malformed text stops the load. When nothing is saved, the record still holds its
  // authored values, and those are put on as the default outfit.
  if (record->GetData() == SavingData::LoadResult::Malformed) return;
  body = GetComponent<BodyManager>();
  if (!body) return;
  body->IsOnFire = record->IsOnFire;
  body->HasToiletRolls = record->HasToiletRoll;
  // Both checks read the stored settings of the body's type again, which have the last word.
  body->CheckForFire();
  body->CheckForToiletPaper();
  // An authored record may have arrays of different lengths, so the shortest sets the limit:
  // lengths 5, 5 and 3 load three entries.
  const std::size_t n = std::min({record->ItemCategory.size(), record->ItemIndex.size(), record->ColorToApply.size(),
                                  std::size(kCategories)});
  for (std::size_t k = 0; k < n; ++k) {
    info = ItemInfo{};
    info.ItemIndex = record->ItemIndex[k];
    info.ItemCategory = record->ItemCategory[k];
    info.ColorToApply = record->ColorToApply[k];
    // Number 0 means an empty slot and is skipped. Loading the hair may already fill in a default
    // top and bottom; the saved ones then replace them as their turn comes.
    if (info.ItemIndex >= 1) UpdateItems(info, nullptr, false);
  }
}

// ---- content rules ----------------------------------------------------------------------------

void WearableManagerImproved::Validate(Component& component, ValidatorReport& report) {
  auto& outfit = static_cast<WearableManagerImproved&>(component);
  for (WearableCategory c : kCategories) {
    const std::vector<Wearable>& all = *outfit.Catalogue(c);
    const std::string field = "All_" + EnumName(c);
    for (std::size_t i = 0; i < all.size(); ++i) {
      const Wearable& w = all[i];
      const std::string at = field + "[" + std::to_string(i) + "]";
      if (w.Info.ItemCategory != c) report.Error(at, "Info.ItemCategory is " + CategoryName(w.Info.ItemCategory));
      // Lookups go straight to record number - 1, so position and number must agree: the record at
      // index 0 has to be item 1.
      if (w.Info.ItemIndex != static_cast<int>(i) + 1)
        report.Error(at, "Info.ItemIndex is " + std::to_string(w.Info.ItemIndex) + ", its place says " +
                             std::to_string(i + 1));
      if (!w.Item) report.Error(at, "names no Item");
      // An item that listed its own category would be taken off by DisableOtherItems right after
      // it was put on.
      for (WearableCategory other : w.ConnectedItems)
        if (other == c || !ValidCategory(other))
          report.Error(at, "ConnectedItems lists " + CategoryName(other) + ", which it cannot drop");
    }
    const Wearable& worn = *outfit.Worn(c);
    if (worn.Info.ItemIndex < 0 || worn.Info.ItemIndex > static_cast<int>(all.size()))
      report.Error("Worn_" + EnumName(c), "names item " + std::to_string(worn.Info.ItemIndex) + " of " +
                                              std::to_string(all.size()));
  }
  // CheckForMissingItem takes the first shirt and the first bottom as defaults, so neither list
  // may be empty.
  if (outfit.All_Shirt.empty()) report.Error("All_Shirt", "is empty; a default top cannot be filled in");
  if (outfit.All_Pent.empty()) report.Error("All_Pent", "is empty; a default bottom cannot be filled in");
  if (!outfit._Face) report.Error("_Face", "names no face setter");
  if (outfit.IsBaby) {
    if (!outfit.UpperBody) report.Error("UpperBody", "names no setter for the baby's upper body");
    if (!outfit.LowerBody) report.Error("LowerBody", "names no setter for the baby's lower body");
  } else {
    // Listed in the order BodyVariants returns them, so that each error names the right field.
    const char* names[6] = {"_FullBody", "_HoodieShortLegs", "_HoodieLongLegs", "_DressBody", "_TShirtShort", "_TShirtLong"};
    const auto variants = outfit.BodyVariants();
    for (int i = 0; i < 6; ++i)
      if (!variants[static_cast<std::size_t>(i)]) report.Error(names[i], "names no body-variant setter");
  }
}

}  // namespace dd::game
