/*
 * Derives two stored flags from the mediation service's consent data. GatherConsent settles the
 * region first, then either grants personalisation outright or leaves the decision to
 * CheckPurpose. Both write through GameData, and the getters read the stored value back on each
 * call.
 */
#include "game/monetisation/ConsentManager.h"

#include "engine/services/ConsentService.h"
#include "engine/services/MediationService.h"
#include "game/core/GameData.h"
#include "game/monetisation/GameServices.h"
#include "game/monetisation/MonetizationLogger.h"

namespace dd::game {

namespace {
ConsentService* Service() {
  MediationService* mediation = GameServices::Get().mediation;
  return mediation ? &mediation->Consent() : nullptr;
}
const char* TrueFalse(bool b) { return b ? "True" : "False"; }
}  // namespace

bool ConsentManager::isEurArea() { return GameData::ReadInt(kIsEurArea, 0) == 1; }
void ConsentManager::SetIsEurArea(bool value) { GameData::WriteInt(kIsEurArea, value ? 1 : 0); }
bool ConsentManager::isPersonalized() { return GameData::ReadInt(kIsPersonalized, 0) == 1; }
void ConsentManager::SetIsPersonalized(bool value) {
  GameData::WriteInt(kIsPersonalized, value ? 1 : 0);
}

void ConsentManager::GatherConsent() {
  const ConsentService* consent = Service();
  SetIsEurArea(consent && consent->Geography() == ConsentGeography::ConsentRequired);
  if (isEurArea())
    CheckPurpose();
  else
    SetIsPersonalized(true);
  // Built only when written: the consent is gathered inside a frame of play.
  if (MonetizationLogger::IsLoggingOn())
    MonetizationLogger::Log(std::string("isPersonalized = ") + TrueFalse(isPersonalized()) +
                            ", isEurArea = " + TrueFalse(isEurArea()));
}

std::string ConsentManager::CheckPurpose() {
  const ConsentService* consent = Service();
  std::string granted;
  // Each purpose adds one digit; no service, or an answer other than "1", adds 0. With purpose 9
  // alone refused the text is 1111101.
  for (int purpose : kPurposes)
    granted += consent && consent->PurposeConsent(purpose) == "1" ? '1' : '0';
  if (MonetizationLogger::IsLoggingOn()) MonetizationLogger::Log("Consent AquiredPurpose : " + granted);
  // Seven ones for the seven entries of kPurposes: if that list changes length, this literal must
  // change with it, or the flag can never become true.
  SetIsPersonalized(granted == "1111111");
  return granted;
}

}  // namespace dd::game
