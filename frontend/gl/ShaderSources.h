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
// The variant of the lit and shadow shaders for skinned renderers (bones from a uniform array).
inline constexpr int kMaxBones = 48;
extern const char* const kSkinnedDefines;
// The lit variants that sample the shadow map (a software renderer pays for the samples even
// when a uniform would skip them, so shadows are a variant, not a switch).
extern const char* const kShadowedDefines;
extern const char* const kSkinnedShadowedDefines;
// The same with four taps instead of one: softer shadow edges for four times the samples.
extern const char* const kSoftShadowedDefines;
extern const char* const kSkinnedSoftShadowedDefines;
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
