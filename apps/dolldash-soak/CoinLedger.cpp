#include "CoinLedger.h"

#include <fmt/format.h>

#include <limits>

#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/core/GameData.h"
#include "game/idle/UnlockObject.h"
#include "game/interface/CashMultiplier.h"
#include "game/interface/DollBoxOption.h"

namespace dd::game {

namespace {

constexpr std::string_view kCoins = GameData::kCoins;

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

CoinLedger::CoinLedger(KeyValueStore& inner) : ForwardingStore(inner) { start_ = inner_.GetInt(kCoins, 0); }

bool CoinLedger::SetInt(std::string_view key, std::int32_t value) {
  if (key == kCoins) {
    coinsDelta_ += static_cast<std::int64_t>(value) - inner_.GetInt(kCoins, 0);
  } else if (EndsWith(key, UnlockObject::kRemainingSuffix)) {
    const auto cost = zoneCosts_.find(std::string(key));
    const std::int64_t before = inner_.HasKey(key)       ? inner_.GetInt(key, 0)
                                : cost != zoneCosts_.end() ? cost->second
                                                           : value;
    zonePaid_ += before - value;
  } else if (skinPrices_.count(std::string(key)) && inner_.GetInt(key, 0) == 0 && value != 0) {
    unlockedSkins_.emplace_back(key);
  }
  return inner_.SetInt(key, value);
}

bool CoinLedger::DeleteKey(std::string_view key) {
  if (key == kCoins) coinsDelta_ -= inner_.GetInt(kCoins, 0);
  return inner_.DeleteKey(key);
}

bool CoinLedger::DeleteAll() {
  coinsDelta_ -= inner_.GetInt(kCoins, 0);
  return inner_.DeleteAll();
}

void CoinLedger::BeforeFrame(World& world, long frame) {
  Explain(frame);
  Snapshot(world);
}

// The frame's change of cash must be its pickups, less what went into zones, plus at most one
// payout or less one skin's price.
void CoinLedger::Explain(long frame) {
  const std::int32_t temp = GameData::Temp_Coins;
  // The running total returns to 0 as the main scene sets up; no pickup happens in that frame.
  const std::int64_t picked = temp >= tempCoins_ ? temp - tempCoins_ : 0;
  pickups_ += picked;
  zones_ += zonePaid_;
  std::int64_t rest = coinsDelta_ - picked + zonePaid_;

  if (rest < 0 && !unlockedSkins_.empty()) {
    for (const std::string& key : unlockedSkins_) {
      const int price = skinPrices_[key];
      if (rest <= -price) {
        rest += price;
        skins_ += price;
      }
    }
  }
  if (rest > 0 && multiplier_ > 1) {
    // The claim pays the level's cash again (multiplier - 1) times, capped at the largest
    // amount the store holds.
    const std::int64_t bonus = static_cast<std::int64_t>(multiplier_ - 1) * tempCoins_;
    const std::int64_t top = std::numeric_limits<std::int32_t>::max();
    const std::int64_t before = inner_.GetInt(kCoins, 0) - coinsDelta_;
    if (rest == bonus || (before - tempCoins_ + multiplier_ * static_cast<std::int64_t>(tempCoins_) > top &&
                          inner_.GetInt(kCoins, 0) == top)) {
      payouts_ += rest;
      rest = 0;
    }
  }
  if (rest != 0) {
    faults_.push_back(fmt::format(
        "frame {}: cash changed by {} (pickups {}, zones {}, skins bought {}, multiplier {} of {}); "
        "{} is not explained",
        frame, coinsDelta_, picked, zonePaid_, unlockedSkins_.size(), multiplier_, tempCoins_, rest));
  }
  coinsDelta_ = 0;
  zonePaid_ = 0;
  unlockedSkins_.clear();
}

void CoinLedger::Snapshot(World& world) {
  tempCoins_ = GameData::Temp_Coins;
  // The scene is searched again after each load and now and then within one (the ending is
  // built as the level ends); in between the values are read through the handles.
  if (world.scenes().loadCount() != scannedLoad_ || ++framesSinceScan_ >= kScanEvery) {
    scannedLoad_ = world.scenes().loadCount();
    framesSinceScan_ = 0;
    Scan(world);
  }
  multiplier_ = 0;
  for (const Ref<CashMultiplier>& m : multipliers_)
    if (m && m->gameObject().activeInHierarchy()) multiplier_ = m->MultiplierValue;
  skinPrices_.clear();
  for (const Ref<DollBoxOption>& o : options_)
    if (o && o->CurrentBtnType == DollBoxOption::BtnType::OnCash) skinPrices_[o->UnlockKey()] = o->Price;
  zoneCosts_.clear();
  for (const Ref<UnlockObject>& z : zoneObjects_)
    if (z) zoneCosts_[z->gameObject().name + UnlockObject::kRemainingSuffix] = z->unlockCost;
}

void CoinLedger::Scan(World& world) {
  multipliers_.clear();
  options_.clear();
  zoneObjects_.clear();
  std::vector<CashMultiplier*> multipliers;
  world.FindObjectsOfType(multipliers, true);
  for (CashMultiplier* m : multipliers) multipliers_.emplace_back(m);
  std::vector<DollBoxOption*> options;
  world.FindObjectsOfType(options, true);
  for (DollBoxOption* o : options) options_.emplace_back(o);
  std::vector<UnlockObject*> zones;
  world.FindObjectsOfType(zones, true);
  for (UnlockObject* z : zones) zoneObjects_.emplace_back(z);
}

}  // namespace dd::game
