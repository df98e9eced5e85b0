// The window loop under a virtual display: a mouse press reaches the interface as a finger,
// the advert card takes the screen with its countdown, and a rewarded card closed early does not
// count as watched.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "FixtureWorld.h"
#include "engine/services/AdPresenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "frontend/Frontend.h"

namespace dd::frontend::test {
namespace {

std::string TempPng(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

void PushMouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&e);
}

class AdHost final : public Host {
 public:
  explicit AdHost(World& w) : world_(w) {}
  World& world() override { return world_; }
  AdPresenter* adPresenter() override { return &presenter; }
  AdPresenter presenter{AdPresenter::Mode::External, 3.0};

 private:
  World& world_;
};

TEST(Window, MouseClickPressesTheInterfaceButton) {
  // On the window's own screen, and on the game's lowered 405x720 one shown scaled up: the
  // press lands on the panel the player sees under the mouse.
  const int screens[][2] = {{0, 0}, {405, 720}};
  for (const auto& screen : screens) {
    SCOPED_TRACE(screen[0]);
    FixtureWorld fx(screen[0], screen[1]);
    auto* button = fx.panel->AddComponent<Button>();
    int clicks = 0;
    button->AddListener([&] {
      ++clicks;
      fx.panel->GetComponent<Image>()->SetColor(Color(0.1f, 0.8f, 0.2f, 1));
    });
    WindowOptions o;
    o.screenshotPath = TempPng("dd_click.png");
    o.screenshotAt = 0.5;
    int frame = 0;
    // The panel's centre in window pixels (y down).
    o.afterFrame = [&](double) {
      ++frame;
      if (frame == 5) PushMouse(SDL_MOUSEBUTTONDOWN, 270, 730);
      if (frame == 8) PushMouse(SDL_MOUSEBUTTONUP, 270, 730);
    };
    WorldHost host(fx.world);
    ASSERT_EQ(RunWindow(host, o), 0);
    EXPECT_EQ(clicks, 1);
    Picture pic;
    ASSERT_TRUE(pic.Load(o.screenshotPath));
    const float green[3] = {0.1f, 0.8f, 0.2f};
    EXPECT_GT(pic.Count(green, 12, 100, 660, 440, 800), 20000) << "the clicked panel turned green";
  }
}

TEST(Window, RewardedCardTakesTheScreenAndEarlyCloseForfeits) {
  FixtureWorld fx;
  AdHost host(fx.world);
  std::optional<AdCloseReason> reason;
  AdCard card;
  card.network = "primary";
  card.kind = AdKind::Rewarded;
  card.rewarded = true;
  card.placement = "Level_Skipped";
  ASSERT_TRUE(host.presenter.Begin(card, {[&](AdCloseReason r) { reason = r; }, {}}).has_value());

  WindowOptions o;
  o.screenshotPath = TempPng("dd_card.png");
  o.screenshotAt = 1.0;
  int frame = 0;
  o.afterFrame = [&](double) {
    ++frame;
    // The close button sits in the top-right corner; pressed before the countdown ends.
    if (frame == 50) PushMouse(SDL_MOUSEBUTTONDOWN, 500, 40);
    if (frame == 52) PushMouse(SDL_MOUSEBUTTONUP, 500, 40);
  };
  // First the picture of the card on screen, taken before the press.
  {
    WindowOptions first = o;
    first.screenshotAt = 0.5;
    first.screenshotPath = TempPng("dd_card_up.png");
    first.afterFrame = nullptr;
    ASSERT_EQ(RunWindow(host, first), 0);
    Picture pic;
    ASSERT_TRUE(pic.Load(first.screenshotPath));
    const float card[3] = {0.07f, 0.08f, 0.12f};
    EXPECT_GT(pic.Count(card, 10, 0, 0, 540, 960), 540 * 960 / 3) << "the card covers the screen";
    EXPECT_EQ(pic.Count(kPanelRgb, 12, 0, 0, 540, 960), 0) << "nothing of the game shows through";
    EXPECT_FALSE(reason.has_value());
  }
  ASSERT_EQ(RunWindow(host, o), 0);
  ASSERT_TRUE(reason.has_value());
  EXPECT_EQ(*reason, AdCloseReason::ClosedEarly);
  EXPECT_FALSE(host.presenter.Current().has_value());
}

// An expanded banner across the bottom of the screen: its face is solid to its edges, the
// world and the interface under it are hidden (and not drawn there), the world above still shows.
TEST(Window, ExpandedBannerHidesWhatLiesUnderIt) {
  class BannerHost final : public Host {
   public:
    explicit BannerHost(World& w) : world_(w) {}
    World& world() override { return world_; }
    void AdViews(std::vector<AdViewOnScreen>& out) override {
      out.clear();
      AdViewOnScreen v;
      v.expanded = true;
      v.widthDp = 360;  // across the whole screen, as an adaptive banner is
      out.push_back(v);
    }

   private:
    World& world_;
  };
  FixtureWorld fx;
  BannerHost host(fx.world);
  WindowOptions o;
  o.screenshotPath = TempPng("dd_banner.png");
  o.screenshotAt = 0.5;
  ASSERT_EQ(RunWindow(host, o), 0);
  Picture pic;
  ASSERT_TRUE(pic.Load(o.screenshotPath));
  // 250 dp of a 360 dp wide screen, 375 px, on the 540 x 960 window: rows 585 to 959, framed by
  // two pixels of the view's background. Above its label the face is one colour, every pixel.
  const float face[3] = {0.92f, 0.92f, 0.88f};
  const int top = 960 - 375;
  EXPECT_EQ(pic.Count(face, 2, 2, top + 2, 538, top + 152), 536 * 150);
  EXPECT_EQ(pic.Count(face, 2, 0, top - 1, 540, top + 1), 0) << "its frame, and the world above it";
  EXPECT_EQ(pic.Count(kPanelRgb, 40, 0, top, 540, 960), 0) << "the panel under the banner";
  const float red[3] = {0.9f, 0.1f, 0.1f};
  EXPECT_GT(pic.Count(red, 90, 0, 0, 540, top), 500) << "the world above it";
}

TEST(Window, UnattendedRewardedCardIsWatchedToTheEnd) {
  FixtureWorld fx;
  AdHost host(fx.world);
  host.presenter.SetDisplaySeconds(0.5);
  std::optional<AdCloseReason> reason;
  AdCard card;
  card.kind = AdKind::Rewarded;
  card.rewarded = true;
  ASSERT_TRUE(host.presenter.Begin(card, {[&](AdCloseReason r) { reason = r; }, {}}).has_value());
  WindowOptions o;
  o.screenshotPath = TempPng("dd_card_watched.png");
  o.screenshotAt = 1.0;
  ASSERT_EQ(RunWindow(host, o), 0);
  ASSERT_TRUE(reason.has_value());
  EXPECT_EQ(*reason, AdCloseReason::Watched);
}

}  // namespace
}  // namespace dd::frontend::test
