#pragma once
// What the advert layer asks of each advert network's adapter. An adapter loads adverts ahead of
// time, answers whether one is ready, shows it and loads the next; the network calls back on its
// own thread, and the adapter carries every callback to the main thread before it touches the
// game.
#include <utility>

#include "engine/scene/Component.h"
#include "game/monetisation/SharedRef.h"
#include "game/monetisation/ThreadDispatcher.h"

namespace dd::game {

class AdNetworkBase : public Component {
  DD_COMPONENT(AdNetworkBase)
 public:
  bool isInitialized = false;

  // Starts the network; the adapter is initialised once the network reports it.
  virtual void Initialize() = 0;
  // Whether an advert is loaded; with `doRequest`, one starts loading when none is.
  virtual bool HasInterstitial(bool doRequest) = 0;
  virtual bool HasRewarded(bool doRequest) = 0;
  virtual void ShowInterstitial() = 0;
  // The reward reaches the advert layer through AdsManager::InvokeReward, on the main thread.
  virtual void ShowRewardedAd() = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
  virtual void DestroyBanner() = 0;
  virtual void ShowAppOpen() = 0;

 protected:
  // Any thread: runs `work` on the main thread after the frame, unless this adapter was
  // destroyed by then. The adapter closes its subscriptions when destroyed, so no network
  // callback is still inside this call once the adapter is gone.
  template <class F>
  void OnMainThread(F work) {
    ThreadDispatcher::Enqueue([self = self_, work = std::move(work)]() mutable {
      if (self.get()) work();
    });
  }

 private:
  // Made with the adapter, on the main thread; service threads only copy it.
  const SharedRef<AdNetworkBase> self_{this};
};

}  // namespace dd::game
