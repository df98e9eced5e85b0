/*
 * Reopens the consent form through the mediation service when the button is tapped. The answer
 * goes through the ThreadDispatcher queue to OnFormClosed, which on success regathers the consent
 * flags and has the advert layer apply them. isLoading admits one form at a time, and form_ keeps
 * the call so that destruction can cancel it.
 */
#include "game/monetisation/ConsentSettings.h"

#include <optional>
#include <string>

#include "engine/scene/SceneObject.h"
#include "engine/services/ConsentService.h"
#include "engine/services/MediationService.h"
#include "game/monetisation/AdsManager.h"
#include "game/monetisation/ConsentManager.h"
#include "game/monetisation/GameServices.h"
#include "game/monetisation/MobileToast.h"
#include "game/monetisation/MonetizationLogger.h"
#include "game/monetisation/SharedRef.h"
#include "game/monetisation/ThreadDispatcher.h"

namespace dd::game {

void ConsentSettings::Fields(FieldVisitor& f) {
  f("SettingsBtn", SettingsBtn);
  f("isLoading", isLoading);
}

void ConsentSettings::OnFirstFrame() { SettingsBtn->SetActive(ConsentManager::isEurArea()); }

void ConsentSettings::OpenSettings() {
  if (isLoading) return;
  MediationService* mediation = GameServices::Get().mediation;
  if (!mediation) return;
  // Set only after the mediation check, because OnFormClosed alone clears it: set earlier, a
  // missing service would leave the button dead.
  isLoading = true;
  MobileToast::Show("Loading Consent!", false);
  // The settings screen may be gone (a scene load) by the time the form closes.
  form_ = mediation->Consent().ShowConsentFlowForExistingUser(
      [self = SharedRef<ConsentSettings>(this)](const std::optional<ConsentFlowError>& error) {
        // The task takes its own copy of the error, since the reference need not outlive the
        // callback, and looks self up only when it runs.
        ThreadDispatcher::Enqueue([self, error] {
          if (ConsentSettings* s = self.get())
            s->OnFormClosed(error.has_value(), error ? error->message : std::string(),
                            error ? error->cmpMessage : std::string());
        });
      });
}

void ConsentSettings::OnFormClosed(bool failed, const std::string& message,
                                   const std::string& cmpMessage) {
  // Cleared before the failure test, so that a failed form can be asked for again.
  isLoading = false;
  if (failed) {
    MonetizationLogger::LogError("Failed to show consent privacy settings with error.Message : " +
                                 message + " and error.CmpMessage : " + cmpMessage);
    return;
  }
  // This must come first: it rewrites the stored flags before the adverts are told to apply
  // consent.
  ConsentManager::GatherConsent();
  AdsManager::ApplyConsentSettings();
  MonetizationLogger::Log("Consent Successfully updated for existing user!");
}

void ConsentSettings::OnDestroy() { form_.Cancel(); }

}  // namespace dd::game
