#pragma once
// What the bot knows of the look a level asks for and of the look the player has now, and so
// what each track object is worth to it. Values are in points: a reference item or the body
// step of the judging is worth kBig, trouble that only the doll checker sees (smell, fire,
// toilet paper, a paint colour) kMedium, a nuisance kSmall, cash a tenth of a point a coin.
//
// An object's worth is what it adds to the look now plus what it would take from the finished
// look: a wrong dress before the right one is as bad as a wrong dress after it, and a regulator
// gate is worth something only while the part it mends is deformed.
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Color.h"
#include "game/appearance/BodyPart.h"
#include "game/appearance/ItemInfo.h"
#include "game/appearance/WearableCategory.h"
#include "game/core/PlayerType.h"

namespace dd {
class KeyValueStore;
}  // namespace dd

namespace dd::game {

class Gate;
class Level;
class Pickable;
class PlayerManager;
class WearableManagerImproved;

class LookJudge {
 public:
  static constexpr float kBig = 100.0f;
  static constexpr float kMedium = 40.0f;
  static constexpr float kSmall = 10.0f;
  static constexpr float kPerCoin = 0.1f;
  static constexpr int kCategories = 5;

  // Reads the level and the player's present look; call once a frame before asking for values.
  // False while the scene has no level or no player to judge.
  bool Read(const Level& level, PlayerManager& player);

  [[nodiscard]] bool itemLevel() const { return itemLevel_; }
  // The reference item of a category, or null when the level does not ask for one.
  [[nodiscard]] const ItemInfo* Wanted(WearableCategory c) const;
  // Whether a pickup carries exactly the reference item of its category.
  [[nodiscard]] bool IsWantedPickup(const Pickable& pickup) const;

  // Where the furthest live object ahead lies that gives category c its reference colour (a
  // spray can for hair, a paint pool for clothes); a pickup before it needs only the right item.
  void SetColourFixes(const std::array<float, kCategories>& furthestZ) { colourFixZ_ = furthestZ; }
  // A pickup lying at `z` along the track.
  [[nodiscard]] float PickupValue(const Pickable& pickup, float z) const;
  [[nodiscard]] float GateValue(const Gate& gate) const;
  [[nodiscard]] float SprayValue(const Color& hair) const;
  [[nodiscard]] float PoolValue(const Color& paint) const;
  [[nodiscard]] float HurdleValue(bool stumbles) const;
  [[nodiscard]] float WashValue() const;
  [[nodiscard]] float ExtinguisherValue() const;
  // A doll fix (ramp or fashion house): worth the reference items that no pickup ahead can still
  // bring (bit c of `obtainable` set: a wanted pickup of category c lies ahead), a deformed or
  // discoloured body, and the trouble the checker would see; a rewarded one costs an advert.
  [[nodiscard]] float FixValue(bool rewarded, unsigned obtainable) const;

  // The judging's percentage for the look as it is, and after a full doll fix.
  [[nodiscard]] float ScoreNow() const;
  [[nodiscard]] float ScoreAfterFix() const;
  // What the doll checker would object to, in a few words ("Pent 1 not 2, body colour"); empty
  // when nothing. Makes a string: for reports, not for every frame.
  [[nodiscard]] std::string Faults() const;
  // The player carries something the doll checker refuses (fire, toilet paper, smell).
  [[nodiscard]] bool troubled() const { return onFire_ || toiletPaper_ || smelly_; }

 private:
  // The five worn slots: item number (0 for nothing) and colour.
  struct Look {
    std::array<int, kCategories> index{};
    std::array<Color, kCategories> color{};
  };
  // Puts `item` on `look` as the outfit would: it displaces its category and every category the
  // catalogue says it cannot be worn with.
  void Apply(Look& look, const ItemInfo& item) const;
  // Points of the outfit part of the judging (and the checker's colour test) for a look.
  [[nodiscard]] float OutfitPoints(const Look& look) const;
  // Worth of changing the look by `change`, by the rule in the header comment.
  template <class Change>
  [[nodiscard]] float Worth(Change&& change) const;
  [[nodiscard]] bool PartNormal(BodyPart part) const;

  const Level* level_ = nullptr;
  const WearableManagerImproved* outfit_ = nullptr;
  bool itemLevel_ = false;
  bool rival_ = false;
  bool baby_ = false;
  std::array<const ItemInfo*, kCategories> wanted_{};
  int wantedCount_ = 0;
  Look now_{};
  Look ideal_{};
  // Body: the six part groups (torso, shoulders, arms, neck, head, legs), body and face colour.
  std::array<bool, 6> partNormal_{};
  Color bodyColor_ = Color::White();
  Color faceColor_ = Color::White();
  Color levelBodyColor_ = Color::White();
  bool onFire_ = false, toiletPaper_ = false, smelly_ = false;
  // The stored smell key of the level's character, made once per character type.
  std::string smellyKey_;
  PlayerType smellyFor_ = PlayerType::Girl;
  // The store's answer for that key, and the store and write count it was read at (no store:
  // not read yet).
  const KeyValueStore* smellStore_ = nullptr;
  std::uint64_t smellChanges_ = 0;
  bool smellStored_ = false;
  // Item levels: the numbers wanted and the cart's three slots.
  std::array<int, 3> cart_{};
  bool cartPresent_ = false;
  std::array<float, kCategories> colourFixZ_{};
};

}  // namespace dd::game
