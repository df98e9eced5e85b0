#include "game/interface/CashMultiplier.h"

namespace dd::game {

void CashMultiplier::Init() {}

}  // namespace dd::game
