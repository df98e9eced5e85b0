/*
 * Builds a fixed scene entirely in the constructor: interface systems and screen size first, then
 * the camera and meshes, then the canvas tree. No frame is run here, so that is left to the
 * caller. The box and panel pointers refer to objects in the world member and are good only while
 * those objects exist.
 */
#include "FixtureWorld.h"

#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RegisterUiTypes.h"
#include "engine/ui/Text.h"

namespace dd::frontend::test {

SceneObject* MeshObject(World& w, const char* name, const char* mesh, Color c, Vec3 pos, SceneObject* parent) {
  SceneObject* o = w.CreateObject(name, parent);
  o->transform().SetLocalPosition(pos);
  o->AddComponent<MeshFilter>()->SetSharedMesh(RenderAssets::Global().GetMesh(mesh));
  auto* r = o->AddComponent<MeshRenderer>();
  // A new material for each call, so recolouring one object leaves the others alone.
  auto m = std::make_shared<Material>();
  m->color = c;
  r->SetSharedMaterial(m);
  return o;
}

namespace {

// Anchors and pivot keep their defaults; pos is an offset within the parent, in canvas units.
RectTransform* Element(World& w, const char* name, SceneObject* parent, Vec2 size, Vec2 pos) {
  SceneObject* o = w.CreateObject(name, parent);
  auto* rt = o->AddComponent<RectTransform>();
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return rt;
}

}  // namespace

FixtureWorld::FixtureWorld(int screenW, int screenH) {
  InstallUiSystems(world);
  RenderWorld::Of(world).SetScreenSize(540, 960);
  // Both sizes must be positive; with the default zeros no Device is added.
  if (screenW > 0 && screenH > 0) world.AddSystem<Device>().SetResolution(screenW, screenH);

  SceneObject* cam = world.CreateObject("Main Camera");
  cam->tag = "MainCamera";
  cam->transform().SetLocalPosition({0, 4, -8});
  // Aimed after being placed, since the direction depends on the position: 3.5 down over 8
  // forward, about 24 degrees.
  cam->transform().LookAt({0, 0.5f, 0});
  auto* c = cam->AddComponent<Camera>();
  c->clearFlags = CameraClearFlags::SolidColor;
  c->backgroundColor = Color(0.55f, 0.75f, 0.95f, 1);
  c->farClipPlane = 100.0f;

  MeshObject(world, "Ground", "mesh:plane?width=20&depth=40", Color(0.2f, 0.7f, 0.25f, 1), {0, 0, 0});
  // Raised by half its 1.5 size, so the box rests on the ground.
  box = MeshObject(world, "Box", "mesh:box?size=1.5", Color(0.9f, 0.1f, 0.1f, 1), {0, 0.75f, 0});

  SceneObject* canvasObj = world.CreateObject("Canvas");
  canvasObj->AddComponent<RectTransform>();
  canvasObj->AddComponent<Canvas>();
  RectTransform* p = Element(world, "Panel", canvasObj, {800, 360}, {0, -500});
  panel = &p->gameObject();
  auto* img = panel->AddComponent<Image>();
  img->SetColor(Color(kPanelRgb[0], kPanelRgb[1], kPanelRgb[2], 1));
  // Made at the panel's own 800 by 360, so the rounded corners are not stretched.
  img->sprite = Asset<Sprite>(RenderAssets::Global().GetSprite("sprite:rounded?width=800&height=360&radius=60"));
  RectTransform* label = Element(world, "Label", panel, {760, 200}, {0, 40});
  auto* t = label->gameObject().AddComponent<Text>();
  t->text = "PLAY";
  t->fontSize = 140;
  t->alignment = TextAnchor::MiddleCenter;
  t->SetColor(Color(1, 1, 1, 1));
  RectTransform* bar = Element(world, "Bar", panel, {600, 60}, {0, -110});
  auto* bi = bar->gameObject().AddComponent<Image>();
  bi->SetColor(Color(kBarRgb[0], kBarRgb[1], kBarRgb[2], 1));
  bi->type = ImageType::Filled;
  bi->fillMethod = FillMethod::Horizontal;
  bi->SetFillAmount(0.5f);
  RectTransform* dial = Element(world, "Dial", canvasObj, {240, 240}, {-300, 600});
  auto* di = dial->gameObject().AddComponent<Image>();
  di->SetColor(Color(kDialRgb[0], kDialRgb[1], kDialRgb[2], 1));
  di->type = ImageType::Filled;
  di->fillMethod = FillMethod::Radial360;
  // Origin 2 is the top, so three quarters clockwise leaves the upper-left quarter empty.
  di->fillOrigin = 2;
  di->fillClockwise = true;
  di->SetFillAmount(0.75f);
}

}  // namespace dd::frontend::test
