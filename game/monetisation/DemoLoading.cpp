/*
 * Fills the bar from a sequence started on the first frame, then loads the scene by its index.
 */
#include "game/monetisation/DemoLoading.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"

namespace dd::game {

void DemoLoading::Fields(FieldVisitor& f) {
  f("LoadingBar", LoadingBar);
  f("LoadingDuration", LoadingDuration);
  f("SceneToLoadIndex", SceneToLoadIndex);
}

void DemoLoading::OnFirstFrame() { StartSequence(Loading()); }

Sequence DemoLoading::Loading() {
  float progress = 0.0f;
  LoadingBar->SetFillAmount(progress);
  if (LoadingDuration <= 0.0f)
    LogWarn("DemoLoading '{}': LoadingDuration {} is not above 0; loading at once",
            gameObject().Path(), LoadingDuration);
  while (progress < 1.0f) {
    co_await NextFrame{};
    // Each frame adds its share of the duration: at 7 seconds, a frame of 0.07 seconds adds 0.01.
    // A duration of 0 or less goes straight to 1, which avoids the division.
    progress = LoadingDuration > 0.0f ? progress + time().deltaTime / LoadingDuration : 1.0f;
    LoadingBar->SetFillAmount(progress);
  }
  // One more frame lets the full bar show before the load begins.
  co_await NextFrame{};
  world().scenes().LoadScene(SceneToLoadIndex);
}

}  // namespace dd::game
