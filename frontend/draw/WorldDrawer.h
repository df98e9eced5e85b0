#pragma once
// The 3D world from the engine's render model, camera by camera in depth order (the camera
// set-ups have already placed and blended them): mesh renderers instanced by mesh and material
// under one sun with an optional shadow map, skinned renderers with their bones, then sprites,
// particles and line renderers in one blended batch.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "frontend/FrameRenderer.h"
#include "frontend/draw/InstanceList.h"
#include "frontend/draw/WorldBatch.h"
#include "frontend/gl/MeshCache.h"
#include "frontend/gl/RenderTarget.h"
#include "frontend/gl/ShaderProgram.h"

namespace dd {
class World;
class Camera;
class RenderWorld;
class Renderer;
}  // namespace dd

namespace dd::frontend {

class ParticleSimulator;

struct WorldDrawStats {
  std::size_t instances = 0;
  std::size_t meshGroups = 0;
  std::size_t skinned = 0;
  std::size_t culled = 0;
  std::size_t batchVertices = 0;
  int cameras = 0;
  int drawCalls = 0;
};

class WorldDrawer {
 public:
  WorldDrawer();
  ~WorldDrawer();
  WorldDrawer(const WorldDrawer&) = delete;
  WorldDrawer& operator=(const WorldDrawer&) = delete;

  bool Init(MeshCache& meshes);
  void Simulate(World& world, float dt);
  // Draws into the rectangle (x, y, w, h) of `framebuffer`: GL pixels from its bottom-left
  // corner, the device's screen (cameras' rects are fractions of it).
  void Draw(World& world, const FrameSettings& s, unsigned framebuffer, int x, int y, int w, int h);
  [[nodiscard]] const WorldDrawStats& stats() const { return stats_; }

 private:
  struct SkinnedDraw {
    const GpuMesh* mesh;
    std::uint32_t firstBone;
    std::uint32_t boneCount;
    Vec4 color;
    Vec4 emission;
    bool transparent;
  };
  struct Lit {
    ShaderProgram program;
    int viewProj = -1, lightViewProj = -1, lightDir = -1, lightColor = -1, sky = -1, ground = -1,
        cameraPos = -1, fogColor = -1, fog = -1, shadowMap = -1, bones = -1;
    bool Build(const char* defines);
  };
  struct Shadow {
    ShaderProgram program;
    int lightViewProj = -1, bones = -1;
    bool Build(const char* defines);
  };

  void Gather(const RenderWorld& rw, const Camera& cam, const FrameSettings& s);
  void AddRenderer(Renderer& r, const FrameSettings& s);
  void DrawCamera(const RenderWorld& rw, const Camera& cam, const FrameSettings& s, unsigned fb,
                  int x, int y, int w, int h, bool first);
  void DrawShadowMap(const FrameSettings& s, const Vec3& eye, const Vec3& forward);
  void DrawSkinned(const Lit& lit, bool transparent) const;
  void DrawSkinnedShadows() const;
  void SetLitUniforms(const Lit& lit, const Mat4& viewProj, const Vec3& eye, const Color& fog,
                      float farClip) const;

  MeshCache* meshes_ = nullptr;
  Lit lit_;
  Lit litSkinned_;
  Lit litShadowed_;
  Lit litSkinnedShadowed_;
  Lit litSoftShadowed_;
  Lit litSkinnedSoftShadowed_;
  Shadow shadow_;
  Shadow shadowSkinned_;
  InstanceList instances_;
  std::vector<SkinnedDraw> skinned_;
  std::vector<Mat4> bones_;
  std::vector<Mat4> boneScratch_;
  WorldBatch batch_;
  RenderTarget shadowMap_;
  std::unique_ptr<ParticleSimulator> particles_;
  Mat4 lightViewProj_{1.0f};
  Vec3 lightDir_ = glm::normalize(Vec3(-0.35f, -1.0f, 0.45f));
  Vec3 eye_{0.0f};
  WorldDrawStats stats_;
  bool warnedBones_ = false;
  // The camera's view volume as six planes (xyz normal pointing in, w distance), for culling.
  Vec4 frustum_[6]{};
  [[nodiscard]] bool Visible(const Mat4& model, const GpuMesh& mesh) const;
  std::size_t culled_ = 0;
};

}  // namespace dd::frontend
