/*
 * Polls GameServices::IsOnline from the frame update and calls the one stored callback when the
 * answer differs from the last one seen.
 */
#include "game/monetisation/CheckInternetOverTime.h"

#include "game/monetisation/GameServices.h"

namespace dd::game {

void CheckInternetOverTime::Fields(FieldVisitor& f) {
  f("timer", timer);
  f("status", status);
}

void CheckInternetOverTime::Update() {
  timer += time().unscaledDeltaTime;
  if (timer <= kInterval) return;
  timer = 0.0f;
  const bool online = GameServices::IsOnline();
  // status starts true, so a device offline from the start is reported at the first look.
  if (online == status) return;
  status = online;
  if (statusChanged) statusChanged(status);
}

}  // namespace dd::game
