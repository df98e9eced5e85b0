#pragma once
// The front end's shader bodies, in the subset shared by GLSL 3.30 core and GLSL ES 3.00 (see
// ComposeShader). Each source holds both stages, split by DD_VERTEX / DD_FRAGMENT.
#include <array>
#include <string_view>

namespace dd::frontend {

struct ShaderSource {
  const char* name;
  std::string_view body;
};

// Lit meshes, drawn instanced: one instance per renderer, with its base colour and emission.
extern const ShaderSource kLitShader;
// The lit variant that samples the shadow map (a software renderer pays for the samples even
// when a uniform would skip them, so shadows are a variant, not a switch).
extern const char* const kShadowedDefines;
// Depth of the same instances from the sun, for the shadow map.
extern const ShaderSource kShadowShader;
// Camera-facing sprites, particles and line strips: coloured vertices with a soft round mask.
extern const ShaderSource kWorldBatchShader;
// The interface: coloured quads, rounded boxes, radial fills and distance-field text.
extern const ShaderSource kInterfaceShader;
// Copies the lower-resolution world image onto the window.
extern const ShaderSource kBlitShader;

[[nodiscard]] const std::array<const ShaderSource*, 5>& AllShaderSources();

}  // namespace dd::frontend
