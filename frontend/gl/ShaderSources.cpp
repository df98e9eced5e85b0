/*
 * Holds the GLSL for the lit world, its shadow map, coloured world batches, the interface and the
 * final image copy. Each text carries both stages, split by DD_VERTEX and DD_FRAGMENT, and has no
 * #version line, since ComposeShader supplies that and the stage define. The attribute locations
 * are a contract with the vertex arrays, so a number changed here must change there too. In a
 * frame, the shadow shader's depth has to be drawn before the lit shader samples it.
 */
#include "frontend/gl/ShaderSources.h"

namespace dd::frontend {

// Draws instanced meshes: locations 0 and 1 come from the mesh, 3 to 8 from the instance buffer. A
// scale of 2 along x gives s2.x = 4, so the normal's x becomes 2 / 4 = 1/2, as the inverse
// transpose would have it. uLightDir points the way the light travels, hence the minus signs.
// Shadow dims only the direct light, and points outside uShadowRect or past the map's depth count
// as lit. The bias grows as the surface turns from the light, to stop it shadowing itself. Fog is
// squared: with uFog (50, 150), a distance of 100 mixes in 0.25.
const ShaderSource kLitShader{"lit", R"GLSL(
#ifdef DD_VERTEX
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vNormal;
out vec3 vWorld;
// Constant over a renderer: not interpolated (a software rasteriser pays per pixel for each).
flat out vec4 vColor;
flat out vec3 vEmission;
out vec4 vLightPos;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPos, 1.0);
  // Non-uniform scale (bulky or slim body parts) bends normals: for rotation times scale the
  // inverse transpose is the same matrix with each column divided by its squared length.
  mat3 m = mat3(model);
  vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  vNormal = normalize(m * (aNormal / max(s2, vec3(1e-8))));
  vWorld = world.xyz;
  vColor = iColor;
  vEmission = iEmission.rgb;
  vLightPos = uLightViewProj * world;
  gl_Position = uViewProj * world;
}
#endif
#ifdef DD_FRAGMENT
in vec3 vNormal;
in vec3 vWorld;
flat in vec4 vColor;
flat in vec3 vEmission;
in vec4 vLightPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform highp sampler2DShadow uShadowMap;
uniform vec4 uShadowRect;  // the part of the map drawn this frame (uv of its corners)
layout(location = 0) out vec4 fragColor;

float Shadow(vec3 n) {
#ifndef DD_SHADOWS
  return 1.0;
#else
  vec3 p = vLightPos.xyz * 0.5 + 0.5;  // the sun's projection is orthographic: w is 1
  if (any(lessThan(p.xy, uShadowRect.xy)) || any(greaterThan(p.xy, uShadowRect.zw)) || p.z >= 1.0) return 1.0;
  float bias = max(0.0025 * (1.0 - dot(n, -uLightDir)), 0.0008);
  // One tap compares the four nearest texels and blends the answers (the map's linear filter):
  // a soft edge for less than half the reads of a 3x3 comparison, which a software rasteriser
  // pays for on every pixel of the ground.
  return texture(uShadowMap, vec3(p.xy, p.z - bias));
#endif
}

void main() {
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, -uLightDir), 0.0) * Shadow(n);
  vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
  vec3 toEye = uCameraPos - vWorld;
  float dist = length(toEye);
  // A soft rim keeps toy-like shapes readable against a bright sky.
  float facing = 1.0 - max(dot(n, toEye) / max(dist, 1e-4), 0.0);
  float rim = facing * facing * facing * 0.18;
  vec3 c = vColor.rgb * (ambient + uLightColor * diffuse) + rim + vEmission;
  float fog = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  fragColor = vec4(mix(c, uFogColor, fog * fog), vColor.a);
}
#endif
)GLSL"};

// Writes the depths the lit shader compares against, so its position must come from the same model
// and uLightViewProj product as vLightPos there; a difference would show as false shadows. The
// matrix sits at the lit shader's locations 3 to 6, which lets the same vertex arrays serve both.
const ShaderSource kShadowShader{"shadow", R"GLSL(
#ifdef DD_VERTEX
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uLightViewProj;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  gl_Position = uLightViewProj * (model * vec4(aPos, 1.0));
}
#endif
#ifdef DD_FRAGMENT
// Depth only: without a colour output the rasteriser writes depth and runs nothing per pixel.
void main() {}
#endif
)GLSL"};

// Positions are already in world space. A round particle is solid out to 0.6 of its radius and
// fades to nothing at 1, so at 0.8 the mask is 0.5. Only uv.x is tested, so a plain quad needs x
// of 2 or more at all its corners. The discard keeps nearly invisible pixels from touching the
// depth buffer.
const ShaderSource kWorldBatchShader{"world_batch", R"GLSL(
#ifdef DD_VERTEX
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
#endif
#ifdef DD_FRAGMENT
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
  // uv in -1..1 marks a round particle; uv beyond 2 marks a plain quad or line.
  float mask = 1.0;
  if (vUv.x < 2.0) {
    float d = length(vUv);
    mask = 1.0 - smoothstep(0.6, 1.0, d);
  }
  fragColor = vec4(vColor.rgb, vColor.a * mask);
  if (fragColor.a < 0.004) discard;
}
#endif
)GLSL"};

