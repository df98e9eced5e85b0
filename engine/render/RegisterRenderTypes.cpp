/*
 * Fills a type registry with the render components and installs the asset loaders in one call.
 */
#include "engine/render/RegisterRenderTypes.h"

#include "engine/render/Camera.h"
#include "engine/render/CameraSetup.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/TypeRegistry.h"

namespace dd {

void RegisterRenderTypes(TypeRegistry& registry) {
  registry.Register<Renderer>();
  registry.Register<MeshFilter>();
  registry.Register<MeshRenderer>();
  registry.Register<SkinnedMeshRenderer>();
  registry.Register<SpriteRenderer>();
  registry.Register<LineRenderer>();
  registry.Register<ParticleSystem>();
  registry.Register<Camera>();
  registry.Register<CameraSetup>();
  // The loaders are installed by a static call that does not involve `registry`, so calling this
  // function for a second registry installs them again.
  RenderAssets::RegisterLoaders();
}

}  // namespace dd
