#pragma once
// The names the game reports its advert revenue under, for the two advert services it drives.
// They belong to those services (here: the simulators' own names); they live in this one place
// so a change of service changes only this file. The secondary network's test units are the
// service's own too, in engine/services/SecondaryTestUnits.h.
#include <string_view>

#include "engine/services/AdNetworkTypes.h"
#include "engine/services/AttributionService.h"
#include "engine/services/MediationTypes.h"

namespace dd::game::ad_sdk_names {

// "ad_platform" of an impression event.
inline constexpr std::string_view kPrimaryPlatform = kMediationPlatformName;
inline constexpr std::string_view kSecondaryPlatform = kAdNetworkPlatformName;
// "ad_source" and the network of the secondary network's revenue reports.
inline constexpr std::string_view kSecondaryNetworkLabel = kAdNetworkLabel;
// "ad_format" is the prefix followed by the format's name ("SimMediation_Rewarded").
inline constexpr std::string_view kPrimaryFormatPrefix = "SimMediation_";
inline constexpr std::string_view kSecondaryFormatPrefix = "SimNetwork_";
// The attribution service's identifiers of the two sources.
inline constexpr std::string_view kAttributionPrimary = kAttributionSourcePrimary;
inline constexpr std::string_view kAttributionSecondary = kAttributionSourceSecondary;
// The store's product page is this followed by the application's package identifier.
inline constexpr std::string_view kStorePagePrefix = "market://details?id=";

}  // namespace dd::game::ad_sdk_names
