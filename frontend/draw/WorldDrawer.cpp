#include "frontend/draw/WorldDrawer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/World.h"
#include "frontend/draw/ParticleSimulator.h"
#include "frontend/gl/ShaderSources.h"

namespace dd::frontend {

namespace {
// The sky behind cameras that clear to a skybox: the game's bright daylight.
constexpr Color kSky{0.62f, 0.80f, 0.96f, 1.0f};
}  // namespace

bool WorldDrawer::Lit::Build(const char* defines) {
  if (!program.Build(kLitShader.name, kLitShader.body, defines)) return false;
  viewProj = program.Uniform("uViewProj");
  lightViewProj = program.Uniform("uLightViewProj");
  lightDir = program.Uniform("uLightDir");
  lightColor = program.Uniform("uLightColor");
  sky = program.Uniform("uSkyColor");
  ground = program.Uniform("uGroundColor");
  cameraPos = program.Uniform("uCameraPos");
  fogColor = program.Uniform("uFogColor");
  fog = program.Uniform("uFog");
  shadowMap = program.Uniform("uShadowMap");
  shadowRect = program.Uniform("uShadowRect");
  return true;
}

bool WorldDrawer::Shadow::Build(const char* defines) {
  if (!program.Build(kShadowShader.name, kShadowShader.body, defines)) return false;
  lightViewProj = program.Uniform("uLightViewProj");
  return true;
}

WorldDrawer::WorldDrawer() : particles_(std::make_unique<ParticleSimulator>()) {
  skinned_.reserve(64);
  boneScratch_.reserve(128);
}
WorldDrawer::~WorldDrawer() = default;

bool WorldDrawer::Init(MeshCache& meshes) {
  meshes_ = &meshes;
  return lit_.Build("") && litShadowed_.Build(kShadowedDefines) && shadow_.Build("") && batch_.Init();
}

void WorldDrawer::Simulate(World& world, float dt) {
  ++frame_;
  particles_->Step(world, dt);
}

const WorldDrawer::ShadowPair::Map* WorldDrawer::DrawShadows(const FrameSettings& s, const Camera& cam, int pair,
                                                             const Vec3& eye, const Vec3& forward) {
  if (pair >= kShadowPairs) return DrawShadowMap(s, shadowNow_, eye, forward) ? &shadowNow_ : nullptr;
  // Reading a map waits until the rasteriser has filled it. With the map the camera's pass drew
  // last frame, this frame's is filled on the rasteriser's threads while this thread sets up the
  // camera's pass: the shadows are a frame behind their casters (about 2 cm of a running doll's
  // at 200 frames a second). A first frame drawn, after frames only simulated (a picture), or
  // another camera, reads the map it draws.
  ShadowPair& p = shadowPairs_[pair];
  const ShadowPair::Map& last = p.maps[p.last];
  const bool follows = last.cast && last.camera.get() == &cam && last.frame + 1 >= frame_ &&
                       last.target.width() == s.quality.shadowMapSize;
  ShadowPair::Map& next = p.maps[1 - p.last];
  const bool drawn = DrawShadowMap(s, next, eye, forward);
  next.cast = drawn;
  next.frame = frame_;
  next.camera = &cam;
  p.last = 1 - p.last;
  if (follows) return &last;
  return drawn ? &next : nullptr;
}

bool WorldDrawer::DrawShadowMap(const FrameSettings& s, ShadowPair::Map& map, const Vec3& eye, const Vec3& forward) {
  const int size = s.quality.shadowMapSize;
  if (!map.target.Ensure(RenderTarget::Kind::DepthOnly, size, size)) return false;
  // The sun's box follows the point the camera looks at, so the shadows near the runner stay
  // sharp whatever the length of the track.
  const Vec3 focus = eye + forward * 9.0f;
  const float extent = kShadowExtent;
  const Mat4 lightView = glm::lookAtLH(focus - lightDir_ * 30.0f, focus, Vec3(0, 0, 1));
  const Mat4 lightProj = glm::orthoLH_NO(-extent, extent, -extent, extent, 0.1f, 70.0f);
  const Mat4 lightViewProj = lightProj * lightView;
  // A shadow falls where its caster lies in the sun's view, so only the casters' part of the map
  // is cleared and drawn, and the lit shader reads the map only inside it. On a runner's track
  // the casters (dolls, pickups, gates) cover a strip of the map: a software rasteriser then
  // clears, fills and keeps a fraction of its texels.
  Vec2 lo(1e30f), hi(-1e30f);
  const auto cover = [&](const Vec3& centre, float radius) {
    const Vec2 c = Vec2(lightViewProj * Vec4(centre, 1.0f));
    const float r = radius / extent;  // the orthographic view spans 2 across 2 x extent
    lo = glm::min(lo, c - r);
    hi = glm::max(hi, c + r);
  };
  instances_.ForEachCaster([&](const Mat4& model, const GpuMesh& mesh) {
    const Vec3 half = (mesh.boundsMax - mesh.boundsMin) * 0.5f;
    const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    cover(Vec3(model * Vec4(mesh.boundsMin + half, 1.0f)), glm::length(half) * scale);
  });
  for (const SkinnedDraw& d : skinned_)
    if (!d.transparent) cover((d.boundsMin + d.boundsMax) * 0.5f, glm::length(d.boundsMax - d.boundsMin) * 0.5f);
  lo = glm::max(lo, Vec2(-1.0f));
  hi = glm::min(hi, Vec2(1.0f));
  if (lo.x >= hi.x || lo.y >= hi.y) return false;  // nothing casts into the sun's box
  const float texels = static_cast<float>(size);
  // Two texels of room keep the linear filter at the rectangle's edge off stale depths.
  const int x0 = std::max(0, static_cast<int>(std::floor((lo.x * 0.5f + 0.5f) * texels)) - 2);
  const int y0 = std::max(0, static_cast<int>(std::floor((lo.y * 0.5f + 0.5f) * texels)) - 2);
  const int x1 = std::min(size, static_cast<int>(std::ceil((hi.x * 0.5f + 0.5f) * texels)) + 2);
  const int y1 = std::min(size, static_cast<int>(std::ceil((hi.y * 0.5f + 0.5f) * texels)) + 2);
  map.rect = Vec4(lo * 0.5f + 0.5f, hi * 0.5f + 0.5f);
  map.lightViewProj = lightViewProj;
  map.target.Bind();
  glEnable(GL_SCISSOR_TEST);
  glScissor(x0, y0, x1 - x0, y1 - y0);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  shadow_.program.Use();
  glUniformMatrix4fv(shadow_.lightViewProj, 1, GL_FALSE, &lightViewProj[0][0]);
  instances_.DrawShadowCasters();
  DrawSkinned(false, true);
  stats_.drawCalls += static_cast<int>(instances_.groupCount() + skinned_.size());
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_SCISSOR_TEST);
  return true;
}

