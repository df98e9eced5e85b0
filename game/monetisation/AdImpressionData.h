#pragma once
#include <string>

#include "game/monetisation/AdFormat.h"

namespace dd::game {

// What the secondary network's revenue of one advert is reported as: its unit and format.
struct AdImpressionData {
  std::string AdUnit;
  AdFormat Format = AdFormat::Banner;
};

}  // namespace dd::game
