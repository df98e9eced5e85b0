/*
 * Shows the host's simulated phone services over the game: advert views, toasts, a full-screen
 * advert card and a shake for vibrations. Update copies what the host reports into members and
 * works out the rectangles. Draw, VisibleBand and the pointer handlers then work from those
 * members, so Update has to come first in a frame. While a card is up it covers everything else
 * and takes all pointer input.
 */
#include "frontend/draw/ServiceOverlay.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/services/SimClock.h"
#include "engine/services/ToastSim.h"
#include "engine/services/VibratorSim.h"

namespace dd::frontend {

namespace {
// Points on the edges count as inside.
bool Inside(const UiRect& r, float x, float y) {
  return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h;
}
// The rewarded flag outranks the kind, so an interstitial that carries it is titled as a rewarded
// video.
const char* KindTitle(AdKind k, bool rewarded) {
  if (rewarded || k == AdKind::Rewarded) return "Rewarded video";
  if (k == AdKind::AppOpen) return "App-open advert";
  return "Interstitial advert";
}
}  // namespace

void ServiceOverlay::LayoutViews(int width, int height) {
  // The phone's density-independent sizes (320x50, 300x250) scaled to this screen.
  const float W = static_cast<float>(width), H = static_cast<float>(height);
  layoutW_ = W;
  layoutH_ = H;
  // The screen counts as 360 units wide: at 1080 pixels a unit is 3 pixels and a 320x50 banner
  // covers 960x150.
  dp_ = W / 360.0f;
  viewRects_.resize(views_.size());
  // Cleared on each layout, because a zero width both means "no tab" and lets the loop claim the
  // first expanded view.
  collapseRect_ = {};
  for (std::size_t i = 0; i < views_.size(); ++i) {
    const AdViewOnScreen& v = views_[i];
    const bool mrec = v.kind == AdKind::MRec;
    float w = static_cast<float>(v.widthDp > 0 ? v.widthDp : (mrec ? 300 : 320)) * dp_;
    float h = static_cast<float>(v.heightDp > 0 ? v.heightDp : (mrec ? 250 : 50)) * dp_;
    // Expanding raises the height to 250 units or 40% of the screen, whichever is less, and never
    // shrinks a taller view. On 1080x1920 that is the smaller of 750 and 768, so 750.
    if (v.expanded) h = std::max(h, std::min(250 * dp_, H * 0.4f));
    w = std::min(w, W);
    h = std::min(h, H);
    const int pos = static_cast<int>(v.position);
    // Maps the position's number to a column and a row, each 0 to 2. For example 3 gives the
    // centre of the middle row, 5 its right end and 7 the bottom centre.
    const int col = pos == 0 || pos == 4 || pos == 6 ? 0 : (pos == 2 || pos == 5 || pos == 8 ? 2 : 1);
    const int row = pos <= 2 ? 0 : (pos <= 5 ? 1 : 2);
    viewRects_[i] = {col == 0 ? 0 : (col == 1 ? (W - w) * 0.5f : W - w),
                     row == 0 ? 0 : (row == 1 ? (H - h) * 0.5f : H - h), w, h};
    if (v.expanded && collapseRect_.w <= 0) {
      const UiRect& r = viewRects_[i];
      // The tab sits on the edge that faces the middle of the screen.
      const float tab = 32 * dp_;
      // A view in the bottom row gets the tab above it, the others below, 4 units in from the
      // view's right edge.
      collapseRect_ = {r.x + r.w - tab - 4 * dp_, row == 2 ? r.y - tab : r.y + r.h, tab, tab};
    }
  }
}

// Gives the part of the screen's height left free by full-width views, as fractions measured from
// the top. A card makes it empty, with both ends at 1.
void ServiceOverlay::VisibleBand(float& top, float& bottom) const {
  top = 0.0f;
  bottom = 1.0f;
  if (card_) {
    top = 1.0f;
    return;
  }
  // Before the first layout there is no height to divide by, so the whole screen counts as
  // visible.
  if (layoutW_ <= 0.0f || layoutH_ <= 0.0f) return;
  for (std::size_t i = 0; i < viewRects_.size(); ++i) {
    const UiRect& r = viewRects_[i];
    // Views are drawn opaque, their frame included; one narrower than the screen leaves the
    // world visible beside it.
    if (r.w < layoutW_ - 0.5f) continue;
    // On a 1000 pixel high screen a 100 pixel view at the top moves the top to 0.1, and one at the
    // bottom moves the bottom to 0.9. Half a pixel of slack absorbs rounding. Views touching
    // neither edge leave the band alone.
    if (r.y <= 0.5f) top = std::max(top, (r.y + r.h) / layoutH_);
    else if (r.y + r.h >= layoutH_ - 0.5f) bottom = std::min(bottom, r.y / layoutH_);
  }
}

double ServiceOverlay::Now(Host& host, double gameSeconds) const {
  const SimClock* c = host.serviceClock();
  return c ? c->Now() : gameSeconds;
}

// Measured against the time of the last Update: a 5 second card shown at 100 has 2 seconds left at
// 103. It stops at zero, and is zero without a card.
double ServiceOverlay::Remaining() const {
  return card_ ? std::max(0.0, card_->displaySeconds - (now_ - card_->shownAt)) : 0.0;
}

void ServiceOverlay::Update(Host& host, double gameSeconds, float dt, int width, int height) {
  now_ = Now(host, gameSeconds);
  // Sizes are designed for 540x960 and scaled by the tighter side, so 1080x1920 doubles them and
  // the close box becomes 96 pixels wide.
  const float s = std::min(static_cast<float>(width) / 540.0f, static_cast<float>(height) / 960.0f);
  closeRect_ = {static_cast<float>(width) - 64 * s, 16 * s, 48 * s, 48 * s};
  if (AdPresenter* p = host.adPresenter()) {
    // Read again on each call, so a card that the presenter ended elsewhere disappears here too.
    card_ = p->Current();
    if (card_ && autoClose_ && Remaining() <= 0.0) {
      p->Finish(card_->id, AdCloseReason::Watched);
      card_.reset();
    }
  } else {
    card_.reset();
  }
  // Asks for the views four times a second. The next poll is set at most 0.25 seconds ahead, so
  // being more than a second before it means the clock went back; without that test polling would
  // stop until the time was reached again.
  if (now_ >= nextViewPoll_ || now_ < nextViewPoll_ - 1.0) {
    host.AdViews(views_);
    nextViewPoll_ = now_ + 0.25;
    // Labels are made here, a few times a second, not in every frame's drawing.
    viewLabels_.resize(views_.size());
    for (std::size_t i = 0; i < views_.size(); ++i) {
      const AdViewOnScreen& v = views_[i];
      viewLabels_[i] = fmt::format("{} advert ({}{})", v.kind == AdKind::MRec ? "Medium rectangle" : "Banner",
                                   v.network, v.expanded ? ", expanded" : "");
    }
  }
  // Runs on each Update, not just after a poll, since the screen size can change in between. It
  // must follow the poll so that rectangles and views match in number.
  LayoutViews(width, height);
  if (const ToastSim* t = host.toasts()) {
    const int count = t->Count();
    if (count != toastCount_) {
      toastCount_ = count;
      // The count only hints at news; the sequence number decides, so a toast already taken over
      // is not set up again.
      if (auto last = t->Last(); last && last->sequence != toastSeq_) {
        toastSeq_ = last->sequence;
        toastText_ = last->text;
        toastFrom_ = last->shownAt;
        toastUntil_ = last->shownAt + last->durationSeconds;
      }
    }
  }
  if (const VibratorSim* v = host.vibrator()) {
    const int pulses = v->Count();
    if (pulses != pulses_) {
      pulses_ = pulses;
      // Short pulses are stretched to be noticeable and long ones cut: 20 ms shakes for 0.06
      // seconds, 1000 ms for 0.4.
      shakeLeft_ = std::clamp(static_cast<float>(v->LastMilliseconds()) / 1000.0f, 0.06f, 0.4f);
      shakeTime_ = 0.0f;
    }
  }
  if (shakeLeft_ > 0.0f) {
    shakeLeft_ -= dt;
    shakeTime_ += dt;
    // Full strength until the last 0.1 seconds, then fading: with 0.05 left the amplitude is
    // 0.006.
    const float amp = 0.012f * std::min(1.0f, shakeLeft_ / 0.1f);
    // The two frequencies differ so that the offset wanders instead of repeating one small loop.
    shake_ = {amp * std::sin(shakeTime_ * 97.0f), amp * std::cos(shakeTime_ * 73.0f)};
  } else {
    shake_ = Vec2(0.0f);
  }
}

void ServiceOverlay::Draw(UiBatch& ui, int width, int height) {
  const float W = static_cast<float>(width), H = static_cast<float>(height);
  const float s = std::min(W / 540.0f, H / 960.0f);
  TextStyle st;
  st.alignH = TextAlignH::Center;
  st.alignV = TextAlignV::Middle;

  for (std::size_t i = 0; i < views_.size() && i < viewRects_.size() && i < viewLabels_.size(); ++i) {
    const AdViewOnScreen& v = views_[i];
    const UiRect& r = viewRects_[i];
    Color bg = v.background;
    // VisibleBand counts on views hiding what is behind them, so the background's own alpha is
    // ignored.
    bg.a = 1.0f;
    // The frame as four strips round the face: a view can be a third of the screen, and a
    // software rasteriser pays for every pixel drawn twice.
    ui.Box({r.x, r.y, r.w, 2}, bg);
    ui.Box({r.x, r.y + r.h - 2, r.w, 2}, bg);
    ui.Box({r.x, r.y + 2, 2, r.h - 4}, bg);
    ui.Box({r.x + r.w - 2, r.y + 2, 2, r.h - 4}, bg);
    ui.Box({r.x + 2, r.y + 2, r.w - 4, r.h - 4}, Color{0.92f, 0.92f, 0.88f, 1.0f});
    st.pixels = 15 * s;
    st.color = Color{0.25f, 0.25f, 0.3f, 1};
    ui.Text(viewLabels_[i], r, st);
  }
  if (collapseRect_.w > 0) {
    ui.Box(collapseRect_, pressedCollapse_ ? Color{0.5f, 0.5f, 0.55f, 1} : Color{0.2f, 0.2f, 0.25f, 0.95f}, 6 * s);
    st.pixels = 18 * s;
    st.color = Color{1, 1, 1, 1};
    ui.Text("v", collapseRect_, st);
  }

  // The toast: a rounded box near the bottom for its time, fading at the end.
  if (now_ < toastUntil_ && now_ >= toastFrom_ - 0.001) {
    // Fades over the last 0.3 seconds: with 0.15 left the toast is at half strength.
    const float fade = static_cast<float>(std::clamp((toastUntil_ - now_) / 0.3, 0.0, 1.0));
    st.pixels = 20 * s;
    // The box leaves 20 scaled units on each side of the text but stops at 86% of the screen's
    // width.
    const float tw = std::min(W * 0.86f, ui.font().Measure(toastText_, st.pixels) + 40 * s);
    const UiRect r{(W - tw) * 0.5f, H * 0.84f, tw, 46 * s};
    ui.Box(r, Color{0.12f, 0.12f, 0.14f, 0.88f * fade}, 23 * s);
    st.color = Color{1, 1, 1, fade};
    ui.Text(toastText_, r, st);
  }

  if (!card_) return;
  // The advert card takes the whole screen.
  ui.Box({0, 0, W, H}, Color{0.07f, 0.08f, 0.12f, 1.0f});
  const UiRect art{W * 0.1f, H * 0.22f, W * 0.8f, H * 0.38f};
  ui.Box(art, Color{0.95f, 0.55f, 0.25f, 1}, 24 * s);
  ui.Box({art.x + art.w * 0.3f, art.y + art.h * 0.25f, art.w * 0.4f, art.w * 0.4f}, Color{1, 0.9f, 0.4f, 1},
         art.w * 0.2f);
  st.color = Color{1, 1, 1, 1};
  st.pixels = 34 * s;
  ui.Text(KindTitle(card_->kind, card_->rewarded), {0, H * 0.1f, W, 50 * s}, st);
  st.pixels = 16 * s;
  st.color = Color{0.75f, 0.78f, 0.85f, 1};
  ui.Text(fmt::format("{} network  -  {}", card_->network, card_->placement.empty() ? card_->unit : card_->placement),
          {0, H * 0.1f + 48 * s, W, 28 * s}, st);
  const double left = Remaining();
  st.pixels = 24 * s;
  st.color = Color{1, 1, 1, 1};
  std::string line;
  // Rounding up keeps the number at 1 until the time has really run out, so "0" is not shown.
  if (left > 0.0)
    line = card_->rewarded ? fmt::format("Reward in {}", static_cast<int>(std::ceil(left)))
                           : fmt::format("Ends in {}", static_cast<int>(std::ceil(left)));
  else
    line = card_->rewarded ? "Reward earned - close to collect" : "Tap X to close";
  ui.Text(line, {0, H * 0.66f, W, 40 * s}, st);
  if (card_->rewarded && left > 0.0) {
    st.pixels = 15 * s;
    st.color = Color{1, 0.7f, 0.6f, 1};
    ui.Text("Closing now forfeits the reward", {0, H * 0.66f + 40 * s, W, 26 * s}, st);
  }
  // Progress of the countdown.
  const float done = card_->displaySeconds > 0 ? static_cast<float>(1.0 - left / card_->displaySeconds) : 1.0f;
  ui.Box({W * 0.1f, H * 0.78f, W * 0.8f, 10 * s}, Color{1, 1, 1, 0.2f}, 5 * s);
  ui.Box({W * 0.1f, H * 0.78f, W * 0.8f * done, 10 * s}, Color{0.4f, 0.9f, 0.5f, 1}, 5 * s);
  ui.Box(closeRect_, pressedClose_ ? Color{0.6f, 0.6f, 0.65f, 1} : Color{0.85f, 0.85f, 0.9f, 1}, 24 * s);
  st.pixels = 26 * s;
  st.color = Color{0.1f, 0.1f, 0.15f, 1};
  ui.Text("X", closeRect_, st);
}

// Returns true when the overlay takes the press. Without a card only the collapse tab does; with
// one, each press is taken so that none reaches the game below.
bool ServiceOverlay::PointerDown(float x, float y) {
  if (!card_) {
    pressedCollapse_ = collapseRect_.w > 0 && Inside(collapseRect_, x, y);
    return pressedCollapse_;
  }
  pressedClose_ = Inside(closeRect_, x, y);
  return true;
}

bool ServiceOverlay::PointerUp(Host& host, float x, float y) {
  if (!card_) {
    if (!pressedCollapse_) return false;
    pressedCollapse_ = false;
    // Collapsing needs the release on the tab as well; sliding off cancels it, though the release
    // is still consumed. Moving the poll time to now makes the next Update fetch the views.
    if (Inside(collapseRect_, x, y) && host.CollapseBanner()) nextViewPoll_ = now_;  // show it at once
    return true;
  }
  AdPresenter* p = host.adPresenter();
  if (p && card_->external) {
    if (pressedClose_ && Inside(closeRect_, x, y)) {
      // Remaining decides how the presenter is told the card ended: at zero it was watched, before
      // that closed early.
      p->Finish(card_->id, Remaining() <= 0.0 ? AdCloseReason::Watched : AdCloseReason::ClosedEarly);
      card_.reset();
    } else if (!pressedClose_) {
      // Only a press that began outside the close box counts as a click on the advert. One that
      // began on it and slid off does nothing.
      p->Click(card_->id);
    }
  }
  pressedClose_ = false;
  return true;
}

}  // namespace dd::frontend
