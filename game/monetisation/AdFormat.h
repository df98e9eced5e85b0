#pragma once
#include "engine/scene/Reflect.h"

namespace dd::game {

// The advert formats revenue is reported for; the member's name is the format name in reports
// ("Rewarded_<unit>").
DD_ENUM(AdFormat, Banner = 0, MRec = 1, Interstitial = 2, Rewarded = 3, AppOpen = 4, NativeAd = 5,
        CollapsibleBanner = 6)

}  // namespace dd::game
