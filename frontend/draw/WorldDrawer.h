#pragma once
// The 3D world from the engine's render model, camera by camera in depth order (the camera
// set-ups have already placed and blended them): mesh renderers instanced by mesh and material
// under one sun with an optional shadow map, skinned renderers posed by their bones, then sprites,
// particles and line renderers in one blended batch.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "frontend/FrameRenderer.h"
#include "frontend/draw/InstanceList.h"
#include "frontend/draw/SkinnedStream.h"
#include "frontend/draw/WorldBatch.h"
#include "frontend/gl/MeshCache.h"
#include "frontend/gl/RenderTarget.h"
#include "frontend/gl/ShaderProgram.h"

namespace dd {
class World;
class Camera;
class RenderWorld;
class Renderer;
class SceneObject;
}  // namespace dd

namespace dd::frontend {

class ParticleSimulator;

struct WorldDrawStats {
  std::size_t instances = 0;
  std::size_t meshGroups = 0;
  std::size_t skinned = 0;
  std::size_t culled = 0;
  std::size_t batchVertices = 0;
  std::size_t triangles = 0;  // of meshes, in the cameras' passes (shadow passes not counted)
  int cameras = 0;
  int drawCalls = 0;
};

class WorldDrawer {
 public:
  // Half the side of the sun's square view, metres: the shadow map covers 2 x this.
  static constexpr float kShadowExtent = 16.0f;
  // A part is drawn at its coarsest level of detail whose surface strays less than this many
  // pixels from the full mesh's where it is shown: the runner seen from the chase camera, the
  // rival far down the track, the reference doll in the corner. Nearer, the full mesh.
  static constexpr float kLevelStrayPixels = 0.75f;

  WorldDrawer();
  ~WorldDrawer();
  WorldDrawer(const WorldDrawer&) = delete;
  WorldDrawer& operator=(const WorldDrawer&) = delete;

  bool Init(MeshCache& meshes);
  void Simulate(World& world, float dt);
  // Draws into the rectangle (x, y, w, h) of `framebuffer`: GL pixels from its bottom-left
  // corner, the device's screen (cameras' rects are fractions of it).
  void Draw(World& world, const FrameSettings& s, unsigned framebuffer, int x, int y, int w, int h);
  // The models that live inside the interface (a doll shown in a popup), drawn over the
  // interface drawn so far, into the rectangle (x, y, w, h) of the bound framebuffer where the
  // device's screen of screenW x screenH pixels is shown. An overlay canvas's units are the
  // screen's pixels, y up; they are looked at from the front (-z), lit by the same sun.
  void DrawInterfaceModels(World& world, const FrameSettings& s, int x, int y, int w, int h, int screenW,
                           int screenH);
  // Whether the last world pass met such models (cheap to ask before breaking the interface's
  // batch for them).
  [[nodiscard]] bool hasInterfaceModels() const { return interfaceModels_ > 0; }
  [[nodiscard]] const WorldDrawStats& stats() const { return stats_; }

 private:
  struct SkinnedDraw {
    const GpuMesh* mesh;
    std::uint32_t firstVertex;  // in the frame's skinned stream
    Vec4 color;
    Vec4 emission;
    bool transparent;
    bool mirrored;
    Vec3 boundsMin, boundsMax;  // of the posed vertices, world space
    int level;                  // of detail, in the camera's passes
  };
  struct Lit {
    ShaderProgram program;
    int viewProj = -1, lightViewProj = -1, lightDir = -1, lightColor = -1, sky = -1, ground = -1,
        cameraPos = -1, fogColor = -1, fog = -1, shadowMap = -1,
        shadowRect = -1;
    bool Build(const char* defines);
  };
  struct Shadow {
    ShaderProgram program;
    int lightViewProj = -1;
    bool Build(const char* defines);
  };