// Positions are pixels from the top left, y down: (0, 0) maps to clip (-1, 1). The vertices of one
// shape must share aParams, because vArc is flat and the mode is read per pixel. Boxes use the
// signed distance to a rounded rectangle, so alpha is 0.5 on the edge and 0.25 a quarter pixel
// outside. Text treats the atlas as a distance field: y = 0.1 moves the edge from 0.5 to 0.4 and
// thickens the glyph. A negative sweep is turned round first: start pi/2 with sweep -pi/2 becomes
// 0 to pi/2, where both cross products are positive only in the upper right quarter. A full turn
// skips that test.
const ShaderSource kInterfaceShader{"interface", R"GLSL(
#ifdef DD_VERTEX
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec4 aParams;
layout(location = 5) in vec2 aRadial;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out vec4 vParams;
out vec2 vRadial;
// A radial fill's first and last edge directions (y up), the shown part counter-clockwise from
// the first to the last, and whether it is more than half a turn: the pixel then needs two
// cross products, not an arc tangent.
flat out vec4 vArc;
flat out float vArcWide;
void main() {
  vUv = aUv;
  vColor = aColor;
  vShape = aShape;
  vParams = aParams;
  vRadial = aRadial;
  float from = aParams.w >= 0.0 ? aParams.z : aParams.z + aParams.w;
  float to = from + abs(aParams.w);
  vArc = vec4(cos(from), sin(from), cos(to), sin(to));
  vArcWide = abs(aParams.w) > 3.14159265 ? 1.0 : 0.0;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
#endif
#ifdef DD_FRAGMENT
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in vec4 vParams;
in vec2 vRadial;
flat in vec4 vArc;
flat in float vArcWide;
uniform sampler2D uAtlas;
layout(location = 0) out vec4 fragColor;
// vShape: position inside the box relative to its centre (xy) and its half size (zw), pixels.
// vParams.x: mode (0 box, 1 text or symbol, 2 radially filled box).
//   box: y = corner radius.  text: y = how much bolder than the glyph's edge.
//   radial: z = start angle, w = signed sweep (radians, y up); vRadial = point about the centre.
const float kTau = 6.2831853;
void main() {
  float mode = vParams.x;
  float alpha;
  if (mode > 0.5 && mode < 1.5) {
    float d = texture(uAtlas, vUv).r;
    float w = max(fwidth(d), 0.02);
    float edge = 0.5 - vParams.y;
    alpha = smoothstep(edge - w, edge + w, d);
  } else {
    vec2 q = abs(vShape.xy) - vShape.zw + vParams.y;
    float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vParams.y;
    alpha = clamp(0.5 - dist, 0.0, 1.0);
    if (mode > 1.5 && abs(vParams.w) < kTau) {
      float afterFirst = vArc.x * vRadial.y - vArc.y * vRadial.x;  // >= 0: past the first edge
      float beforeLast = vRadial.x * vArc.w - vRadial.y * vArc.z;  // >= 0: short of the last
      bool inside = vArcWide > 0.5 ? (afterFirst >= 0.0 || beforeLast >= 0.0)
                                   : (afterFirst >= 0.0 && beforeLast >= 0.0);
      if (!inside) alpha = 0.0;
    }
  }
  fragColor = vec4(vColor.rgb, vColor.a * alpha);
  if (fragColor.a < 0.002) discard;
}
#endif
)GLSL"};

// Needs no vertex buffer: vertex ids 0 to 3 give the corners (0,0), (1,0), (0,1) and (1,1), so it
// is drawn as a four-vertex triangle strip. A core profile still wants a vertex array bound.
const ShaderSource kBlitShader{"blit", R"GLSL(
#ifdef DD_VERTEX
out vec2 vUv;
void main() {
  vec2 p = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
#endif
#ifdef DD_FRAGMENT
in vec2 vUv;
uniform sampler2D uImage;
layout(location = 0) out vec4 fragColor;
// The world's alpha is 1 everywhere (its clears are opaque and its blending keeps them so).
void main() { fragColor = texture(uImage, vUv); }
#endif
)GLSL"};

// Passed to Build as `defines`, this makes the lit shader's Shadow read the map instead of
// returning 1; the trailing newline is required by ComposeShader.
const char* const kShadowedDefines = "#define DD_SHADOWS 1\n";

// A new shader has to be added here and the size raised in both places; a size larger than the
// list would leave null pointers at the end.
const std::array<const ShaderSource*, 5>& AllShaderSources() {
  static const std::array<const ShaderSource*, 5> all = {&kLitShader, &kShadowShader,
                                                         &kWorldBatchShader, &kInterfaceShader,
                                                         &kBlitShader};
  return all;
}

}  // namespace dd::frontend
