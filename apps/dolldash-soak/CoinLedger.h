#pragma once
// Accounts for every change of the player's cash. It sits in front of the game's stored settings
// and sees each write of "Coins" and of the unlock zones' remaining prices; before each frame it
// explains the frame's change of cash by what the game shows for it: cash picked up on the track
// (the level's running total), the multiplied payout of a claimed level, a price paid into an
// unlock zone, a doll-box skin bought. A change nothing explains is a fault (cash lost or made
// from nothing) and is recorded with the frame it happened in.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/store/ForwardingStore.h"
#include "game/idle/UnlockObject.h"
#include "game/interface/CashMultiplier.h"
#include "game/interface/DollBoxOption.h"

namespace dd {
class World;
}

namespace dd::game {

class CoinLedger final : public ForwardingStore {
 public:
  explicit CoinLedger(KeyValueStore& inner);

  // Before every frame: explains the writes of the frame that just ran, then notes what the next
  // frame's changes may be explained by.
  void BeforeFrame(World& world, long frame);

  [[nodiscard]] std::int64_t earned() const { return pickups_ + payouts_; }
  [[nodiscard]] std::int64_t spent() const { return zones_ + skins_; }
  [[nodiscard]] std::int64_t pickups() const { return pickups_; }
  [[nodiscard]] std::int64_t payouts() const { return payouts_; }
  [[nodiscard]] std::int64_t zones() const { return zones_; }
  [[nodiscard]] std::int64_t skins() const { return skins_; }
  [[nodiscard]] std::int64_t startCoins() const { return start_; }
  // Changes of cash nothing explained, one line each.
  [[nodiscard]] const std::vector<std::string>& faults() const { return faults_; }

  // The writes it accounts for; everything else passes through to the game's store.
  bool SetInt(std::string_view key, std::int32_t value) override;
  bool DeleteKey(std::string_view key) override;
  bool DeleteAll() override;

 private:
  void Explain(long frame);
  void Snapshot(World& world);
  void Scan(World& world);

  std::int64_t start_ = 0;

  // Totals so far.
  std::int64_t pickups_ = 0, payouts_ = 0, zones_ = 0, skins_ = 0;

  // What the frame now running wrote.
  std::int64_t coinsDelta_ = 0;
  std::int64_t zonePaid_ = 0;
  std::vector<std::string> unlockedSkins_;

  // What the game showed before the frame.
  std::int32_t tempCoins_ = 0;
  int multiplier_ = 0;                     // the live cash multiplier's value, 0 when none
  std::map<std::string, int> skinPrices_;  // unlock key -> price, for skins bought with cash
  std::map<std::string, int> zoneCosts_;   // remaining key -> the zone's full price

  // The components the snapshot reads, found by a scan of the scene.
  static constexpr int kScanEvery = 30;
  int scannedLoad_ = -1;
  int framesSinceScan_ = 0;
  std::vector<Ref<CashMultiplier>> multipliers_;
  std::vector<Ref<DollBoxOption>> options_;
  std::vector<Ref<UnlockObject>> zoneObjects_;

  std::vector<std::string> faults_;
};

}  // namespace dd::game
