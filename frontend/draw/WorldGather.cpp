// Reading the engine's render model into one camera's draw lists: instances by mesh and
// material, skinned draws posed into the skinned stream, and the blended batch of sprites, lines
// and particles. Nothing here allocates once the lists are warm.
#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "frontend/draw/ParticleSimulator.h"
#include "frontend/draw/WorldDrawer.h"

namespace dd::frontend {

namespace {

Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Vec4 ToVec(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// The game's textures are tiny solid pictures; their centre pixel is the tint they give.
Color TextureTint(const Texture* t) {
  if (!t || t->width() <= 0 || t->height() <= 0) return Color::White();
  return t->GetPixel(t->width() / 2, t->height() / 2);
}

// A flat mesh lying level (the ground, the track, a mat on it) only receives shadows: the sun is
// above it and nothing is seen below it. Leaving it out of the shadow map spares filling the
// whole map with it every frame.
bool LiesFlat(const Mat4& model, const GpuMesh& mesh) {
  const Vec3 extent = mesh.boundsMax - mesh.boundsMin;
  const float largest = std::max({extent.x, extent.y, extent.z});
  int thin = 0;
  for (int a = 1; a < 3; ++a)
    if (extent[a] < extent[thin]) thin = a;
  if (largest <= 0.0f || extent[thin] > largest * 0.01f) return false;
  const Vec3 normal = glm::normalize(Vec3(model[thin]) + Vec3(1e-9f));
  return std::abs(normal.y) > 0.7f;
}

// The largest stretch `model` gives the mesh.
float Scale(const Mat4& model) {
  return std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
}

// The world-space radius of the mesh's bounds under `model`.
float Radius(const Mat4& model, const GpuMesh& mesh) { return glm::length(mesh.boundsMax - mesh.boundsMin) * 0.5f * Scale(model); }

}  // namespace

bool WorldDrawer::InInterface(const SceneObject& o) {
  for (const SceneObject* p = o.parent(); p; p = p->parent())
    if (p->GetComponent<Canvas>()) return true;
  return false;
}

bool WorldDrawer::Visible(const Mat4& model, const GpuMesh& mesh) const {
  const Vec3 center = Vec3(model * Vec4((mesh.boundsMin + mesh.boundsMax) * 0.5f, 1.0f));
  const float size = Radius(model, mesh);
  if (size < minRadius_) return false;
  // The margin keeps casters just outside the view casting their shadows into it.
  const float radius = size + 3.0f;
  for (const Vec4& p : frustum_)
    if (glm::dot(Vec3(p), center) + p.w < -radius) return false;
  return true;
}

void WorldDrawer::AddRenderer(Renderer& r, const FrameSettings& s) {
  const Color base = Mul(r.BaseColor(0), TextureTint(r.MainTexture(0)));
  const Color emission = r.EmissionColor(0);
  const bool transparent = base.a < 0.999f;
  switch (r.kind()) {
    case RendererKind::MeshRenderer: {
      auto* filter = r.GetComponent<MeshFilter>();
      Mesh* mesh = filter ? filter->sharedMesh() : nullptr;
      if (!mesh) return;
      const GpuMesh* gpu = meshes_->Get(filter->mesh.data, *mesh);
      if (!gpu) return;
      MeshInstance inst;
      inst.model = r.transform().localToWorldMatrix();
      if (!Visible(inst.model, *gpu)) {
        ++culled_;
        return;
      }
      inst.color = ToVec(base);
      inst.emission = ToVec(emission);
      // A caster less than four of the shadow map's texels across (an eye, a cheek, a button)
      // lies against a larger part whose shadow holds its own: it leaves no shadow worth its
      // triangles, which a software rasteriser sets up one by one on the main thread.
      const float texel = s.quality.shadowMapSize > 0
                              ? 2.0f * kShadowExtent / static_cast<float>(s.quality.shadowMapSize)
                              : 0.0f;
      const bool flat = LiesFlat(inst.model, *gpu);
      const bool casts = !transparent && !flat && Radius(inst.model, *gpu) >= 2.0f * texel;
      const Vec3 centre = Vec3(inst.model * Vec4((gpu->boundsMin + gpu->boundsMax) * 0.5f, 1.0f));
      instances_.Add(gpu, r.sharedMaterial(0), transparent, casts, inst, flat,
                     LevelSeen(*gpu, centre, Scale(inst.model)));
      return;
    }
    case RendererKind::SkinnedMeshRenderer: {
      auto& sk = static_cast<SkinnedMeshRenderer&>(r);
      Mesh* mesh = sk.mesh();
      if (!mesh) return;
      const GpuMesh* gpu = meshes_->Get(sk.sharedMesh.data, *mesh);
      if (!gpu) return;
      // Too small to be seen (the interface's pass), judged before posing: the renderer's own
      // scale is the posed mesh's, near enough.
      if (minRadius_ > 0.0f && Radius(r.transform().localToWorldMatrix(), *gpu) < minRadius_) {
        ++culled_;
        return;
      }
      if (gpu->skinned) sk.ComputeSkinMatrices(boneScratch_);
      if (gpu->skinned && !boneScratch_.empty() && boneScratch_.size() == mesh->bindposes.size()) {
        // The posed mesh follows its bones: as if it moved with the first one, the view test
        // (with its margin) finds it, and a doll far off screen costs nothing to pose or draw.
        if (!Visible(boneScratch_[0], *gpu)) {
          ++culled_;
          return;
        }
        const std::uint32_t first = skinnedStream_.Add(*gpu, boneScratch_);
        const Vec3 lo = skinnedStream_.lastMin(), hi = skinnedStream_.lastMax();
        // The posed mesh's size against its bind pose's is the scale its bones gave it.
        const float bindSize = glm::length(gpu->boundsMax - gpu->boundsMin);
        const float scale = bindSize > 0.0f ? glm::length(hi - lo) / bindSize : 1.0f;
        skinned_.push_back({gpu, first, ToVec(base), ToVec(emission), transparent,
                            glm::determinant(glm::mat3(boneScratch_[0])) < 0.0f, lo, hi,
                            LevelSeen(*gpu, (lo + hi) * 0.5f, scale)});
        return;
      }
      // Without bones to pose it, the mesh is drawn as it was modelled, where the renderer is.
      MeshInstance inst;
      inst.model = r.transform().localToWorldMatrix();
      if (!Visible(inst.model, *gpu)) {
        ++culled_;
        return;
      }
      inst.color = ToVec(base);
      inst.emission = ToVec(emission);
      instances_.Add(gpu, r.sharedMaterial(0), transparent, !transparent, inst);
      return;
    }
    case RendererKind::SpriteRenderer: {
      auto& sr = static_cast<SpriteRenderer&>(r);
      const Sprite* sprite = sr.sprite.get();
      if (!sprite) return;
      const Vec2 half = sprite->worldSize() * 0.5f;
      const Mat4& m = r.transform().localToWorldMatrix();
      const Vec3 corners[4] = {Vec3(m * Vec4(-half.x, -half.y, 0, 1)), Vec3(m * Vec4(half.x, -half.y, 0, 1)),
                               Vec3(m * Vec4(half.x, half.y, 0, 1)), Vec3(m * Vec4(-half.x, half.y, 0, 1))};
      batch_.Quad(corners, Mul(Mul(sr.color, sprite->color), base), sprite->shape == SpriteShape::Circle);
      return;
    }
    case RendererKind::LineRenderer: {
      auto& lr = static_cast<LineRenderer&>(r);
      const int n = lr.positionCount();
      if (n < 2) return;
      const int segments = lr.loop ? n : n - 1;
      for (int i = 0; i < segments; ++i) {
        const float t0 = static_cast<float>(i) / static_cast<float>(segments);
        const float t1 = static_cast<float>(i + 1) / static_cast<float>(segments);
        const Color c0 = Mul(LerpColor(lr.startColor, lr.endColor, t0), base);
        const Color c1 = Mul(LerpColor(lr.startColor, lr.endColor, t1), base);
        batch_.Segment(lr.WorldPosition(i), lr.WorldPosition((i + 1) % n), Lerp(lr.startWidth, lr.endWidth, t0),
                       Lerp(lr.startWidth, lr.endWidth, t1), c0, c1);
      }
      return;
    }
  }
}

void WorldDrawer::Gather(const RenderWorld& rw, const Camera& cam, const FrameSettings& s) {
  instances_.Clear();
  skinned_.clear();
  skinnedStream_.Clear();
  const Transform& ct = cam.transform();
  batch_.Begin(ct.right(), ct.up(), ct.position());
  // Gribb-Hartmann: the planes of the view volume straight from the view-projection matrix.
  const Mat4 m = glm::transpose(cam.ProjectionMatrix() * cam.ViewMatrix());
  const Vec4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
  for (int i = 0; i < 6; ++i) frustum_[i] = planes[i] / std::max(glm::length(Vec3(planes[i])), 1e-6f);
  culled_ = 0;
  for (Renderer* r : rw.renderers()) {
    if (!r || !cam.DrawsLayer(r->gameObject().layer)) continue;
    // A model inside the interface (the crying doll of a popup) is placed in the canvas's
    // units, not in the world: it is drawn with the interface.
    if (InInterface(r->gameObject())) {
      ++interfaceModels_;
      continue;
    }
    AddRenderer(*r, s);
  }
  particles_->Emit(batch_, cam, s.quality.particleLayers);
  stats_.culled += culled_;
}

void WorldDrawer::GatherInterface(const RenderWorld& rw, const FrameSettings& s) {
  instances_.Clear();
  skinned_.clear();
  skinnedStream_.Clear();
  culled_ = 0;
  for (Renderer* r : rw.renderers())
    if (r && r->isActiveAndEnabled() && InInterface(r->gameObject())) AddRenderer(*r, s);
}

}  // namespace dd::frontend