  void Gather(const RenderWorld& rw, const Camera& cam, const FrameSettings& s);
  void GatherInterface(const RenderWorld& rw, const FrameSettings& s);
  [[nodiscard]] static bool InInterface(const SceneObject& o);
  void AddRenderer(Renderer& r, const FrameSettings& s);
  void DrawCamera(const RenderWorld& rw, const Camera& cam, const FrameSettings& s, unsigned fb,
                  int x, int y, int w, int h, bool first);
  // A camera's shadow maps: the one drawn last frame is read while this frame's is filled.
  struct ShadowPair {
    struct Map {
      RenderTarget target;
      Mat4 lightViewProj{1.0f};
      Vec4 rect{0.0f};                // the part of the map drawn: uv of its corners
      std::uint64_t frame = 0;         // of the world, when it was drawn
      bool cast = false;               // whether anything cast into it
      Ref<const Camera> camera;        // for which it was drawn (not another made where it was)
    };
    Map maps[2];
    int last = 0;  // the map drawn most recently
  };
  // Draws this frame's shadow map of `cam` and says which map its pass reads (nullptr: nothing
  // casts into the sun's box, the camera then draws without shadows).
  const ShadowPair::Map* DrawShadows(const FrameSettings& s, const Camera& cam, int pair,
                                     const Vec3& eye, const Vec3& forward);
  // False when nothing casts into the sun's box.
  bool DrawShadowMap(const FrameSettings& s, ShadowPair::Map& map, const Vec3& eye, const Vec3& forward);
  // The posed skinned renderers (opaque or transparent; for shadows, the opaque ones) with the
  // program in use.
  void DrawSkinned(bool transparent, bool shadowPass = false) const;
  // The gathered lists with the lit program in use and depth testing on: opaque instances and
  // skinned draws, then the transparent ones blended without writing depth.
  void DrawLists() const;
  // The level of detail of `mesh` to draw about `centre` in the pass, the mesh scaled by
  // `scale` into the world.
  [[nodiscard]] int LevelSeen(const GpuMesh& mesh, const Vec3& centre, float scale) const;
  void SetLitUniforms(const Lit& lit, const Mat4& viewProj, const Vec3& eye, const Color& fog,
                      float farClip, const ShadowPair::Map* shadow) const;

  MeshCache* meshes_ = nullptr;
  Lit lit_;
  Lit litShadowed_;
  Shadow shadow_;
  InstanceList instances_;
  std::vector<SkinnedDraw> skinned_;
  SkinnedStream skinnedStream_;
  std::vector<Mat4> boneScratch_;
  WorldBatch batch_;
  // The first cameras that cast shadows in a frame keep their maps between frames.
  static constexpr int kShadowPairs = 2;
  ShadowPair shadowPairs_[kShadowPairs];
  ShadowPair::Map shadowNow_;  // for any camera after those, drawn and read in the same frame
  std::uint64_t frame_ = 0;  // the world's frames, simulated or drawn
  struct ScissorBox {
    int x = 0, y = 0, w = 0, h = 0;
    [[nodiscard]] bool Contains(const ScissorBox& o) const {
      return o.x >= x && o.y >= y && o.x + o.w <= x + w && o.y + o.h <= y + h;
    }
  };
  // A depth clear of a camera that drew nothing, done only if a later camera draws over it.
  bool depthOwed_ = false;
  ScissorBox owedBox_;
  void ClearOwedDepth();
  int shadowedCameras_ = 0;  // this frame's, so far
  std::unique_ptr<ParticleSimulator> particles_;
  Vec3 lightDir_ = glm::normalize(Vec3(-0.35f, -1.0f, 0.45f));
  Vec3 eye_{0.0f};
  WorldDrawStats stats_;
  // The camera's view volume as six planes (xyz normal pointing in, w distance), for culling.
  Vec4 frustum_[6]{};
  [[nodiscard]] bool Visible(const Mat4& model, const GpuMesh& mesh) const;
  std::size_t culled_ = 0;
  std::size_t interfaceModels_ = 0;
  // Smaller models are not drawn (the interface's pass: under two pixels across).
  float minRadius_ = 0.0f;
  // The pass's pixels per world unit at one unit from the eye (perspective) or anywhere
  // (orthographic), and where the eye is, for judging sizes on screen.
  float pixelsPerUnit_ = 0.0f;
  bool orthographic_ = false;
  Vec3 viewer_{0.0f};
};

}  // namespace dd::frontend