void WorldDrawer::SetLitUniforms(const Lit& lit, const Mat4& viewProj, const Vec3& eye,
                                 const Color& fog, float farClip, const ShadowPair::Map* shadow) const {
  lit.program.Use();
  glUniformMatrix4fv(lit.viewProj, 1, GL_FALSE, &viewProj[0][0]);
  static const Mat4 kNoLight(1.0f);
  static const Vec4 kNoRect(0.0f);
  glUniformMatrix4fv(lit.lightViewProj, 1, GL_FALSE, shadow ? &shadow->lightViewProj[0][0] : &kNoLight[0][0]);
  glUniform3f(lit.lightDir, lightDir_.x, lightDir_.y, lightDir_.z);
  glUniform3f(lit.lightColor, 0.70f, 0.68f, 0.62f);
  glUniform3f(lit.sky, 0.44f, 0.47f, 0.54f);
  glUniform3f(lit.ground, 0.30f, 0.27f, 0.28f);
  glUniform3f(lit.cameraPos, eye.x, eye.y, eye.z);
  glUniform3f(lit.fogColor, fog.r, fog.g, fog.b);
  // Far props fade into the sky instead of popping at the far plane.
  glUniform2f(lit.fog, farClip * 0.6f, farClip);
  glUniform1i(lit.shadowMap, 1);
  glUniform4fv(lit.shadowRect, 1, shadow ? &shadow->rect[0] : &kNoRect[0]);
}

int WorldDrawer::LevelSeen(const GpuMesh& mesh, const Vec3& centre, float scale) const {
  if (pixelsPerUnit_ <= 0.0f || mesh.levelCount < 2 || scale <= 0.0f) return 0;
  const float pixels = orthographic_ ? pixelsPerUnit_ : pixelsPerUnit_ / std::max(glm::length(centre - viewer_), 1e-3f);
  return mesh.LevelFor(kLevelStrayPixels / (pixels * scale));
}

void WorldDrawer::DrawSkinned(bool transparent, bool shadowPass) const {
  // One renderer, one draw, already posed in world space: the per-instance attributes become
  // constants, the model matrix the identity.
  static constexpr float kIdentity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  for (GLuint a = 3; a <= 6; ++a) glVertexAttrib4fv(a, kIdentity[a - 3]);
  for (const SkinnedDraw& d : skinned_) {
    if (d.transparent != transparent) continue;
    const int level = shadowPass ? d.mesh->coarsestLevel() : d.level;
    skinnedStream_.Bind(*d.mesh, d.firstVertex, level);
    ApplyFaceCulling(d.mesh->sides, d.mirrored);
    glVertexAttrib4fv(7, &d.color[0]);
    glVertexAttrib4fv(8, &d.emission[0]);
    glDrawElements(GL_TRIANGLES, d.mesh->level(level).indexCount, GL_UNSIGNED_INT, nullptr);
  }
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
}

