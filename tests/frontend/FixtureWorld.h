#pragma once
// A small world built in code for the front end's pictures: a camera over a green ground with a
// red box, and a canvas with a blue rounded panel holding a white "PLAY" text and a half-filled
// yellow bar, and a magenta dial filled three quarters round from the top, clockwise. Colours are chosen far apart so a picture's pixels can be told apart by colour.
// Given a screen size, the world has a Device whose screen the game set to that size (as its
// screen optimisation does), so a 540x960 picture shows that screen scaled to fit.
#include <memory>

#include "Picture.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/scene/World.h"

namespace dd::frontend::test {

inline constexpr float kPanelRgb[3] = {0.10f, 0.30f, 0.85f};
inline constexpr float kBarRgb[3] = {1.0f, 0.85f, 0.0f};
inline constexpr float kDialRgb[3] = {0.9f, 0.1f, 0.8f};

// An object showing `mesh` (a render-asset text) in one colour, at `pos` under `parent`.
SceneObject* MeshObject(World& w, const char* name, const char* mesh, Color c, Vec3 pos, SceneObject* parent = nullptr);

struct FixtureWorld {
  explicit FixtureWorld(int screenW = 0, int screenH = 0);
  World world;
  SceneObject* box = nullptr;
  SceneObject* panel = nullptr;
};

}  // namespace dd::frontend::test
