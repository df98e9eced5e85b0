/*
 * Values everything the runner can meet on the track by what it does to the judged look. Read
 * takes a snapshot of what the level wants and what the player has now; the value methods and the
 * score estimates then work from that snapshot, so it must be refreshed before they are asked.
 * Values are in units of kSmall, kMedium and kBig, positive for things to take and negative for
 * things to avoid. Most outfit changes go through Worth, which tries them on the present look and
 * on the ideal one. The snapshot points into the level and the outfit, so both must still exist
 * when it is used.
 */
#include "game/bot/LookJudge.h"

#include <algorithm>

#include "engine/scene/Reflect.h"
#include "engine/store/KeyValueStore.h"
#include "game/appearance/BodyManager.h"
#include "game/appearance/SetColor.h"
#include "game/appearance/WearableManager.h"
#include "game/appearance/WearableManagerImproved.h"
#include "game/core/GameData.h"
#include "game/core/Level.h"
#include "game/runner/PlayerManager.h"
#include "game/runner/References.h"
#include "game/track/CartLine.h"
#include "game/track/Gate.h"
#include "game/track/Pickable.h"

namespace dd::game {

namespace {

// The result may lie outside the per-category arrays, so callers that take the category from level
// or pickup data test the range before indexing.
int Slot(WearableCategory c) { return static_cast<int>(c); }

// Shoes and any value not listed share the last return, so there is always a list to refer to.
const std::vector<Wearable>& CatalogueOf(const WearableManagerImproved& outfit, WearableCategory c) {
  switch (c) {
    case WearableCategory::Hair: return outfit.All_Hair;
    case WearableCategory::Shirt: return outfit.All_Shirt;
    case WearableCategory::Dress: return outfit.All_Dress;
    case WearableCategory::Pent: return outfit.All_Pent;
    case WearableCategory::Shoes: break;
  }
  return outfit.All_Shoes;
}

// The cart slot an item number (counted from 0) lands in.
int CartSlot(int index) { return index < 4 ? 0 : index < 8 ? 1 : 2; }

}  // namespace

// Returns false when the player has no outfit or body to read. In that case level_ and outfit_ are
// already replaced, while the rest of the snapshot is still that of the previous call.
bool LookJudge::Read(const Level& level, PlayerManager& player) {
  level_ = &level;
  outfit_ = player.WearableManager ? player.WearableManager->ImprovedManager.get() : nullptr;
  BodyManager* body = player.BodyManager.get();
  if (!outfit_ || !body) return false;

  itemLevel_ = level.HasItems;
  rival_ = level.HasAI;
  baby_ = outfit_->IsBaby;
  levelBodyColor_ = level.BodyColor;
  wanted_.fill(nullptr);
  wantedCount_ = 0;
  for (const ItemInfo& item : level.ItemToWear) {
    const int s = Slot(item.ItemCategory);
    if (s < 0 || s >= kCategories) continue;  // a category the judging never matches
    // When two items share a category the later one is kept, and the category is counted once.
    if (!wanted_[s]) ++wantedCount_;
    wanted_[s] = &item;
  }
  for (int s = 0; s < kCategories; ++s) {
    const Wearable* worn = outfit_->Worn(static_cast<WearableCategory>(s));
    // Item numbers start at 1, so 0 stands for an empty slot.
    now_.index[s] = worn && worn->Item ? worn->Info.ItemIndex : 0;
    now_.color[s] = worn ? worn->Info.ColorToApply : Color::White();
  }
  // The ideal look is the present one with each wanted slot set right; slots the level does not
  // ask about stay as worn.
  ideal_ = now_;
  for (int s = 0; s < kCategories; ++s)
    if (wanted_[s]) {
      ideal_.index[s] = wanted_[s]->ItemIndex;
      ideal_.color[s] = wanted_[s]->ColorToApply;
    }

  // The order is shared: PartNormal indexes this array by body part and Faults pairs it with its
  // list of names. The left shoulder, arm and leg stand for both sides.
  partNormal_ = {body->_Spine.IsNormal, body->_Left_Shoulder.IsNormal, body->_Left_Arm.IsNormal,
                 body->_Neck.IsNormal,  body->_Head.IsNormal,          body->_Left_Leg.IsNormal};
  bodyColor_ = outfit_->_CurrentActiveBody ? outfit_->_CurrentActiveBody->color : Color::White();
  faceColor_ = outfit_->_Face ? outfit_->_Face->color : Color::White();
  onFire_ = body->IsOnFire;
  toiletPaper_ = body->HasToiletRolls;
  // The checker reads the stored smell of the level's character, left by an earlier level; the
  // clouds of a stumble in this level are the same trouble one level later.
  smelly_ = player.IsDirty;
  if (!smelly_ && GameData::IsBound()) {
    // The key depends on the character, so it is built again only when the character changes.
    if (smellyFor_ != level.LevelPlayerType || smellyKey_.empty()) {
      smellyFor_ = level.LevelPlayerType;
      smellyKey_ = PlayerManager::SmellyKey(level.LevelPlayerType);
      smellStore_ = nullptr;  // the answer kept was for the other key
    }
    // The stored settings change only with a write: the answer stands until the next one.
    const KeyValueStore& store = GameData::Store();
    if (&store != smellStore_ || store.ChangeCount() != smellChanges_) {
      smellStore_ = &store;
      smellChanges_ = store.ChangeCount();
      smellStored_ = store.HasKey(smellyKey_);
    }
    smelly_ = smellStored_;
  }

  // Without a cart this stays false, and nothing counts as held, whatever cart_ keeps from an
  // earlier call.
  cartPresent_ = false;
  if (itemLevel_ && player.Refs && player.Refs->Cart) {
    const CartLine& cart = *player.Refs->Cart;
    cartPresent_ = true;
    for (int i = 0; i < 3; ++i)
      cart_[i] = i < static_cast<int>(cart.CollectedItemsIndex.size()) ? cart.CollectedItemsIndex[i] : 0;
  }
  return true;
}

const ItemInfo* LookJudge::Wanted(WearableCategory c) const {
  const int s = Slot(c);
  return s >= 0 && s < kCategories ? wanted_[s] : nullptr;
}

// Stricter than PickupValue: the colour must match as well, even where it could be mended further
// on.
bool LookJudge::IsWantedPickup(const Pickable& pickup) const {
  const ItemInfo& info = pickup.WearableItemInfo;
  const ItemInfo* want = Wanted(info.ItemCategory);
  return want && want->ItemIndex == info.ItemIndex && want->ColorToApply == info.ColorToApply;
}

// Changes the look as putting the item on would: its slot takes the number and colour, and the
// categories connected to it are emptied. A dress connected to the shirt, for example, sets the
// shirt's number to 0.
void LookJudge::Apply(Look& look, const ItemInfo& item) const {
  const int s = Slot(item.ItemCategory);
  if (s < 0 || s >= kCategories) return;
  look.index[s] = item.ItemIndex;
  look.color[s] = item.ColorToApply;
  if (!outfit_) return;
  const std::vector<Wearable>& catalogue = CatalogueOf(*outfit_, item.ItemCategory);
  // Item 3 is catalogue entry 2. A number with no entry still fills its own slot but empties no
  // others.
  const int n = item.ItemIndex - 1;
  if (n < 0 || n >= static_cast<int>(catalogue.size())) return;
  for (WearableCategory other : catalogue[static_cast<std::size_t>(n)].ConnectedItems) {
    const int o = Slot(other);
    if (o >= 0 && o < kCategories && o != s) look.index[o] = 0;
  }
}

// Sums the wanted slots that hold the right item; a wrong item earns nothing whatever its colour.
// Right hair and right shoes, both in the wrong colour, give 0.4 + 0.8 = 1.2 times kBig.
float LookJudge::OutfitPoints(const Look& look) const {
  float points = 0.0f;
  for (int s = 0; s < kCategories; ++s) {
    const ItemInfo* want = wanted_[s];
    if (!want || look.index[s] != want->ItemIndex) continue;
    const bool sameColour = look.color[s] == want->ColorToApply;
    // Hair is judged with its colour; the other items only by the checker's eye.
    if (static_cast<WearableCategory>(s) == WearableCategory::Hair) points += sameColour ? kBig : 0.4f * kBig;
    else points += sameColour ? kBig : 0.8f * kBig;
  }
  return points;
}

// Adds what the change improves now to what it would spoil in the ideal look. Swapping the right
// shoes for wrong ones costs kBig once, not twice, as the drop from the present look is cut to
// zero. Wrong shoes over other wrong shoes also cost kBig, because they lead away from the ideal.
// The change runs twice, so it must depend only on the look it is handed.
template <class Change>
float LookJudge::Worth(Change&& change) const {
  Look fromNow = now_;
  change(fromNow);
  Look fromIdeal = ideal_;
  change(fromIdeal);
  const float gain = OutfitPoints(fromNow) - OutfitPoints(now_);
  const float loss = OutfitPoints(fromIdeal) - OutfitPoints(ideal_);
  return std::max(gain, 0.0f) + std::min(loss, 0.0f);
}

float LookJudge::PickupValue(const Pickable& pickup, float z) const {
  if (itemLevel_) {
    if (pickup._IsWearable) return 0.0f;  // the outfit is not judged on item levels
    // Pickups number items from 1, the level's list from 0. If only index 5 is wanted, pickup 6 is
    // worth kBig unless already held, pickup 7 lands in the same cart slot and costs kBig, and
    // pickup 2 goes to a slot nobody needs and costs kSmall.
    const int index = pickup.ItemIndex - 1;
    const int slot = CartSlot(index);
    bool wanted = false, slotWanted = false;
    for (const int w : level_->ItemToCollect) {
      if (w == index) wanted = true;
      if (CartSlot(w) == slot) slotWanted = true;
    }
    const bool held = cartPresent_ && cart_[static_cast<std::size_t>(slot)] == index;
    if (wanted) return held ? 0.0f : kBig;
    return slotWanted ? -kBig : -kSmall;
  }
  if (!pickup._IsWearable) return -kSmall;
  // A copy, so that the colour can be changed below without touching the pickup itself.
  ItemInfo item = pickup.WearableItemInfo;
  // The right item in the wrong colour is as good as right when the colour can be mended later.
  const int s = Slot(item.ItemCategory);
  if (s >= 0 && s < kCategories && wanted_[s] && wanted_[s]->ItemIndex == item.ItemIndex &&
      z < colourFixZ_[s])
    item.ColorToApply = wanted_[s]->ColorToApply;
  return Worth([&](Look& look) { Apply(look, item); });
}

// A part outside the six tracked ones counts as normal, so a gate that restores it is worth
// nothing.
bool LookJudge::PartNormal(BodyPart part) const {
  const int p = static_cast<int>(part);
  return p < 0 || p >= 6 || partNormal_[static_cast<std::size_t>(p)];
}

// A shape gate either enhances a part, which is bad, or restores it, which pays only if the part
// is not normal now. A colour gate is valued by the colour it leaves behind.
float LookJudge::GateValue(const Gate& gate) const {
  if (itemLevel_) return 0.0f;
  if (!gate.IsColorGate) {
    if (gate.IsEnhancer()) return -kBig;  // every enhanced part fails the body step
    return PartNormal(gate.BodyPart) ? 0.0f : kBig;
  }
  // A colour gate that is not an enhancer washes back to white, which is itself the right colour
  // on a level that wants a white body.
  const Color result = gate.IsEnhancer() ? gate.BodyColor : Color::White();
  if (baby_) {
    // A baby's body keeps its colour; only the face takes it, and the checker wants it white.
    if (result == Color::White()) return faceColor_ == Color::White() ? 0.0f : kMedium;
    return -kMedium;
  }
  // The wanted colour is worth nothing once the body has it. Any other colour costs kBig even if
  // the body is already wrong.
  if (result == levelBodyColor_) return bodyColor_ == levelBodyColor_ ? 0.0f : kBig;
  return -kBig;
}

// Only the colour changes, so the spray matters through the wanted hair. Mending the colour of the
// right hair gains 0.6 times kBig (from 0.4 to 1), and spoiling it costs the same.
float LookJudge::SprayValue(const Color& hair) const {
  if (itemLevel_) return 0.0f;
  return Worth([&](Look& look) { look.color[Slot(WearableCategory::Hair)] = hair; });
}

float LookJudge::PoolValue(const Color& paint) const {
  if (itemLevel_) return 0.0f;
  // Paint reaches only the garments worn, not hair or shoes. If the level wants a red shirt and a
  // blue Pent, and both are worn in the wrong colour, red paint gains 0.2 times kBig on the shirt
  // but loses 0.2 on the ideal Pent, so the pool comes out at about zero.
  return Worth([&](Look& look) {
    for (WearableCategory c : {WearableCategory::Dress, WearableCategory::Shirt, WearableCategory::Pent})
      if (look.index[Slot(c)] != 0) look.color[Slot(c)] = paint;
  });
}

// A stumble makes the runner smell; one who smells already has less to lose, so the cost drops to
// kSmall.
float LookJudge::HurdleValue(bool stumbles) const {
  if (!stumbles) return 0.0f;
  return smelly_ ? -kSmall : -kMedium;
}

float LookJudge::WashValue() const { return smelly_ ? kMedium : 0.0f; }

// Putting the fire out halts the runner for a dance; with a rival that lets it take the pickups
// ahead, and the doll-fix offer at the end puts the fire out as well.
float LookJudge::ExtinguisherValue() const { return onFire_ && !rival_ ? kMedium : -kSmall; }

// Adds up the faults the fix would mend. Bit s of obtainable leaves category s out of the sum:
// with shirt and shoes both wrong and the shirt's bit set, only the shoes add kBig. Unlike
// OutfitPoints, a wrong colour counts here as much as a wrong item.
float LookJudge::FixValue(bool rewarded, unsigned obtainable) const {
  float worth = 0.0f;
  if (!itemLevel_) {
    for (int s = 0; s < kCategories; ++s) {
      const ItemInfo* want = wanted_[s];
      if (!want || (obtainable & (1u << s))) continue;
      const bool matched = now_.index[s] == want->ItemIndex && now_.color[s] == want->ColorToApply;
      if (!matched) worth += kBig;
    }
    bool partsNormal = true;
    for (bool n : partNormal_) partsNormal = partsNormal && n;
    // The fix paints the body white: on a level whose look has another skin it costs the body.
    const bool whiteLevel = levelBodyColor_ == Color::White();
    if (!partsNormal && (whiteLevel || baby_)) worth += kBig;
    if (!baby_ && whiteLevel && !(bodyColor_ == levelBodyColor_)) worth += kBig;
    // Only a body that is right as it stands can be spoilt by the white paint; with a part out of
    // shape the body step is lost already.
    if (!baby_ && !whiteLevel && bodyColor_ == levelBodyColor_ && partsNormal) worth -= kBig;
  }
  if (onFire_) worth += kMedium;
  if (toiletPaper_) worth += kMedium;
  if (smelly_) worth += kMedium;
  // The body penalty can cancel gains but not push the result lower: a sum of zero or less returns
  // 0, or -kSmall for a rewarded fix. The same kSmall comes off a worthwhile rewarded fix.
  if (worth <= 0.0f) return rewarded ? -kSmall : 0.0f;
  return rewarded ? worth - kSmall : worth;
}

std::string LookJudge::Faults() const {
  std::string out;
  const auto add = [&out](const std::string& what) { out += (out.empty() ? "" : ", ") + what; };
  if (onFire_) add("fire");
  if (toiletPaper_) add("toilet paper");
  if (smelly_) add("smell");
  static const char* kParts[] = {"torso", "shoulders", "arms", "neck", "head", "legs"};
  for (std::size_t i = 0; i < partNormal_.size(); ++i)
    if (!partNormal_[i]) add(kParts[i]);
  if (!itemLevel_) {
    if (!(bodyColor_ == levelBodyColor_)) add("body colour");
    if (!(faceColor_ == Color::White())) add("face colour");
    for (int s = 0; s < kCategories; ++s) {
      const ItemInfo* want = wanted_[s];
      if (!want) continue;
      const std::string name = EnumName(static_cast<WearableCategory>(s));
      // The colour is looked at only when the item number is right, so each category is named at
      // most once, as in "Shoes 2 not 5".
      if (now_.index[s] != want->ItemIndex)
        add(name + " " + std::to_string(now_.index[s]) + " not " + std::to_string(want->ItemIndex));
      else if (!(now_.color[s] == want->ColorToApply))
        add(name + " colour");
    }
  }
  return out;
}

// Estimates the judging's percentage for the snapshot, or 0 before a level and outfit have been
// read. Item levels count wanted items found in the cart: two of three give about 67.
float LookJudge::ScoreNow() const {
  if (!level_ || !outfit_) return 0.0f;
  if (itemLevel_) {
    const int steps = static_cast<int>(level_->ItemToCollect.size());
    if (steps == 0) return 0.0f;
    int scored = 0;
    for (const int w : level_->ItemToCollect)
      for (int i = 0; i < 3; ++i)
        if (cartPresent_ && cart_[static_cast<std::size_t>(i)] == w) ++scored;
    return 100.0f * static_cast<float>(scored) / static_cast<float>(steps);
  }
  // The extra step is the body, which needs the right colour and all six parts normal. With four
  // wanted items, two of them matched and the body right, the score is 3 of 5, or 60.
  const int steps = static_cast<int>(level_->ItemToWear.size()) + 1;
  bool body = bodyColor_ == levelBodyColor_;
  for (bool n : partNormal_) body = body && n;
  int scored = body ? 1 : 0;
  for (const ItemInfo& item : level_->ItemToWear) {
    const int s = Slot(item.ItemCategory);
    if (s < 0 || s >= kCategories || now_.index[s] != item.ItemIndex) continue;
    // Hair is the one item that must match in colour too; the others score on their number alone.
    if (item.ItemCategory == WearableCategory::Hair && !(now_.color[s] == item.ColorToApply)) continue;
    ++scored;
  }
  return 100.0f * static_cast<float>(scored) / static_cast<float>(steps);
}

// Assumes the fix puts on every wanted item, leaving only the body's colour in doubt. Four items
// on a level with a white body give 5 of 5, or 100; with another skin colour the body step fails
// and it is 80. Item levels keep their present score, as the cart is not part of the fix.
float LookJudge::ScoreAfterFix() const {
  if (!level_ || itemLevel_) return ScoreNow();
  const int steps = static_cast<int>(level_->ItemToWear.size()) + 1;
  int scored = static_cast<int>(level_->ItemToWear.size());
  for (const ItemInfo& item : level_->ItemToWear) {
    const int s = Slot(item.ItemCategory);
    if (s < 0 || s >= kCategories) --scored;  // never matched, fixed or not
  }
  // The fix mends every part and paints the body white; a baby's body keeps its colour.
  const Color after = baby_ ? bodyColor_ : Color::White();
  if (after == levelBodyColor_) ++scored;
  return 100.0f * static_cast<float>(scored) / static_cast<float>(steps);
}

}  // namespace dd::game
