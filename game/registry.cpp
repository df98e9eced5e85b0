/*
 * Gathers the game's registrations behind one call, RegisterGameTypes. It registers the components
 * listed here, hands the registry to each area's own function, and then adds the named handlers,
 * the validators and the inspector roots. Components and handlers go into the registry passed in,
 * while validators and roots are registered through calls that do not take it. The areas keep
 * their own lists, so a type belongs either here or in its area's function.
 */
#include "game/registry.h"

#include "engine/content/ComponentValidators.h"
#include "engine/content/Inspector.h"
#include "game/appearance/RegisterAppearanceTypes.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/core/ReferenceManager.h"
#include "game/core/SceneFader.h"
#include "game/device/RegisterDeviceGameTypes.h"
#include "game/idle/RegisterIdleTypes.h"
#include "game/ending/ComparisonManager.h"
#include "game/ending/EndingManager.h"
#include "game/feedback/SoundManager.h"
#include "game/interface/ButtonsManager.h"
#include "game/interface/CashMultiplier.h"
#include "game/interface/CoinsGenerator.h"
#include "game/interface/MoveCoins.h"
#include "game/interface/SettingsPanel.h"
#include "game/interface/BoxRotator.h"
#include "game/interface/CustomizationManager.h"
#include "game/interface/DollBoxOption.h"
#include "game/interface/DoneBtn.h"
#include "game/interface/InsufficientCoins.h"
#include "game/interface/ItemListUpdate.h"
#include "game/interface/PopupCloser.h"
#include "game/interface/DollFixOffer.h"
#include "game/interface/NextUnlock.h"
#include "game/interface/UIManager.h"
#include "game/monetisation/RegisterMonetisationTypes.h"
#include "game/runner/AiManager.h"
#include "game/runner/CamFollow.h"
#include "game/runner/FixedTouchField.h"
#include "game/runner/PlayerManager.h"
#include "game/runner/PlayerMovement.h"
#include "game/runner/RegisterRunnerTypes.h"
#include "game/track/RegisterTrackTypes.h"
#include "game/track/Pickable.h"
#include "game/track/CashPick.h"
#include "game/track/MoveCash.h"
#include "game/track/WaveMotion.h"

namespace dd::game {

namespace {

// Lists the components that are not left to an area's own function. The groups follow their use
// rather than their folders: CashPick, MoveCash and WaveMotion come from the track folder but
// stand with the interface.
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
  r.Register<MoveCoins>();
  r.Register<SettingsPanel>();
  r.Register<CustomizationManager>();
  r.Register<DollBoxOption>();
  r.Register<ItemListUpdate>();
  r.Register<DoneBtn>();
  r.Register<InsufficientCoins>();
  r.Register<BoxRotator>();
  r.Register<PopupCloser>();
  r.Register<CashPick>();
  r.Register<MoveCash>();
  r.Register<WaveMotion>();
  // Feedback.
  r.Register<SoundManager>();
  // What the level flow reaches in the runner, appearance, track and ending.
  r.Register<PlayerManager>();
  r.Register<PlayerMovement>();
  r.Register<AiManager>();
  r.Register<CamFollow>();
  r.Register<FixedTouchField>();
  r.Register<Pickable>();
  r.Register<EndingManager>();
  r.Register<ComparisonManager>();
}

// Binds a name to a member function of a given type. The name is a plain string that the compiler
// does not compare with the method, so a slip in it still builds; each string here equals its
// method's name.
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
  // Handlers are not limited to the button classes: UIManager, EndingManager, SettingsPanel and
  // PopupCloser each expose methods under a name too.
  r.RegisterHandler<UIManager>("ShowDollOnFirePanel", &UIManager::ShowDollOnFirePanel);
  r.RegisterHandler<DollFixOffer>("BUTTON_Fix", &DollFixOffer::BUTTON_Fix);
  // BUTTON_Skip is also registered for ButtonsManager. The type given to RegisterHandler tells the
  // two apart, so the same name can lead to different methods.
  r.RegisterHandler<DollFixOffer>("BUTTON_Skip", &DollFixOffer::BUTTON_Skip);
  r.RegisterHandler<EndingManager>("TransferToWinningPoint", &EndingManager::TransferToWinningPoint);
  r.RegisterHandler<EndingManager>("PlayerBackFlips", &EndingManager::PlayerBackFlips);
  r.RegisterHandler<CashMultiplier>("BUTTON_MultipliedCash", &CashMultiplier::BUTTON_MultipliedCash);
  r.RegisterHandler<CashMultiplier>("BUTTON_NoThanks", &CashMultiplier::BUTTON_NoThanks);
  r.RegisterHandler<SettingsPanel>("OpenPanel", &SettingsPanel::OpenPanel);
  r.RegisterHandler<PopupCloser>("Close", &PopupCloser::Close);
}

// Ties a type's name to its static Validate function. Using kTypeName instead of a written string
// keeps the validator's key in step with the type's own name. A component without a line here gets
// no validator from this function, even if it has a Validate method.
void RegisterValidators() {
  RegisterValidator(LevelsManager::kTypeName, &LevelsManager::Validate);
  RegisterValidator(Level::kTypeName, &Level::Validate);
  RegisterValidator(EndingManager::kTypeName, &EndingManager::Validate);
  RegisterValidator(SoundManager::kTypeName, &SoundManager::Validate);
}

// The singletons scenario scripts and the inspector start their paths from.
void RegisterInspectorRoots() {
  // Each lambda reads the static Instance when the root is looked up. Registration can therefore
  // run before a singleton exists, and no pointer from an earlier instance is kept.
  Inspector::RegisterRoot("GameManager", [] { return GameManager::Instance; });
  Inspector::RegisterRoot("SoundManager", [] { return SoundManager::Instance; });
  Inspector::RegisterRoot("SceneFader", [] { return SceneFader::Instance; });
}

}  // namespace

// Every game component type registers here so content can name it.
void RegisterGameTypes(TypeRegistry& registry) {
  // The components of this list go in first, then those of the six areas, and the handlers below
  // only after them, so component registration is finished by the time the handlers here are
  // added.
  RegisterComponents(registry);
  RegisterAppearanceTypes(registry);
  RegisterDeviceGameTypes(registry);
  RegisterRunnerTypes(registry);
  RegisterTrackTypes(registry);
  RegisterIdleTypes(registry);
  // This call brings more than components: the advert layer also registers its own handlers and
  // four inspector roots in it, which is why none of them appear in the lists above.
  RegisterMonetisationTypes(registry);
  RegisterHandlers(registry);
  RegisterValidators();
  // Adds GameManager, SoundManager and SceneFader to the roots the advert layer has already
  // registered.
  RegisterInspectorRoots();
}

}  // namespace dd::game
