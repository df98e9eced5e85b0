#pragma once
// A full-screen overlay with a loading bar put in front of an advert, so that it never cuts into
// play without warning. One per scene: a newer panel replaces the one before.
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Component.h"

namespace dd {
class CanvasGroup;
class Image;
}  // namespace dd

namespace dd::game {

class AdLoadingPanel : public Component {
  DD_COMPONENT(AdLoadingPanel)
 public:
  static inline AdLoadingPanel* Instance = nullptr;
  // The bar's fill at which the advert is asked for.
  static constexpr float kTrigger = 0.8f;

  Ref<CanvasGroup> Panel;
  Ref<Image> LoadingBar;

  void Fields(FieldVisitor& f) override;

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override;

  // With a rewarded advert loaded, runs the bar and then asks for the advert (the reward as
  // AdsManager::ShowRewarded keeps it); without one, says so. Either way the halted runner runs on.
  void ShowRewarded(std::function<void()> Reward, const std::string& Placement);
  // With an interstitial available, runs the bar, asks for it and then calls
  // `OnLoadingComplete`; otherwise nothing at all happens.
  void ShowInterstitial(const std::string& Placement, std::function<void()> OnLoadingComplete);

 private:
  void Run(std::function<void()> atTrigger);
  void FadeOutAndHide(float seconds);
  static void ReleaseRunner();
};

}  // namespace dd::game
