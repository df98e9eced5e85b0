#pragma once
// Everything the front end draws in one frame, in order: the 3D world (at the device's rendering
// resolution, lowered further by the quality level, scaled up to the screen's place in the
// window), then the interface, scaled from the device's screen pixels, and the overlays in one
// batch on top.
#include <memory>

#include "engine/core/Math.h"
#include "frontend/ScreenMapping.h"
#include "frontend/gl/FontAtlas.h"
#include "frontend/gl/MeshCache.h"
#include "frontend/gl/RenderTarget.h"
#include "frontend/gl/ShaderProgram.h"
#include "frontend/gl/UiBatch.h"

namespace dd {
class World;
}

namespace dd::frontend {

class WorldDrawer;
class InterfaceDrawer;

// What a quality level (0..2) changes in drawing.
struct QualitySettings {
  int level = 2;
  float internalScale = 1.0f;  // world resolution relative to the device's rendering resolution
  bool shadows = true;
  bool particleLayers = true;  // the extra layers of particle effects (glow, trails)
  int shadowMapSize = 2048;    // at most: the map follows the world's resolution
};
[[nodiscard]] QualitySettings QualityFor(int level);

struct FrameSettings {
  ScreenMapping screen;  // the framebuffer's size and where the device's screen sits in it
  QualitySettings quality;
  Vec2 shake{0.0f};  // view offset of a vibration pulse, in screen fractions
  float dt = 1.0f / 60.0f;
  // The band of the screen the world shows through, fractions from the top (y down): what lies
  // opaque over the rest (an expanded banner, the advert card) hides it, and hidden pixels are
  // not drawn. Nothing shows when top >= bottom.
  float visibleTop = 0.0f, visibleBottom = 1.0f;
};

// The rows of a rectangle of `h` pixels from `y` (GL, bottom-up) that the settings' visible band
// covers, `margin` pixels wider on each side, held inside the rectangle; rows is 0 when nothing
// shows.
void VisibleRows(const FrameSettings& s, int y, int h, int margin, int& firstRow, int& rows);

class FrameRenderer {
 public:
  FrameRenderer();
  ~FrameRenderer();
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  // Compiles the shaders and uploads the font; false (logged) when the GL context cannot.
  bool Init();

  // Advances what the front end simulates itself (particles) without drawing.
  void Simulate(World& world, float dt);
  // Draws the world and its interface into `targetFramebuffer` (window or target, of the
  // settings' size); the overlays may then add to ui() before EndFrame. The batch is left in
  // framebuffer pixels.
  void BeginFrame(World& world, const FrameSettings& s, unsigned targetFramebuffer);
  void EndFrame();
  // A bare frame: clear only (the benchmark's baseline).
  void ClearOnly(const FrameSettings& s);

  [[nodiscard]] UiBatch& ui() { return ui_; }
  [[nodiscard]] const FontAtlas& font() const { return font_; }
  [[nodiscard]] MeshCache& meshes() { return meshes_; }
  [[nodiscard]] WorldDrawer& worldDrawer() { return *world_; }
  [[nodiscard]] InterfaceDrawer& interfaceDrawer() { return *interface_; }
  // The size the world was last drawn at (the benchmark reports it).
  [[nodiscard]] int worldWidth() const { return worldW_; }
  [[nodiscard]] int worldHeight() const { return worldH_; }

 private:
  FontAtlas font_;
  UiBatch ui_;
  MeshCache meshes_;
  ShaderProgram blit_;
  RenderTarget lowRes_;
  unsigned emptyVao_ = 0;
  int worldW_ = 0, worldH_ = 0;
  // Starts the interface's batch and lays the game's interface into it (no drawing yet).
  void LayOutInterface(World& world, const ScreenMapping& m);
  bool interfaceLaidOut_ = false;
  std::unique_ptr<WorldDrawer> world_;
  std::unique_ptr<InterfaceDrawer> interface_;
};

}  // namespace dd::frontend
