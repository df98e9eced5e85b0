// The real game behind the window, under a virtual display with Mesa's software renderer: a
// fresh game's main menu as the player sees it, a mouse press on its play button through the
// window, and the gameplay screen that follows; and the application's scripted picture
// (dolldash --script ... --screenshot). The desktop device lowers its screen to 405x720, so
// these pictures also show the interface, the world and the pointer lining up on a screen
// scaled up to the 540x960 window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "GameHost.h"
#include "Picture.h"
#include "engine/content/Inspector.h"
#include "engine/device/Device.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneLoader.h"
#include "engine/services/ServiceHub.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "frontend/Frontend.h"
#include "frontend/ScreenMapping.h"
#include "game/GameApp.h"

namespace dd::frontend::test {
namespace {

constexpr int kWindowW = 540, kWindowH = 960;
constexpr float kFrame = 1.0f / 60.0f;

std::filesystem::path TempDir() {
  const auto dir = std::filesystem::temp_directory_path() / "dd_frontend_game";
  std::filesystem::create_directories(dir);
  return dir;
}

void PushMouse(Uint32 type, Vec2 at) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = static_cast<int>(at.x);
  e.button.y = static_cast<int>(at.y);
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&e);
}

Button* FindButton(World& world, const std::string& handler) {
  std::vector<Button*> buttons;
  world.FindObjectsOfType<Button>(buttons, false);
  for (Button* b : buttons) {
    if (!b->isActiveAndEnabled() || !b->interactable) continue;
    for (const HandlerEntry& h : b->onClick.entries)
      if (h.name == handler || h.name.ends_with("." + handler)) return b;
  }
  return nullptr;
}

// An element's rectangle in the window's pixels (y down), as the front end shows the device's
// screen in a window of that size.
struct WindowRect {
  int x0, y0, x1, y1;
  [[nodiscard]] Vec2 centre() const { return {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f}; }
  [[nodiscard]] int area() const { return (x1 - x0) * (y1 - y0); }
};

WindowRect InWindow(World& world, const RectTransform& rt) {
  const ScreenMapping m = ScreenMapping::For(world, kWindowW, kWindowH);
  const Rect r = rt.ScreenRect();  // bottom-left origin
  const Vec2 a = m.ToWindow({r.x, static_cast<float>(m.screenH) - r.y - r.height});
  const Vec2 b = m.ToWindow({r.x + r.width, static_cast<float>(m.screenH) - r.y});
  return {static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x), static_cast<int>(b.y)};
}

// The colour a graphic is drawn in now: its draw-list colour (tint and fades applied) times its
// sprite's.
bool DrawnColour(World& world, const Graphic& g, float (&rgb)[3]) {
  std::vector<UiSystem::DrawItem> items;
  UiSystem::Of(world).CollectDrawList(items);
  for (const UiSystem::DrawItem& item : items) {
    if (item.graphic != &g) continue;
    Color c = item.color;
    if (const auto* img = dynamic_cast<const Image*>(&g); img && img->sprite.get()) {
      const Color s = img->sprite.get()->color;
      c = {c.r * s.r, c.g * s.g, c.b * s.b, c.a * s.a};
    }
    rgb[0] = c.r;
    rgb[1] = c.g;
    rgb[2] = c.b;
    return true;
  }
  return false;
}

std::string Panel(World& world) {
  const InspectResult r = Inspector::Read(world, "GameManager.UI.CurrentPanel");
  return r.ok && r.value.is_string() ? r.value.get<std::string>() : r.error;
}

