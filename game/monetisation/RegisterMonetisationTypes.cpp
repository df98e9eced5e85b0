/*
 * Enters the advert layer's components in the type registry, then the methods that can be called
 * by name, then the singletons the inspector can start from. Each type that gets a handler here is
 * also registered as a component in the first block. A new component with a named handler
 * therefore needs a line in both blocks.
 */
#include "game/monetisation/RegisterMonetisationTypes.h"

#include "engine/content/Inspector.h"
#include "game/monetisation/AdLoadingPanel.h"
#include "game/monetisation/AdNetworkBase.h"
#include "game/monetisation/AdNetworkPrimary.h"
#include "game/monetisation/AdNetworkSecondary.h"
#include "game/monetisation/AdsManager.h"
#include "game/monetisation/AppRating.h"
#include "game/monetisation/AvoidAppOpen.h"
#include "game/monetisation/CheckInternetOverTime.h"
#include "game/monetisation/ConsentSettings.h"
#include "game/monetisation/DemoLoading.h"
#include "game/monetisation/FakeRating.h"
#include "game/monetisation/FakeReviewPanel.h"
#include "game/monetisation/InAppReviewManager.h"
#include "game/monetisation/InAppReviewMobile.h"
#include "game/monetisation/InternetPanelManager.h"
#include "game/monetisation/NoInternetPanel.h"
#include "game/monetisation/PrivacyPolicyBtn.h"
#include "game/monetisation/RewardedAdAdapter.h"
#include "game/monetisation/ThreadDispatcher.h"
#include "game/monetisation/UseLogsToggle.h"

namespace dd::game {

void RegisterMonetisationTypes(TypeRegistry& r) {
  r.Register<AdsManager>();
  r.Register<AdNetworkBase>();
  // Both networks name AdNetworkBase as their base through its kTypeName; no other type here lists
  // a base.
  r.Register<AdNetworkPrimary>().bases = {AdNetworkBase::kTypeName};
  r.Register<AdNetworkSecondary>().bases = {AdNetworkBase::kTypeName};
  r.Register<AdLoadingPanel>();
  r.Register<DemoLoading>();
  // This type is added from code, by ThreadDispatcher::Initialize, yet it is registered like the
  // rest; the same goes for UseLogsToggle and its Create.
  r.Register<ThreadDispatcher>();
  r.Register<InternetPanelManager>();
  r.Register<CheckInternetOverTime>();
  r.Register<NoInternetPanel>();
  r.Register<AvoidAppOpen>();
  r.Register<ConsentSettings>();
  r.Register<InAppReviewManager>();
  r.Register<InAppReviewMobile>();
  r.Register<FakeReviewPanel>();
  r.Register<AppRating>();
  r.Register<FakeRating>();
  r.Register<UseLogsToggle>();
  r.Register<RewardedAdAdapter>();
  r.Register<PrivacyPolicyBtn>();

  // The string is the handler's registered name, separate from the C++ name. Renaming a method
  // without touching its string leaves the registered name as it was.
  r.RegisterHandler<AdsManager>("VisitPrivacyPolicy", &AdsManager::VisitPrivacyPolicy);
  r.RegisterHandler<AdsManager>("GetUserFeedback", &AdsManager::GetUserFeedback);
  r.RegisterHandler<NoInternetPanel>("Panel_RetryBtn", &NoInternetPanel::Panel_RetryBtn);
  r.RegisterHandler<ConsentSettings>("OpenSettings", &ConsentSettings::OpenSettings);
  r.RegisterHandler<FakeReviewPanel>("OnSubmitFakeRating", &FakeReviewPanel::OnSubmitFakeRating);
  r.RegisterHandler<FakeReviewPanel>("ReviewPanel_Hide", &FakeReviewPanel::ReviewPanel_Hide);
  r.RegisterHandler<AppRating>("RateAndReview", &AppRating::RateAndReview);
  r.RegisterHandler<AppRating>("Init", &AppRating::Init);
  r.RegisterHandler<FakeRating>("ShowFakeRatingPanel", &FakeRating::ShowFakeRatingPanel);
  r.RegisterHandler<RewardedAdAdapter>("CallRewardedAd", &RewardedAdAdapter::CallRewardedAd);
  r.RegisterHandler<PrivacyPolicyBtn>("VisitWebsite", &PrivacyPolicyBtn::VisitWebsite);

  // The lambdas read the singleton when they are called, not at registration, so a root follows an
  // instance that is created or replaced later.
  Inspector::RegisterRoot("AdsManager", [] { return AdsManager::Instance; });
  Inspector::RegisterRoot("AdLoadingPanel", [] { return AdLoadingPanel::Instance; });
  Inspector::RegisterRoot("AppRating", [] { return AppRating::instance; });
  Inspector::RegisterRoot("FakeRating", [] { return FakeRating::instance; });
}

}  // namespace dd::game
