#pragma once
// The interface drawn in one draw call: every panel, image, button, text and overlay becomes
// quads in one vertex buffer; boxes are rounded and radial fills cut in the shader, and text
// samples the font atlas, so nothing changes texture or shader inside the interface pass.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "frontend/gl/FontAtlas.h"
#include "frontend/gl/ShaderProgram.h"

namespace dd::frontend {

struct UiRect {
  float x = 0, y = 0, w = 0, h = 0;  // screen pixels, y down
};

// A parallelogram on screen: its top-left corner and the vectors along its top edge (to the
// top-right corner) and its left edge (to the bottom-left corner), screen pixels, y down. Lets
// rotated and scaled interface elements keep their rounded corners and fills.
struct UiQuad {
  Vec2 origin{0.0f};
  Vec2 ex{0.0f};
  Vec2 ey{0.0f};
  static UiQuad FromRect(const UiRect& r) { return {{r.x, r.y}, {r.w, 0}, {0, r.h}}; }
};

// A radial fill: the start angle (radians, counter-clockwise from +x with y up), the signed sweep
// (negative = clockwise) and the centre it turns about in fractions of the quad from its
// top-left corner.
struct UiRadial {
  float start = 0.0f;
  float sweep = 6.2831853f;
  Vec2 center{0.5f, 0.5f};
};

enum class TextAlignH { Left, Center, Right };
enum class TextAlignV { Top, Middle, Bottom };

struct TextStyle {
  float pixels = 24.0f;
  bool bold = false;    // a thicker cut of the same distance field
  bool italic = false;  // sheared glyph quads
  Color color{1, 1, 1, 1};
  TextAlignH alignH = TextAlignH::Left;
  TextAlignV alignV = TextAlignV::Top;
  bool wrap = true;
  float lineSpacing = 1.0f;
};

class UiBatch {
 public:
  UiBatch() = default;
  ~UiBatch();
  UiBatch(const UiBatch&) = delete;
  UiBatch& operator=(const UiBatch&) = delete;

  bool Init(const FontAtlas& font);
  // Starts a batch for a framebuffer of screenW x screenH pixels, with no view scaling.
  void Begin(int screenW, int screenH);
  // What is added from now on is given in another screen's pixels: scaled by `scale`, then
  // moved by `offset` (the device's screen shown in a larger window). Text is laid out at the
  // scaled size, so it stays as sharp as the window allows.
  void SetView(float scale, Vec2 offset);

  void Box(const UiRect& r, Color c, float radius = 0.0f);
  // The general shape: a (rounded) parallelogram, optionally only the part [u0,u1] x [v0,v1]
  // of it (fractions from its top-left corner: linear fills) or only a radial sweep of it.
  void Shape(const UiQuad& q, Color c, float radius, Vec2 partMin = Vec2(0.0f),
             Vec2 partMax = Vec2(1.0f), const UiRadial* radial = nullptr);
  // A font symbol (icon) fitted into the quad's bounding box; false when the font lacks it.
  bool Symbol(std::uint32_t codepoint, const UiRect& r, Color c);
  // Text laid out inside `r` by the style's alignment and wrapping. Answers the height used.
  float Text(std::string_view utf8, const UiRect& r, const TextStyle& style);
  // Whether the text, laid out at the style's size, fits inside `r` (best-fit sizing).
  bool Fits(std::string_view utf8, const UiRect& r, const TextStyle& style);
  [[nodiscard]] float LineHeight(const TextStyle& style) const;

  // Sends what was added since Begin: one vertex buffer, drawn in one call, broken only where a
  // large opaque rectangle was filled in between (see Shape).
  void Flush();

  [[nodiscard]] std::size_t quadCount() const { return vertices_.size() / 4; }
  [[nodiscard]] int drawCalls() const { return drawCalls_; }
  // Quads sent since Begin.
  [[nodiscard]] std::size_t lastQuadCount() const { return quadsSent_; }
  [[nodiscard]] const FontAtlas& font() const { return *font_; }

 private:
  struct Vertex {
    float x, y, u, v;
    std::uint8_t rgba[4];
    float shape[4];
    float params[4];
    float radial[2];
  };
  void Push(Vec2 p, Vec2 uv, const std::uint8_t (&rgba)[4], Vec2 local, Vec2 half, const float (&params)[4],
            Vec2 radial);
  void Glyphs(std::string_view line, float x, float baseline, float scale, const TextStyle& st);
  // A large opaque upright rectangle with square corners becomes a fill of its whole pixels
  // (a scissored clear) and quads for its partly covered edge pixels; false when it is not one.
  bool Fill(const UiQuad& q, const std::uint8_t (&rgba)[4], const float (&params)[4], float w, float h,
            Vec2 partMin, Vec2 partMax);
  [[nodiscard]] UiRect ToView(const UiRect& r) const;
  void EnsureIndices(std::size_t quads);
  // Breaks text into lines (pairs of offsets in lineStarts_); answers the line count.
  std::size_t Layout(std::string_view s, float width, const TextStyle& st);
  float widest_ = 0.0f;

  const FontAtlas* font_ = nullptr;
  ShaderProgram shader_;
  int uScreen_ = -1, uAtlas_ = -1;
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  std::size_t indexQuads_ = 0;
  std::size_t vboBytes_ = 0;
  std::vector<Vertex> vertices_;
  // Filled rectangles (framebuffer pixels, y down) and the quad count before each, in order.
  struct Filled {
    std::size_t quad;
    int x, y, w, h;
    std::uint8_t rgba[4];
  };
  std::vector<Filled> fills_;
  std::vector<std::uint32_t> lineStarts_;
  int screenW_ = 1, screenH_ = 1;
  float viewScale_ = 1.0f;
  Vec2 viewOffset_{0.0f};
  int drawCalls_ = 0;
  std::size_t quadsSent_ = 0;
};

}  // namespace dd::frontend
