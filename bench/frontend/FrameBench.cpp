// Frame time of the desktop front end on a level-sized world: a 200-unit track with gates,
// pickups, props, two runners, a particle fountain, a line and a heads-up interface, the camera
// running along it. Draws --frames frames at 540x960 (vsync off), then as many clear-only frames
// in the same window, and prints median and 99th percentile of both and their ratio.
//   xvfb-run -a build/bench/frontend/frontend_frame_bench [--frames 600] [--quality 2]
// With --shot FILE.png it writes a picture of the level at 2 s instead. The game's own frame time
// (scene 1 during a run) is measured by bench/frontend/scene1.sh.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RegisterUiTypes.h"
#include "engine/ui/Text.h"
#include "frontend/Frontend.h"

namespace {

using namespace dd;

// Each call makes a separate material. Props given the same pointer share it, so a later change to
// it shows on all of them.
std::shared_ptr<Material> Mat(Color c) {
  auto m = std::make_shared<Material>();
  m->color = c;
  return m;
}

SceneObject* Prop(World& w, const char* mesh, const std::shared_ptr<Material>& m, Vec3 pos, Vec3 scale = Vec3(1)) {
  SceneObject* o = w.CreateObject("Prop");
  o->transform().SetLocalPosition(pos);
  o->transform().SetLocalScale(scale);
  o->AddComponent<MeshFilter>()->SetSharedMesh(RenderAssets::Global().GetMesh(mesh));
  o->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
  return o;
}

// Both anchors are the same point, so size is the element's own size, not an amount added to a
// stretched span, and pos is an offset from that point of the parent.
RectTransform* Element(World& w, SceneObject* parent, Vec2 anchor, Vec2 size, Vec2 pos) {
  SceneObject* o = w.CreateObject("Element", parent);
  auto* rt = o->AddComponent<RectTransform>();
  rt->SetAnchorMin(anchor);
  rt->SetAnchorMax(anchor);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return rt;
}

// The box is 600 by 120 whatever the font size, with the text centred in it.
void Label(World& w, SceneObject* parent, Vec2 anchor, Vec2 pos, const char* text, int size) {
  auto* rt = Element(w, parent, anchor, {600, 120}, pos);
  auto* t = rt->gameObject().AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->alignment = TextAnchor::MiddleCenter;
  t->SetColor(Color(1, 1, 1, 1));
}

// Fills the world once, before the window opens. The camera is handed back through the reference
// because main moves it every frame.
void BuildLevel(World& w, Camera*& camera) {
  InstallUiSystems(w);
  SceneObject* cam = w.CreateObject("Main Camera");
  cam->tag = "MainCamera";
  camera = cam->AddComponent<Camera>();
  // Shorter than the 240-unit track, so a frame shows only the stretch ahead of the camera, and
  // what is in view changes as it travels.
  camera->farClipPlane = 60.0f;
  const auto road = Mat(Color(0.85f, 0.8f, 0.9f, 1)), grass = Mat(Color(0.45f, 0.8f, 0.45f, 1));
  const auto pink = Mat(Color(1.0f, 0.5f, 0.7f, 1)), blue = Mat(Color(0.3f, 0.6f, 1.0f, 1));
  const auto gold = Mat(Color(1.0f, 0.8f, 0.2f, 1)), trunk = Mat(Color(0.5f, 0.35f, 0.2f, 1));
  const auto leaf = Mat(Color(0.2f, 0.6f, 0.3f, 1)), skin = Mat(Color(1.0f, 0.8f, 0.7f, 1));
  // The 120 pickups share this one material, so the emission set here applies to all of them.
  gold->emissionColor = Color(0.3f, 0.25f, 0.0f, 1);
  gold->EnableKeyword(Material::kEmissionKeyword);
  // The road boxes are 0.2 high and centred at -0.1, which puts their top at 0. The grass lies
  // 0.01 below that, so the two surfaces do not coincide and flicker.
  Prop(w, "mesh:plane?width=60&depth=240", grass, {0, -0.01f, 100});
  for (int i = 0; i < 24; ++i) Prop(w, "mesh:box?x=6&y=0.2&z=10", road, {0, -0.1f, i * 10.0f});
  // Twenty gates from z = 15 to z = 186, 9 units apart. The colours swap sides at each one: even
  // gates have blue on the left, odd gates pink.
  for (int g = 0; g < 20; ++g) {
    const float z = 15.0f + g * 9.0f;
    Prop(w, "mesh:box?x=2.6&y=2.2&z=0.3", g % 2 ? pink : blue, {-1.5f, 1.1f, z});
    Prop(w, "mesh:box?x=2.6&y=2.2&z=0.3", g % 2 ? blue : pink, {1.5f, 1.1f, z});
    Prop(w, "mesh:cylinder?radius=0.15&height=2.4", road, {-2.9f, 1.2f, z});
    Prop(w, "mesh:cylinder?radius=0.15&height=2.4", road, {2.9f, 1.2f, z});
  }
  // p % 3 - 1 cycles through -1, 0 and 1, giving lanes at x = -1.6, 0 and 1.6 while z advances 1.6
  // each time. For example, p = 5 lands at x = 1.6, z = 16.
  for (int p = 0; p < 120; ++p)
    Prop(w, "mesh:sphere?radius=0.3", gold, {(p % 3 - 1) * 1.6f, 0.5f, 8.0f + p * 1.6f});
  for (int t = 0; t < 60; ++t) {
    // Odd trees stand on the left and even ones on the right, 7 to 11 units out. For t = 7 the
    // offset is 7 + 2, so x = -9 and z = 28.
    const float x = (t % 2 ? -1.0f : 1.0f) * (7.0f + (t % 5));
    Prop(w, "mesh:cylinder?radius=0.25&height=2", trunk, {x, 1.0f, t * 4.0f});
    Prop(w, "mesh:cone?height=3&bottom=1.4&top=0", leaf, {x, 3.2f, t * 4.0f});
  }
  // The runners stay at z = 4; only the camera travels, so they are in view just near the start of
  // each lap.
  for (int r = 0; r < 2; ++r) {
    const float x = r ? 1.2f : -1.2f;
    Prop(w, "mesh:capsule?radius=0.35&height=1.6", r ? blue : pink, {x, 1.0f, 4.0f});
    Prop(w, "mesh:sphere?radius=0.3", skin, {x, 2.1f, 4.0f});
    Prop(w, "mesh:cone?height=0.9&bottom=0.6&top=0.3", r ? pink : blue, {x, 0.7f, 4.0f});
  }
  SceneObject* fountain = w.CreateObject("Confetti");
  fountain->transform().SetLocalPosition({0, 0.2f, 30});
  auto* ps = fountain->AddComponent<ParticleSystem>();
  // 120 a second living 1.5 s each comes to about 180 particles at a time, reached only after the
  // first 1.5 s.
  ps->rateOverTime = 120;
  ps->startLifetime = 1.5f;
  ps->startSpeed = 6;
  ps->startSize = 0.25f;
  ps->gravityModifier = 0.6f;
  ps->startColor = Color(1, 0.4f, 0.8f, 1);
  ps->Play();
  SceneObject* lineObj = w.CreateObject("Path");
  auto* line = lineObj->AddComponent<LineRenderer>();
  // Raised 0.05 above the road's top at 0, so the line is not buried in it.
  line->SetPositions({{-2, 0.05f, 0}, {-1, 0.05f, 40}, {1, 0.05f, 80}, {0, 0.05f, 120}});
  line->startColor = line->endColor = Color(1, 1, 1, 0.7f);

  SceneObject* canvasObj = w.CreateObject("Canvas");
  canvasObj->AddComponent<RectTransform>();
  canvasObj->AddComponent<Canvas>();
  Element(w, canvasObj, {0.5f, 1}, {1080, 170}, {0, -85})->gameObject().AddComponent<Image>()->SetColor(
      Color(0, 0, 0, 0.35f));
  Label(w, canvasObj, {0.5f, 1}, {0, -85}, "Day 12", 70);
  Label(w, canvasObj, {1, 1}, {-200, -85}, "1250", 64);
  auto* bar = Element(w, canvasObj, {0.5f, 1}, {700, 40}, {0, -220})->gameObject().AddComponent<Image>();
  bar->SetColor(Color(1, 0.8f, 0.2f, 1));
  bar->type = ImageType::Filled;
  bar->fillMethod = FillMethod::Horizontal;
  // A filled image shows only part of its width: 0.4 of 700 is 280 units.
  bar->SetFillAmount(0.4f);
  Label(w, canvasObj, {0.5f, 0}, {0, 260}, "Swipe to run", 72);
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 600, quality = 2;
  std::string shot;
  // The bound i + 1 < argc guarantees a value after any flag that is matched, and ++i steps over
  // that value. A flag in last place is ignored, as are unknown arguments.
  for (int i = 1; i + 1 < argc; ++i) {
    if (!std::strcmp(argv[i], "--frames")) frames = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--quality")) quality = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--shot")) shot = argv[++i];
  }
  World world;
  Camera* camera = nullptr;
  BuildLevel(world, camera);
  frontend::WindowOptions o;
  // A screenshot run asks for no bench frames, so the two modes exclude each other and --frames
  // has no effect together with --shot.
  o.benchFrames = shot.empty() ? frames : 0;
  o.screenshotPath = shot;
  o.screenshotAt = 2.0;
  o.quality = quality;
  // With vsync on, frame times would follow the display's refresh interval instead of the cost of
  // drawing.
  o.vsync = false;
  // The camera runs along the track as the follow camera would, 8 units a second.
  o.afterFrame = [&](double t) {
    // One lap is 160 units, or 20 s, after which the camera jumps back to the start. At t = 25 the
    // distance is 200, so z = 40, with the camera at 34 looking towards 46.
    const float z = static_cast<float>(std::fmod(t * 8.0, 160.0));
    camera->transform().SetLocalPosition({0, 5.5f, z - 6.0f});
    camera->transform().LookAt({0, 1.0f, z + 6.0f});
  };
  frontend::WorldHost host(world);
  // Blocks until the window is done, so the world, the camera pointer and the lambda's references
  // to main's locals stay valid throughout. Its result is the exit code.
  return frontend::RunWindow(host, o);
}
