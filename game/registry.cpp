#include "game/registry.h"

#include "engine/content/ComponentValidators.h"
#include "engine/content/Inspector.h"
#include "game/appearance/BodyManager.h"
#include "game/appearance/MeshDataHolder.h"
#include "game/appearance/WearableManager.h"
#include "game/appearance/WearableManagerImproved.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/core/ReferenceManager.h"
#include "game/core/SceneFader.h"
#include "game/device/RegisterDeviceGameTypes.h"
#include "game/ending/ComparisonManager.h"
#include "game/ending/EndingManager.h"
#include "game/feedback/SoundManager.h"
#include "game/interface/ButtonsManager.h"
#include "game/interface/CashMultiplier.h"
#include "game/interface/CoinsGenerator.h"
#include "game/interface/DollFixOffer.h"
#include "game/interface/NextUnlock.h"
#include "game/interface/UIManager.h"
#include "game/monetisation/AdLoadingPanel.h"
#include "game/monetisation/AdNetworkBase.h"
#include "game/monetisation/AdNetworkPrimary.h"
#include "game/monetisation/AdNetworkSecondary.h"
#include "game/monetisation/AdsManager.h"
#include "game/monetisation/AppRating.h"
#include "game/monetisation/DemoLoading.h"
#include "game/monetisation/InAppReviewManager.h"
#include "game/monetisation/InAppReviewMobile.h"
#include "game/monetisation/ThreadDispatcher.h"
#include "game/runner/AiManager.h"
#include "game/runner/CamFollow.h"
#include "game/runner/FixedTouchField.h"
#include "game/runner/PlayerManager.h"
#include "game/runner/PlayerMovement.h"
#include "game/track/Pickable.h"

namespace dd::game {

namespace {

void RegisterComponents(TypeRegistry& r) {
  // Game core.
  r.Register<GameManager>();
  r.Register<LevelsManager>();
  r.Register<Level>();
  r.Register<ReferenceManager>();
  r.Register<SceneFader>();
  // Interface.
  r.Register<UIManager>();
  r.Register<CashMultiplier>();
  r.Register<NextUnlock>();
  r.Register<DollFixOffer>();
  r.Register<CoinsGenerator>();
  // Feedback.
  r.Register<SoundManager>();
  // Monetisation.
  r.Register<AdsManager>();
  r.Register<AdNetworkBase>();
  r.Register<AdNetworkPrimary>().bases = {AdNetworkBase::kTypeName};
  r.Register<AdNetworkSecondary>().bases = {AdNetworkBase::kTypeName};
  r.Register<AdLoadingPanel>();
  r.Register<DemoLoading>();
  r.Register<InAppReviewManager>();
  r.Register<InAppReviewMobile>();
  r.Register<AppRating>();
  r.Register<ThreadDispatcher>();
  // What the level flow reaches in the runner, appearance, track and ending.
  r.Register<PlayerManager>();
  r.Register<PlayerMovement>();
  r.Register<AiManager>();
  r.Register<CamFollow>();
  r.Register<FixedTouchField>();
  r.Register<BodyManager>();
  r.Register<WearableManager>();
  r.Register<WearableManagerImproved>();
  r.Register<MeshDataHolder>();
  r.Register<Pickable>();
  r.Register<EndingManager>();
  r.Register<ComparisonManager>();
}

void RegisterHandlers(TypeRegistry& r) {
  r.RegisterHandler<ButtonsManager>("BUTTON_Play", &ButtonsManager::BUTTON_Play);
  r.RegisterHandler<ButtonsManager>("BUTTON_NextLevel", &ButtonsManager::BUTTON_NextLevel);
  r.RegisterHandler<ButtonsManager>("BUTTON_Skip", &ButtonsManager::BUTTON_Skip);
  r.RegisterHandler<ButtonsManager>("OnRewarded", &ButtonsManager::OnRewarded);
  r.RegisterHandler<ButtonsManager>("BUTTON_Retry", &ButtonsManager::BUTTON_Retry);
  r.RegisterHandler<ButtonsManager>("BUTTON_Restart", &ButtonsManager::BUTTON_Restart);
  r.RegisterHandler<ButtonsManager>("BUTTON_RateUs", &ButtonsManager::BUTTON_RateUs);
  r.RegisterHandler<ButtonsManager>("BUTTON_InitRateUs", &ButtonsManager::BUTTON_InitRateUs);
  r.RegisterHandler<ButtonsManager>("BUTTON_OpenIdle", &ButtonsManager::BUTTON_OpenIdle);
  r.RegisterHandler<UIManager>("ShowDollOnFirePanel", &UIManager::ShowDollOnFirePanel);
  r.RegisterHandler<AdsManager>("VisitPrivacyPolicy", &AdsManager::VisitPrivacyPolicy);
}

void RegisterValidators() {
  RegisterValidator(LevelsManager::kTypeName, &LevelsManager::Validate);
  RegisterValidator(Level::kTypeName, &Level::Validate);
  RegisterValidator(SoundManager::kTypeName, &SoundManager::Validate);
}

// The singletons scenario scripts and the inspector start their paths from.
void RegisterInspectorRoots() {
  Inspector::RegisterRoot("GameManager", [] { return GameManager::Instance; });
  Inspector::RegisterRoot("AdsManager", [] { return AdsManager::Instance; });
  Inspector::RegisterRoot("SoundManager", [] { return SoundManager::Instance; });
  Inspector::RegisterRoot("SceneFader", [] { return SceneFader::Instance; });
  Inspector::RegisterRoot("AdLoadingPanel", [] { return AdLoadingPanel::Instance; });
}

}  // namespace

// Every game component type registers here so content can name it.
void RegisterGameTypes(TypeRegistry& registry) {
  RegisterComponents(registry);
  RegisterDeviceGameTypes(registry);
  RegisterHandlers(registry);
  RegisterValidators();
  RegisterInspectorRoots();
}

}  // namespace dd::game