TEST(GameWindow, MenuThenAMousePressOnPlayShowsTheGameplayScreen) {
  game::GameAppOptions options;
  options.fresh = true;
  options.writeServiceLogs = false;
  options.dataDir = TempDir();
  game::GameApp app(options);
  ASSERT_TRUE(app.Start());
  World& world = app.world();
  // Headless up to the menu: the loading scene, then the main scene with its play button.
  for (int i = 0; i < 60 * 30 && !(world.scenes().activeSceneIndex() == 1 && FindButton(world, "BUTTON_Play")); ++i)
    app.Frame(kFrame);
  ASSERT_EQ(world.scenes().activeSceneIndex(), 1);
  app.RunSeconds(1.2);  // the scene fader's fade from black
  Button* play = FindButton(world, "BUTTON_Play");
  ASSERT_NE(play, nullptr);
  const Device& device = *world.GetSystem<Device>();
  ASSERT_LT(device.screenWidth(), kWindowW) << "the desktop device keeps a lowered screen";
  GameHost host(app);

  // The menu, drawn after half a second in the window.
  WindowOptions menuShot;
  menuShot.screenshotPath = (TempDir() / "menu.png").string();
  menuShot.screenshotAt = 0.5;
  ASSERT_EQ(RunWindow(host, menuShot), 0);
  ASSERT_EQ(Panel(world), "MainMenu");
  Picture menu;
  ASSERT_TRUE(menu.Load(menuShot.screenshotPath));
  ASSERT_EQ(menu.width, kWindowW);
  EXPECT_GT(menu.DistinctColours(), 20) << "a blank picture";
  const WindowRect button = InWindow(world, *play->GetComponent<RectTransform>());
  float buttonRgb[3];
  ASSERT_TRUE(DrawnColour(world, *play->GetComponent<Image>(), buttonRgb));
  EXPECT_GT(menu.Count(buttonRgb, 16, button.x0, button.y0, button.x1, button.y1), button.area() / 2)
      << "the play button, in its colour, where the interface laid it out";
  const float white[3] = {1, 1, 1};
  EXPECT_GT(menu.Count(white, 40, button.x0, button.y0, button.x1, button.y1), 150) << "its PLAY text";

  // A press and release of the mouse on the button, then the gameplay screen.
  WindowOptions playShot;
  playShot.screenshotPath = (TempDir() / "play.png").string();
  playShot.screenshotAt = 1.5;
  int frame = 0;
  playShot.afterFrame = [&](double) {
    ++frame;
    if (frame == 3) PushMouse(SDL_MOUSEBUTTONDOWN, button.centre());
    if (frame == 6) PushMouse(SDL_MOUSEBUTTONUP, button.centre());
  };
  ASSERT_EQ(RunWindow(host, playShot), 0);
  EXPECT_EQ(Panel(world), "GamePlay") << "the mouse press reached the play button";
  Picture playing;
  ASSERT_TRUE(playing.Load(playShot.screenshotPath));
  EXPECT_GT(playing.DistinctColours(), 20) << "a blank picture";
  EXPECT_LT(playing.Count(buttonRgb, 16, button.x0, button.y0, button.x1, button.y1), button.area() / 10)
      << "the menu's play button is gone";
  SceneObject* levelText = world.Find("Canvas/LevelText");
  ASSERT_NE(levelText, nullptr);
  const Text* text = levelText->GetComponent<Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "Day 1");
  float textRgb[3];
  ASSERT_TRUE(DrawnColour(world, *text, textRgb)) << "the day is on screen during play";
  const WindowRect day = InWindow(world, *text->rectTransform());
  EXPECT_GT(playing.Count(textRgb, 24, day.x0, day.y0, day.x1, day.y1), 200) << "the glyphs of \"Day 1\"";
}

bool AnyBanner(game::GameApp& app, bool expanded) {
  for (const auto& b : app.services().AdNetwork().Banners())
    if (b->IsVisible() && b->IsLoaded() && b->IsExpanded() == expanded) return true;
  return false;
}

TEST(GameWindow, BannerAndToastOfTheServicesAndTheBannersCollapseTab) {
  game::GameAppOptions options;
  options.fresh = true;
  options.writeServiceLogs = false;
  options.dataDir = TempDir();
  game::GameApp app(options);
  ASSERT_TRUE(app.Start());
  // The game asks for a collapsible banner in its main scene; its first advert opens expanded.
  for (int i = 0; i < 60 * 40 && !AnyBanner(app, true); ++i) app.Frame(kFrame);
  ASSERT_TRUE(AnyBanner(app, true));
  app.services().Toast().Show("Hello from the services", ToastLength::Long);
  GameHost host(app);

  WindowOptions shot;
  shot.screenshotPath = (TempDir() / "banner.png").string();
  shot.screenshotAt = 0.3;
  ASSERT_EQ(RunWindow(host, shot), 0);
  Picture up;
  ASSERT_TRUE(up.Load(shot.screenshotPath));
  // The placeholder's face and the toast's dark box, over the lower part of the screen.
  const float face[3] = {0.92f, 0.92f, 0.88f};
  const float toast[3] = {0.16f, 0.16f, 0.16f};  // its box is nearly opaque: dark over anything
  const int expandedFace = up.Count(face, 6, 0, kWindowH / 2, kWindowW, kWindowH);
  EXPECT_GT(expandedFace, kWindowW * 200) << "an expanded banner, much taller than a strip";
  EXPECT_GT(up.Count(toast, 32, 0, kWindowH * 8 / 10, kWindowW, kWindowH * 9 / 10), 3000) << "the toast";

  // The collapse tab sits on the expanded banner's top edge, at the right: 32 x 32 of the
  // phone's density-independent pixels (a 540-pixel screen has 1.5 pixels to one) just above it.
  const float dp = kWindowW / 360.0f;
  int top = kWindowH / 2;
  while (top < kWindowH && up.Count(face, 6, 20, top, 21, top + 1) == 0) ++top;  // the banner's top edge
  const Vec2 tab(kWindowW - 20 * dp, static_cast<float>(top) - 16 * dp);
  WindowOptions press;
  press.screenshotPath = (TempDir() / "collapsed.png").string();
  press.screenshotAt = 0.8;
  int frame = 0;
  press.afterFrame = [&](double) {
    ++frame;
    if (frame == 3) PushMouse(SDL_MOUSEBUTTONDOWN, tab);
    if (frame == 5) PushMouse(SDL_MOUSEBUTTONUP, tab);
  };
  ASSERT_EQ(RunWindow(host, press), 0);
  EXPECT_FALSE(AnyBanner(app, true)) << "the tab collapsed the banner";
  Picture down;
  ASSERT_TRUE(down.Load(press.screenshotPath));
  EXPECT_LT(down.Count(face, 6, 0, kWindowH / 2, kWindowW, kWindowH), expandedFace / 2) << "a strip again";
}

