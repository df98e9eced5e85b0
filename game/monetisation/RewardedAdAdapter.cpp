#include "game/monetisation/RewardedAdAdapter.h"

#include "engine/content/InvokeHandlers.h"
#include "game/monetisation/AdsManager.h"

namespace dd::game {

void RewardedAdAdapter::Fields(FieldVisitor& f) {
  f("PlacementName", PlacementName);
  f("OnRewardComplete", OnRewardComplete);
}

void RewardedAdAdapter::CallRewardedAd() {
  // The reward may come after the button's scene was unloaded: then there is no one to give it to.
  AdsManager::Instance->ShowRewarded(
      [self = Ref<RewardedAdAdapter>(this)] {
        if (self) InvokeHandlers(self->world(), self->OnRewardComplete);
      },
      PlacementName);
}

}  // namespace dd::game
