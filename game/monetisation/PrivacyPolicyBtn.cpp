/*
 * Passes the button's tap on to the advert manager's VisitPrivacyPolicy.
 */
#include "game/monetisation/PrivacyPolicyBtn.h"

#include "game/monetisation/AdsManager.h"

namespace dd::game {

void PrivacyPolicyBtn::VisitWebsite() { AdsManager::Instance->VisitPrivacyPolicy(); }

}  // namespace dd::game
