/*
 * Shows a short message through the platform's toast service when one is bound, and otherwise
 * writes it to the engine's log.
 */
#include "game/monetisation/MobileToast.h"

#include "engine/core/Log.h"
#include "engine/services/ToastService.h"
#include "game/monetisation/GameServices.h"

namespace dd::game {

void MobileToast::Show(std::string_view message, bool isLong) {
  if (ToastService* toast = GameServices::Get().toast) {
    toast->Show(message, isLong ? ToastLength::Long : ToastLength::Short);
    return;
  }
  LogInfo("toast: {}", message);
}

}  // namespace dd::game
