#pragma once
// What the simulated services put on the device's screen: the full-screen advert card (countdown,
// close button; a rewarded card grants its reward only when watched to the end), banner and
// medium rectangle placeholders at their positions (an expanded collapsible banner with its
// collapse tab), the current toast, and the vibrator's pulses as a brief shake of the view.
// Everything is laid out in the pixels of the screen's rectangle in the window.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/services/AdPresenter.h"
#include "frontend/Frontend.h"
#include "frontend/gl/UiBatch.h"

namespace dd::frontend {

class ServiceOverlay {
 public:
  // Reads the services once a frame (cheap: counters and the presenter's card) and lays the
  // card out for a screen of width x height pixels.
  void Update(Host& host, double gameSeconds, float dt, int width, int height);
  void Draw(UiBatch& ui, int width, int height);
  // A press and release at pixels of the screen's rectangle; true when the card (or an
  // expanded banner's collapse tab) took it.
  bool PointerDown(float x, float y);
  bool PointerUp(Host& host, float x, float y);
  [[nodiscard]] bool cardUp() const { return card_.has_value(); }
  // The band of the screen, fractions from the top (y down), that what the services show does
  // not hide: a full-width view at the top or bottom edge trims it, and the advert card hides
  // everything (then top >= bottom). The world is drawn only there.
  void VisibleBand(float& top, float& bottom) const;
  // The view offset of the current vibration pulse, in screen fractions.
  [[nodiscard]] Vec2 shake() const { return shake_; }
  // Non-interactive runs (pictures, benchmarks): watched cards close themselves.
  void SetAutoClose(bool on) { autoClose_ = on; }

 private:
  [[nodiscard]] double Now(Host& host, double gameSeconds) const;
  void LayoutViews(int width, int height);
  [[nodiscard]] double Remaining() const;

  std::optional<AdCard> card_;
  double now_ = 0.0;
  UiRect closeRect_{};
  bool pressedClose_ = false;
  bool autoClose_ = false;

  std::vector<AdViewOnScreen> views_;
  std::vector<UiRect> viewRects_;  // where each view sits, laid out by Update
  std::vector<std::string> viewLabels_;
  double nextViewPoll_ = 0.0;
  float dp_ = 1.0f;                // pixels per density-independent pixel
  float layoutW_ = 0.0f, layoutH_ = 0.0f;  // the screen the views were laid out for
  UiRect collapseRect_{};          // the first expanded banner's tab; empty when none
  bool pressedCollapse_ = false;

  std::uint64_t toastSeq_ = 0;
  int toastCount_ = 0;
  std::string toastText_;
  double toastUntil_ = -1.0;
  double toastFrom_ = 0.0;

  int pulses_ = 0;
  float shakeLeft_ = 0.0f;
  float shakeTime_ = 0.0f;
  Vec2 shake_{0.0f};
};

}  // namespace dd::frontend