TEST(GameWindow, ScriptedPictureOfTheApplication) {
  // The scenario presses play by its handler and waits; the picture comes 1 s after the press.
  const auto dir = TempDir();
  const auto script = dir / "press_play.json";
  std::ofstream(script) << R"({"steps": [{"until": {"scene": 1}, "timeout": 30}, {"wait": 0.5},
                                          {"click": "BUTTON_Play"}, {"wait": 1.0},
                                          {"expect": {"panel": "GamePlay"}}]})";
  const auto shot = dir / "scripted.png";
  std::filesystem::remove(shot);
  // The picture at 30 s comes well after the script's steps: the game plays on to it.
  const std::string cmd = std::string(DD_DOLLDASH) + " --fresh --log-level warn --script " + script.string() +
                          " --screenshot " + shot.string() + " --at 30 > " + (dir / "scripted.log").string() + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  Picture pic;
  ASSERT_TRUE(pic.Load(shot.string()));
  EXPECT_EQ(pic.width, kWindowW);
  EXPECT_GT(pic.DistinctColours(), 20) << "a blank picture";

  // A script that does not parse writes no picture and says why.
  std::ofstream(script) << R"({"steps": [{"jump": 1}]})";
  std::filesystem::remove(shot);
  const std::string bad = std::string(DD_DOLLDASH) + " --fresh --script " + script.string() + " --screenshot " +
                          shot.string() + " --at 1 > /dev/null 2>&1";
  EXPECT_NE(std::system(bad.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(shot));
}

TEST(GameWindow, DollFixOfferShowsTheCryingDollOverItsPopup) {
  // The first day lost at its doll checker: the blue dress picked up, the runner moved on to
  // the checker, which opens the offer. The crying copy of the doll sits in the popup's left
  // half, a model inside the interface: drawn over the popup's panel, not under it.
  const auto dir = TempDir();
  const auto script = dir / "doll_fix_offer.json";
  std::ofstream(script) << R"({"seed": 12, "store": {"VisibleLevelId": 1, "LevelNo": 0}, "services": {"online": true},
    "steps": [{"until": {"scene": 1}, "timeout": 15}, {"wait": 0.5}, {"click": "BUTTON_Play"}, {"wait": 0.5},
              {"touch": "down", "at": [200, 600]}, {"touch": "up"},
              {"set": {"field:GameManager.Player.position": [1.5, 0, 1.0]}}, {"wait": 4},
              {"set": {"field:GameManager.Player.position": [-1.5, 0, 34]}},
              {"until": {"active:GameManager.UI.DollFixOfferPanel": true}, "timeout": 15}, {"wait": 2}]})";
  const auto shot = dir / "offer.png";
  std::filesystem::remove(shot);
  const std::string cmd = std::string(DD_DOLLDASH) + " --fresh --log-level warn --script " + script.string() +
                          " --screenshot " + shot.string() + " --at 30 > " + (dir / "offer.log").string() + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  Picture pic;
  ASSERT_TRUE(pic.Load(shot.string()));
  // Below the title, in the popup's left half: the doll's own colours where the panel's pale
  // pink would be.
  const float panel[3] = {1.0f, 240.0f / 255.0f, 246.0f / 255.0f};
  const int x0 = 130, y0 = 200, x1 = 230, y1 = 410;
  const int area = (x1 - x0) * (y1 - y0);
  EXPECT_LT(pic.Count(panel, 40, x0, y0, x1, y1), area * 3 / 4) << "the popup's panel hides the doll";
  EXPECT_GT(pic.Count(panel, 40, x0, y0, x1, y1), area / 10) << "no popup around the doll";
}

}  // namespace
}  // namespace dd::frontend::test
