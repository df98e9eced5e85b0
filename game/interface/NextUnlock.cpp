#include "game/interface/NextUnlock.h"

namespace dd::game {

void NextUnlock::Setup() {}

}  // namespace dd::game
