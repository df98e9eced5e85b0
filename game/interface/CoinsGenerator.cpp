#include "game/interface/CoinsGenerator.h"

#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/interface/MoveCoins.h"

namespace dd::game {

void CoinsGenerator::Fields(FieldVisitor& f) {
  f("endingPosition", endingPosition);
  f("ending2", ending2);
  f("coin1", coin1);
  f("InitDelay", InitDelay);
  f("randomDifference", randomDifference);
  f("waitInGenerate", waitInGenerate);
  f("totalNumOfCoins", totalNumOfCoins);
  f("PollingArray", PollingArray);
}

void CoinsGenerator::OnFirstFrame() {
  // The pool is made once: a burst never creates objects.
  for (Ref<MoveCoins>& slot : PollingArray) {
    MoveCoins* coin = Instantiate(*coin1, &gameObject());
    coin->gameObject().SetActive(false);
    slot = coin;
  }
  waitForInitDelay = Wait{InitDelay};
  waitForGenerate = Wait{waitInGenerate};
  waitForTwo = Wait{2.0f};
}

void CoinsGenerator::Generate(Transform* temp, int Coins) {
  Ref<SceneObject> destination = temp ? &temp->gameObject() : endingPosition.get();
  if (Coins != -1) totalNumOfCoins = Coins;
  StartSequence(InstentiateCoins(std::move(destination)));
}

MoveCoins* CoinsGenerator::getFromPool() const {
  for (const Ref<MoveCoins>& coin : PollingArray)
    if (coin && !coin->gameObject().activeInHierarchy()) return coin.get();
  return nullptr;
}

Sequence CoinsGenerator::InstentiateCoins(Ref<SceneObject> destination) {
  // A wait always takes at least a frame; no delay means none, so a coin leaves exactly one
  // interval after the call.
  if (InitDelay > 0.0f) co_await waitForInitDelay;
  // The count is read before each coin: a later Generate with a count changes a running burst.
  for (int i = 0; i < totalNumOfCoins; ++i) {
    co_await waitForGenerate;
    MoveCoins* coin = getFromPool();
    if (!coin) {
      // A dry pool shortens the burst but must not swallow its completion: the level-complete
      // panel continues only from it.
      LogWarn("CoinsGenerator '{}': pool of {} coins used up; burst ends after {} of {}",
              gameObject().Path(), PollingArray.size(), i, totalNumOfCoins);
      break;
    }
    tempCoins = coin;
    if (destination) coin->target = destination;
    coin->CashHolder = &gameObject();
    coin->gameObject().SetActive(true);
    Random& rng = Random::Global();
    const float x = rng.Range(-randomDifference, randomDifference);
    const float y = rng.Range(-randomDifference, randomDifference);
    coin->Move({x, y, 0.0f});
    coin->transform().SetParent(transform().parent(), true);
  }
  co_await waitForTwo;
  // A copy: the action may set the next one (or load a scene) while it runs.
  if (std::function<void()> done = OnComplete) done();
}

}  // namespace dd::game
