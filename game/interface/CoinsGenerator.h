#pragma once
// A burst of coins that flies earned cash to the cash counter: coins from a pool, launched one
// every short interval from around the generator, and an action once the burst is over. The
// heads-up display has one (fed by the cash pickups, one coin each); the cash multiplier has its
// own and continues the level from the burst's completion.
#include <functional>
#include <vector>

#include "engine/scene/Component.h"

namespace dd {
class Transform;
}

namespace dd::game {

class MoveCoins;

class CoinsGenerator : public Component {
  DD_COMPONENT(CoinsGenerator)
 public:
  // Where coins fly when the caller names no destination: the cash counter.
  Ref<SceneObject> endingPosition;
  Ref<SceneObject> ending2;
  // The coin every pool slot is copied from.
  Ref<MoveCoins> coin1;
  float InitDelay = 0.0f;
  // Scatter of the coins' start positions, in the generator's local units.
  float randomDifference = 5.0f;
  float waitInGenerate = 0.125f;
  int totalNumOfCoins = 0;
  // The pool; its authored length is the pool size, filled on the first frame.
  std::vector<Ref<MoveCoins>> PollingArray;
  // Runs 2 s after a burst's last coin has been launched, once per burst that ends. Several
  // bursts share it: the action set last is the one that runs.
  std::function<void()> OnComplete;
  Ref<MoveCoins> tempCoins;

  void Fields(FieldVisitor& f) override;
  void OnFirstFrame() override;

  // Starts a burst of `Coins` coins (-1: the last count) to `temp`, or to `endingPosition` when
  // null. Returns at once.
  void Generate(Transform* temp, int Coins);
  // The first coin of the pool that is not in use, or null.
  [[nodiscard]] MoveCoins* getFromPool() const;

 private:
  Sequence InstentiateCoins(Ref<SceneObject> destination);

  Wait waitForInitDelay{0.0f};
  Wait waitForGenerate{0.125f};
  Wait waitForTwo{2.0f};
};

}  // namespace dd::game
