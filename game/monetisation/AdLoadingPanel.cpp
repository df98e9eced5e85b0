/*
 * Covers the game with a one-second loading bar and asks for an advert shortly before the bar is
 * full. Both Show methods first check that an advert is there, then give Run a callback that it
 * fires once when the fill passes kTrigger. The tweens run on after these calls return, so their
 * callbacks hold Refs and test them before use.
 */
#include "game/monetisation/AdLoadingPanel.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/core/GameManager.h"
#include "game/monetisation/AdsManager.h"
#include "game/monetisation/MobileToast.h"
#include "game/runner/PlayerManager.h"
#include "game/runner/PlayerMovement.h"

namespace dd::game {

void AdLoadingPanel::Fields(FieldVisitor& f) {
  f("Panel", Panel);
  f("LoadingBar", LoadingBar);
}

void AdLoadingPanel::OnCreate() {
  if (Instance && Instance != this) world().Destroy(Instance);
  Instance = this;
}

void AdLoadingPanel::OnFirstFrame() { Panel->gameObject().SetActive(false); }

void AdLoadingPanel::OnDestroy() {
  // A panel replaced in OnCreate must not clear the pointer when its successor has already
  // registered.
  if (Instance == this) Instance = nullptr;
}

void AdLoadingPanel::ReleaseRunner() {
  GameManager* gm = GameManager::Instance;
  if (gm && gm->Player && gm->Player->MovementManager)
    gm->Player->MovementManager->TempStop = false;
}

void AdLoadingPanel::Run(std::function<void()> atTrigger) {
  // Each request has its own trigger: the bar passes the mark on many updates, the advert is
  // asked for once.
  auto pending = std::make_shared<bool>(true);
  SceneObject& overlay = Panel->gameObject();
  overlay.SetActive(true);
  TweenSystem& tweens = Tweens(world());
  CanvasGroup& group = *Panel;
  Image& bar = *LoadingBar;
  // The overlay is reused, so the end values of an earlier run are reset before the tweens start.
  group.SetAlpha(0.0f);
  bar.SetFillAmount(0.0f);
  tweens.To(group, &CanvasGroup::alpha, &CanvasGroup::SetAlpha, 1.0f, 0.25f).SetEase(Ease::Linear);
  Ref<Image> barRef(&bar);
  Ref<SceneObject> overlayRef(&overlay);
  // The fill is linear over one second, so the 0.8 mark is passed after about 0.8 s and the
  // overlay goes at 1 s, even if a fade started at the mark is still running.
  tweens.To(bar, &Image::fillAmount, &Image::SetFillAmount, 1.0f, 1.0f)
      .SetEase(Ease::Linear)
      .OnUpdate([barRef, pending, atTrigger = std::move(atTrigger)] {
        if (!*pending || !barRef || barRef->fillAmount() <= kTrigger) return;
        *pending = false;
        atTrigger();
      })
      .OnComplete([overlayRef] {
        if (overlayRef) overlayRef->SetActive(false);
      });
}

void AdLoadingPanel::FadeOutAndHide(float seconds) {
  Ref<SceneObject> overlay(&Panel->gameObject());
  Tweens(world())
      .To(*Panel, &CanvasGroup::alpha, &CanvasGroup::SetAlpha, 0.0f, seconds)
      .SetEase(Ease::Linear)
      .OnComplete([overlay] {
        if (overlay) overlay->SetActive(false);
      });
}

void AdLoadingPanel::ShowRewarded(std::function<void()> Reward, const std::string& Placement) {
  DD_ASSERT(AdsManager::Instance, "the advert layer of the loading scene is missing");
  if (!AdsManager::Instance->HasRewarded()) {
    MobileToast::Show("Video Not Available!", false);
    // No advert will follow, so the runner halted for it is let go here.
    ReleaseRunner();
    return;
  }
  Ref<AdLoadingPanel> self(this);
  // Mutable because the reward is moved out at the call below, which works since Run fires its
  // trigger a single time.
  Run([self, reward = std::move(Reward), Placement]() mutable {
    if (!self) return;
    self->FadeOutAndHide(0.2f);
    AdsManager::Instance->ShowRewarded(std::move(reward), Placement);
    ReleaseRunner();
  });
}

void AdLoadingPanel::ShowInterstitial(const std::string& Placement,
                                      std::function<void()> OnLoadingComplete) {
  DD_ASSERT(AdsManager::Instance, "the advert layer of the loading scene is missing");
  if (!AdsManager::Instance->HasInterstitial()) return;
  Ref<AdLoadingPanel> self(this);
  Run([self, Placement, done = std::move(OnLoadingComplete)] {
    if (!self) return;
    AdsManager::Instance->ShowInterstitial(Placement, false);
    self->FadeOutAndHide(1.0f);
    // Runs right after the advert was asked for; it does not wait for the advert to be closed.
    if (done) done();
  });
}

}  // namespace dd::game
