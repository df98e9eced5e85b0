#pragma once
// Near the end of the track the doll checker compares the player's look with the level's
// reference look: a doll that matches (and every doll of an item level) is approved; any other
// opens the doll-fix offer, which approves it later. The ending holds a player who arrives
// before approval until Approve() runs.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/appearance/ItemInfo.h"

namespace dd::game {

class PlayerManager;
class WearableManagerImproved;

class DollChecker : public Component {
  DD_COMPONENT(DollChecker)
 public:
  static constexpr const char* kPlacement = "FinishLine";

  bool IsDollApproved = false;
  // Set by the ending when the player reached it first; run once, on approval.
  std::function<void()> OnApprove;
  Ref<WearableManagerImproved> player;
  bool isMatched = false;
  std::vector<ItemInfo> ReferenceOutfit;

  void Fields(FieldVisitor& f) override;
  void OnTriggerBegin(Collider& other) override;

  void Approve();

  // The offer's title for the first body condition that fails, or empty when the body passes.
  [[nodiscard]] static std::string BodyProblem(PlayerManager& runner);

 private:
  void Check(PlayerManager& runner);
  // True when every reference item of a worn category matches; `firstOnly` looks at one item.
  [[nodiscard]] bool OutfitMatches(bool firstOnly) const;
  static void SetOfferTitle(const std::string& title);
};

}  // namespace dd::game