void WorldDrawer::DrawLists() const {
  instances_.DrawOpaque();
  // A software rasteriser starts on what it was given only when it is flushed: the surfaces
  // drawn so far are filled on its threads while this one sets up the rest (measured 10-20 %
  // shorter frames of a level in play with every core).
  glFlush();
  DrawSkinned(false);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  instances_.DrawTransparent();
  DrawSkinned(true);
  glDepthMask(GL_TRUE);
}

void WorldDrawer::DrawCamera(const RenderWorld& rw, const Camera& cam, const FrameSettings& s,
                             unsigned fb, int x, int y, int w, int h, bool first) {
  const Vec4 r = cam.rect;
  const int vx = x + static_cast<int>(r.x * static_cast<float>(w));
  const int vy = y + static_cast<int>(r.y * static_cast<float>(h));
  const int vw = std::max(1, static_cast<int>(r.z * static_cast<float>(w)));
  const int vh = std::max(1, static_cast<int>(r.w * static_cast<float>(h)));
  // Only the rows the overlays leave in sight, a row wider each side for the scaled-up
  // picture's filter.
  int shownFrom = 0, shownRows = 0;
  VisibleRows(s, y, h, 1, shownFrom, shownRows);
  const int sy0 = std::max(vy, shownFrom), sy1 = std::min(vy + vh, shownFrom + shownRows);
  if (sy1 <= sy0) return;
  orthographic_ = cam.orthographic;
  viewer_ = cam.transform().position();
  pixelsPerUnit_ = cam.orthographic
                       ? static_cast<float>(vh) / (2.0f * std::max(cam.orthographicSize, 1e-4f))
                       : static_cast<float>(vh) / (2.0f * std::tan(glm::radians(std::max(cam.fieldOfView, 1.0f)) * 0.5f));
  Gather(rw, cam, s);
  const Vec3 eye = cam.transform().position();
  instances_.Prepare(eye);
  skinnedStream_.Upload();
  const Vec3 forward = cam.transform().forward();
  eye_ = eye;
  const ShadowPair::Map* shadow = nullptr;
  if (s.quality.shadows && s.quality.shadowMapSize > 0 && !cam.orthographic &&
      (instances_.instanceCount() > 0 || !skinned_.empty()))
    shadow = DrawShadows(s, cam, shadowedCameras_++, eye, forward);

  glBindFramebuffer(GL_FRAMEBUFFER, fb);
  glViewport(vx, vy, vw, vh);
  // The scissor stays for the camera's passes: a software rasteriser then sets up and fills
  // only the tiles in sight.
  glEnable(GL_SCISSOR_TEST);
  const ScissorBox box{vx, sy0, vw, sy1 - sy0};
  glScissor(box.x, box.y, box.w, box.h);
  glDepthMask(GL_TRUE);
  // A camera that finds nothing to draw (the interface's camera while no model stands in a
  // world-space canvas) costs no pass. Its colour clear is done; a depth clear alone is owed to
  // the next camera that draws over the depth as it is, and paid only then.
  const bool nothing = instances_.instanceCount() == 0 && skinned_.empty() && batch_.vertexCount() == 0;
  const bool clearsDepth = cam.clearFlags != CameraClearFlags::Nothing;
  if (depthOwed_ && !(clearsDepth && box.Contains(owedBox_)) && !(nothing && !clearsDepth)) {
    ClearOwedDepth();
    glScissor(box.x, box.y, box.w, box.h);
  }
  if (clearsDepth) depthOwed_ = false;
  Color fog = kSky;
  switch (cam.clearFlags) {
    case CameraClearFlags::Skybox:
      glClearColor(kSky.r, kSky.g, kSky.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::SolidColor:
      fog = cam.backgroundColor;
      glClearColor(fog.r, fog.g, fog.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Depth:
      if (nothing) {
        depthOwed_ = true;
        owedBox_ = box;
      } else {
        glClear(GL_DEPTH_BUFFER_BIT);
      }
      break;
    case CameraClearFlags::Nothing: break;
  }
  if (nothing) {
    glDisable(GL_SCISSOR_TEST);
    ++stats_.cameras;
    return;
  }

  Mat4 proj = cam.ProjectionMatrix();
  if (first && s.shake != Vec2(0.0f)) proj = glm::translate(Mat4(1.0f), Vec3(s.shake * 2.0f, 0.0f)) * proj;
  const Mat4 viewProj = proj * cam.ViewMatrix();

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // Each mesh culls its far side if it has one (MeshSides); planes are seen from both sides.
  glDisable(GL_CULL_FACE);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadow ? shadow->target.texture() : 0);
  glActiveTexture(GL_TEXTURE0);
  const Lit& lit = shadow ? litShadowed_ : lit_;
  SetLitUniforms(lit, viewProj, eye, fog, cam.farClipPlane, shadow);
  DrawLists();
  stats_.instances += instances_.instanceCount();
  stats_.meshGroups += instances_.groupCount();
  stats_.skinned += skinned_.size();
  stats_.triangles += instances_.triangleCount();
  for (const SkinnedDraw& d : skinned_)
    stats_.triangles += static_cast<std::size_t>(d.mesh->level(d.level).indexCount / 3);
  stats_.drawCalls += static_cast<int>(instances_.groupCount() + skinned_.size());

  batch_.Draw(viewProj);
  stats_.batchVertices += batch_.vertexCount();
  if (batch_.vertexCount()) ++stats_.drawCalls;
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  ++stats_.cameras;
}

void WorldDrawer::DrawInterfaceModels(World& world, const FrameSettings& s, int x, int y, int w, int h,
                                      int screenW, int screenH) {
  const RenderWorld* rw = world.GetSystem<RenderWorld>();
  if (!rw) return;
  // Hidden behind what the services show: neither posed nor drawn.
  int shownFrom = 0, shownRows = 0;
  VisibleRows(s, y, h, 0, shownFrom, shownRows);
  if (shownRows == 0) return;
  const float sw = static_cast<float>(std::max(screenW, 1)), sh = static_cast<float>(std::max(screenH, 1));
  // Deep enough for a model of any reasonable size in canvas units.
  const Mat4 viewProj = glm::orthoLH_NO(0.0f, sw, 0.0f, sh, -100000.0f, 100000.0f);
  const Mat4 m = glm::transpose(viewProj);
  const Vec4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
  for (int i = 0; i < 6; ++i) frustum_[i] = planes[i] / std::max(glm::length(Vec3(planes[i])), 1e-6f);
  // A model less than two pixels across (one in a holder left at the canvas's own scale) is not
  // seen: it would cost its posing and its triangles for nothing.
  minRadius_ = 1.0f;
  orthographic_ = true;
  pixelsPerUnit_ = static_cast<float>(h) / sh;
  GatherInterface(*rw, s);
  minRadius_ = 0.0f;
  if (instances_.instanceCount() == 0 && skinned_.empty()) return;
  // The viewer stands far in front of the screen: the rim sees the models face on, and no fog.
  const Vec3 eye(sw * 0.5f, sh * 0.5f, -1.0e7f);
  instances_.Prepare(eye);
  skinnedStream_.Upload();
  glViewport(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, shownFrom, w, shownRows);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  SetLitUniforms(lit_, viewProj, eye, kSky, 1.0e9f, nullptr);
  DrawLists();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
  stats_.drawCalls += static_cast<int>(instances_.groupCount() + skinned_.size());
  stats_.instances += instances_.instanceCount();
  stats_.skinned += skinned_.size();
}

void WorldDrawer::ClearOwedDepth() {
  glScissor(owedBox_.x, owedBox_.y, owedBox_.w, owedBox_.h);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  depthOwed_ = false;
}

void WorldDrawer::Draw(World& world, const FrameSettings& s, unsigned framebuffer, int x, int y, int w,
                       int h) {
  stats_ = {};
  depthOwed_ = false;
  interfaceModels_ = 0;
  shadowedCameras_ = 0;
  const RenderWorld* rw = world.GetSystem<RenderWorld>();
  // The sky behind everything, unless the first camera clears the whole screen itself.
  const Camera* firstCam = nullptr;
  if (rw)
    for (const Camera* cam : rw->cameras())
      if (cam && cam->isActiveAndEnabled()) {
        firstCam = cam;
        break;
      }
  const bool coversAll = firstCam && firstCam->rect == Vec4(0, 0, 1, 1) &&
                         (firstCam->clearFlags == CameraClearFlags::Skybox ||
                          firstCam->clearFlags == CameraClearFlags::SolidColor);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(x, y, w, h);
  int shownFrom = 0, shownRows = 0;
  VisibleRows(s, y, h, 1, shownFrom, shownRows);
  if (!coversAll && shownRows > 0) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, shownFrom, w, shownRows);
    glDepthMask(GL_TRUE);
    glClearColor(kSky.r, kSky.g, kSky.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  }
  if (!rw) return;
  bool first = true;
  for (const Camera* cam : rw->cameras()) {
    if (!cam || !cam->isActiveAndEnabled()) continue;
    DrawCamera(*rw, *cam, s, framebuffer, x, y, w, h, first);
    first = false;
  }
}

}  // namespace dd::frontend
