/*
 * Gives each banner position its fixed text, used in the simulator's log.
 */
#include "engine/services/AdNetworkTypes.h"

namespace dd {

const char* ToString(AdNetworkPosition p) {
  switch (p) {
    case AdNetworkPosition::Top: return "Top";
    case AdNetworkPosition::Bottom: return "Bottom";
    case AdNetworkPosition::TopLeft: return "TopLeft";
    case AdNetworkPosition::TopRight: return "TopRight";
    case AdNetworkPosition::BottomLeft: return "BottomLeft";
    case AdNetworkPosition::BottomRight: return "BottomRight";
    case AdNetworkPosition::Center: return "Center";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "Center";
}

}  // namespace dd
