/*
 * Collects the interface's quads in CPU memory and sends them to OpenGL in Flush, in the order
 * they were added. Init must succeed once with a GL context current; then each batch runs Begin,
 * optionally SetView, the adding calls and Flush. The view is applied as a shape is added, so
 * changing it leaves earlier shapes alone. Large opaque rectangles are kept apart as scissored
 * clears, tagged with their place among the quads, so overlaps still paint correctly. Text and
 * Fits both read the line offsets and widest line that Layout leaves in the batch.
 */
#include "frontend/gl/UiBatch.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "frontend/gl/ShaderSources.h"

namespace dd::frontend {

namespace {
// The added half rounds to the nearest step instead of down: 0.5 gives 127.5 + 0.5 = 128. Clamping
// first keeps overbright colours from wrapping round in the byte.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
// A software rasteriser runs the interface's whole shader (text, rounded box and radial fill
// alike) on every pixel of a quad, where a fill costs a store; below this size the break in the
// draw costs more than it saves.
constexpr float kFillMinPixels = 64.0f * 64.0f;
}  // namespace

// Needs the GL context still current. The names stay 0 until Init has built the shader, so a batch
// that never got that far deletes nothing.
UiBatch::~UiBatch() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
}

// Keeps a pointer to the font, which must outlive the batch. The attribute numbers, sizes and
// offsets here must match both Vertex and the interface shader's inputs.
bool UiBatch::Init(const FontAtlas& font) {
  font_ = &font;
  if (!shader_.Build(kInterfaceShader.name, kInterfaceShader.body)) return false;
  uScreen_ = shader_.Uniform("uScreen");
  uAtlas_ = shader_.Uniform("uAtlas");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  // Normalised, so the shader reads the bytes 0 to 255 as 0.0 to 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, rgba)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, shape)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, params)));
  glEnableVertexAttribArray(5);
  glVertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, radial)));
  // The vertex array remembers this binding, so it is made while vao_ is bound; Flush then needs
  // only vao_ to find the indices.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBindVertexArray(0);
  vertices_.reserve(4 * 4096);
  fills_.reserve(16);
  EnsureIndices(4096);
  return true;
}

// Every quad uses the same pattern, so the indices depend only on the quad count and are rebuilt
// only on growth. Quad 1 gets 4, 5, 6 and 4, 6, 7. Growth at least doubles: asking for 4097 after
// 4096 makes room for 8192. Leaves no vertex array bound.
void UiBatch::EnsureIndices(std::size_t quads) {
  if (quads <= indexQuads_) return;
  indexQuads_ = std::max(quads, indexQuads_ * 2);
  std::vector<std::uint32_t> idx(indexQuads_ * 6);
  for (std::size_t q = 0; q < indexQuads_; ++q) {
    const auto b = static_cast<std::uint32_t>(q * 4);
    const std::uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
    std::copy(quad, quad + 6, idx.begin() + static_cast<std::ptrdiff_t>(q * 6));
  }
  glBindVertexArray(vao_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)),
               idx.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
}

// Also resets the view and the counters, so SetView has to come after it. Clearing the vectors
// keeps their capacity for the next batch.
void UiBatch::Begin(int screenW, int screenH) {
  screenW_ = std::max(screenW, 1);
  screenH_ = std::max(screenH, 1);
  vertices_.clear();
  fills_.clear();
  drawCalls_ = 0;
  quadsSent_ = 0;
  SetView(1.0f, Vec2(0.0f));
}

// A scale of zero or less becomes 1, because Text later divides by it.
void UiBatch::SetView(float scale, Vec2 offset) {
  viewScale_ = scale > 0.0f ? scale : 1.0f;
  viewOffset_ = offset;
}

// With scale 2 and offset (10, 20), the rectangle at (5, 5) sized 30 x 10 becomes (20, 30) sized
// 60 x 20.
UiRect UiBatch::ToView(const UiRect& r) const {
  return {r.x * viewScale_ + viewOffset_.x, r.y * viewScale_ + viewOffset_.y, r.w * viewScale_, r.h * viewScale_};
}

// Adds one corner. Callers must push exactly four per quad, going round its outline: quad counts
// are the vertex count over 4, and the indices join corners 0-1-2 and 0-2-3.
void UiBatch::Push(Vec2 p, Vec2 uv, const std::uint8_t (&rgba)[4], Vec2 local, Vec2 half,
                   const float (&params)[4], Vec2 radial) {
  Vertex v{};
  v.x = p.x;
  v.y = p.y;
  v.u = uv.x;
  v.v = uv.y;
  std::copy(rgba, rgba + 4, v.rgba);
  v.shape[0] = local.x;
  v.shape[1] = local.y;
  v.shape[2] = half.x;
  v.shape[3] = half.y;
  std::copy(params, params + 4, v.params);
  v.radial[0] = radial.x;
  v.radial[1] = radial.y;
  vertices_.push_back(v);
}

void UiBatch::Box(const UiRect& r, Color c, float radius) {
  if (r.w <= 0 || r.h <= 0) return;
  Shape(UiQuad::FromRect(r), c, radius);
}

// Local coordinates are measured from the centre of the whole box even when only a part is drawn,
// so a linear fill is cut straight while the box's own corners stay rounded. A box 200 wide filled
// to 0.25 has local x from -100 to -50.
void UiBatch::Shape(const UiQuad& quad, Color c, float radius, Vec2 partMin, Vec2 partMax,
                    const UiRadial* radial) {
  if (c.a <= 0.0f) return;
  // The edges are directions, so they are scaled but not moved by the offset.
  const UiQuad q{quad.origin * viewScale_ + viewOffset_, quad.ex * viewScale_, quad.ey * viewScale_};
  radius *= viewScale_;
  const float w = glm::length(q.ex), h = glm::length(q.ey);
  partMin = glm::clamp(partMin, Vec2(0.0f), Vec2(1.0f));
  partMax = glm::clamp(partMax, Vec2(0.0f), Vec2(1.0f));
  if (w <= 0.0f || h <= 0.0f || partMax.x <= partMin.x || partMax.y <= partMin.y) return;
  const Vec2 half(w * 0.5f, h * 0.5f);
  const std::uint8_t rgba[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
  // The first value picks the shader's mode: 0 for a box, 1 for glyphs, 2 for a radial fill. The
  // radius is held to half the shorter side, so 30 on a 100 x 20 box becomes 10.
  float params[4] = {0.0f, std::min(radius, std::min(half.x, half.y)), 0.0f, 0.0f};
  if (radial) {
    params[0] = 2.0f;
    params[2] = radial->start;
    params[3] = radial->sweep;
  }
  // When Fill accepts the shape it has already recorded everything, edges included; when it
  // declines it has added nothing and the plain quad follows.
  if (!radial && Fill(q, rgba, params, w, h, partMin, partMax)) return;
  const Vec2 fr[4] = {{partMin.x, partMin.y}, {partMax.x, partMin.y}, {partMax.x, partMax.y}, {partMin.x, partMax.y}};
  for (const Vec2& f : fr) {
    const Vec2 p = q.origin + q.ex * f.x + q.ey * f.y;
    const Vec2 local((f.x - 0.5f) * w, (f.y - 0.5f) * h);
    // The radial centre is measured with y up, as the fill's angles are.
    const Vec2 rad = radial ? Vec2((f.x - radial->center.x) * w, (radial->center.y - f.y) * h) : Vec2(0.0f);
    Push(p, Vec2(0.0f), rgba, local, half, params, rad);
  }
}

// Looks among the font's symbols first and falls back to the ordinary glyph only for codepoints
// below 256. A fully transparent colour or a glyph without ink also answers false.
bool UiBatch::Symbol(std::uint32_t codepoint, const UiRect& rect, Color c) {
  const UiRect r = ToView(rect);
  const Glyph* g = font_->Symbol(codepoint);
  if (!g) g = codepoint < 256 ? &font_->Get(codepoint) : nullptr;
  if (!g || g->x1 <= g->x0 || c.a <= 0.0f) return false;
  // Fit the glyph's ink box (less the distance field's padding) into the rectangle.
  const float pad = 6.0f;
  const float gw = g->x1 - g->x0 - 2 * pad, gh = g->y1 - g->y0 - 2 * pad;
  if (gw <= 0 || gh <= 0) return false;
  // The smaller ratio keeps the proportions. A 44 x 32 glyph box has 32 x 20 of ink; in a 64 x 64
  // rectangle the scale is min(2, 3.2) = 2. The quad is then 88 wide and overhangs by 12 on each
  // side, which is just the scaled padding.
  const float scale = std::min(r.w / gw, r.h / gh);
  const float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
  const float x0 = cx - (g->x1 - g->x0) * 0.5f * scale, x1 = cx + (g->x1 - g->x0) * 0.5f * scale;
  const float y0 = cy - (g->y1 - g->y0) * 0.5f * scale, y1 = cy + (g->y1 - g->y0) * 0.5f * scale;
  const std::uint8_t rgba[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
  const float params[4] = {1.0f, 0.0f, 0.0f, 0.0f};
  Push({x0, y0}, {g->u0, g->v0}, rgba, {}, {}, params, {});
  Push({x1, y0}, {g->u1, g->v0}, rgba, {}, {}, params, {});
  Push({x1, y1}, {g->u1, g->v1}, rgba, {}, {}, params, {});
  Push({x0, y1}, {g->u0, g->v1}, rgba, {}, {}, params, {});
  return true;
}

// Draws one line from pen position x, with y down, so parts of a glyph above the baseline have
// negative y. Glyphs without ink, such as a space, push no quad but still move the pen.
void UiBatch::Glyphs(std::string_view line, float x, float baseline, float scale, const TextStyle& st) {
  std::uint32_t prev = 0;
  const Color c = st.color;
  const std::uint8_t rgba[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
  // Bold cuts the distance field nearer its outside edge.
  const float params[4] = {1.0f, st.bold ? 0.075f : 0.0f, 0.0f, 0.0f};
  const float shear = st.italic ? 0.2f : 0.0f;
  for (std::size_t i = 0; i < line.size();) {
    const std::uint32_t cp = NextCodepoint(line, i);
    if (prev) x += font_->Kerning(prev, cp) * scale;
    prev = cp;
    const Glyph& g = font_->Get(cp);
    if (g.x1 > g.x0) {
      const float x0 = x + g.x0 * scale, x1 = x + g.x1 * scale;
      const float y0 = baseline + g.y0 * scale, y1 = baseline + g.y1 * scale;
      // Slants about the baseline: a top 20 pixels above it moves 4 right, a bottom 5 below it
      // moves 1 left.
      const float s0 = -g.y0 * scale * shear, s1 = -g.y1 * scale * shear;
      Push({x0 + s0, y0}, {g.u0, g.v0}, rgba, {}, {}, params, {});
      Push({x1 + s0, y0}, {g.u1, g.v0}, rgba, {}, {}, params, {});
      Push({x1 + s1, y1}, {g.u1, g.v1}, rgba, {}, {}, params, {});
      Push({x0 + s1, y1}, {g.u0, g.v1}, rgba, {}, {}, params, {});
    }
    x += (g.advance + (st.bold ? 1.5f : 0.0f)) * scale;
  }
}

// Fills lineStarts_ with start and end offsets, two per line, replacing the previous layout. If
// five equal characters fit, "aa bb cc" is found too wide at its end and breaks at the last space,
// giving (0, 5) and (6, 8). A single word wider than the rectangle is not split.
std::size_t UiBatch::Layout(std::string_view s, float width, const TextStyle& st) {
  // Lines: explicit newlines, then a break before a word that would cross the right edge.
  lineStarts_.clear();
  widest_ = 0.0f;
  std::size_t start = 0;
  // Running while start equals the size gives empty text one empty line, and text ending in a
  // newline an empty last line.
  while (start <= s.size()) {
    std::size_t end = s.find('\n', start);
    if (end == std::string_view::npos) end = s.size();
    std::size_t lineStart = start;
    std::size_t lastSpace = std::string_view::npos;
    // Reaches i == end so that the last word is tested too. Without wrapping, or with no width,
    // the loop is skipped and only newlines break lines.
    for (std::size_t i = start; st.wrap && width > 0 && i <= end; ++i) {
      if (i < end && s[i] != ' ') continue;
      if (lastSpace != std::string_view::npos &&
          font_->Measure(s.substr(lineStart, i - lineStart), st.pixels) > width) {
        lineStarts_.push_back(static_cast<std::uint32_t>(lineStart));
        // The line ends at the space and the next starts after it, so that space is neither
        // measured nor drawn.
        lineStarts_.push_back(static_cast<std::uint32_t>(lastSpace));
        lineStart = lastSpace + 1;
      }
      if (i < end) lastSpace = i;
    }
    lineStarts_.push_back(static_cast<std::uint32_t>(lineStart));
    lineStarts_.push_back(static_cast<std::uint32_t>(end));
    start = end + 1;
  }
  const std::size_t lines = lineStarts_.size() / 2;
  for (std::size_t l = 0; l < lines; ++l)
    widest_ = std::max(widest_, font_->Measure(s.substr(lineStarts_[l * 2], lineStarts_[l * 2 + 1] - lineStarts_[l * 2]),
                                               st.pixels));
  return lines;
}

float UiBatch::LineHeight(const TextStyle& st) const {
  return font_->lineHeight() * st.pixels / FontAtlas::kBasePixels * st.lineSpacing;
}

// Repeats the scaling and layout that Text does, so both break lines alike. The half pixel absorbs
// rounding in the measured sizes.
bool UiBatch::Fits(std::string_view s, const UiRect& rect, const TextStyle& style) {
  // Measured at the size it will be drawn at, so a fit holds to the drawn pixel.
  const UiRect r = ToView(rect);
  TextStyle st = style;
  st.pixels *= viewScale_;
  const std::size_t lines = Layout(s, r.w, st);
  return static_cast<float>(lines) * LineHeight(st) <= r.h + 0.5f && widest_ <= r.w + 0.5f;
}

// Works in framebuffer pixels and divides the height by the view scale at the end, so callers get
// their own units back. Nothing is clipped: text 60 high centred in a rectangle 40 high starts 10
// above it.
float UiBatch::Text(std::string_view s, const UiRect& rect, const TextStyle& style) {
  if (s.empty() || style.pixels <= 0.0f || style.color.a <= 0.0f) return 0.0f;
  const UiRect r = ToView(rect);
  TextStyle st = style;
  st.pixels *= viewScale_;
  const float scale = st.pixels / FontAtlas::kBasePixels;
  const std::size_t lines = Layout(s, r.w, st);
  const float lineH = LineHeight(st);
  const float textH = static_cast<float>(lines) * lineH;
  float top = r.y;
  if (st.alignV == TextAlignV::Middle) top = r.y + (r.h - textH) * 0.5f;
  if (st.alignV == TextAlignV::Bottom) top = r.y + r.h - textH;
  // The line box is taller than the ink; centring the ink reads better in buttons.
  const float inkShift = (lineH - (font_->ascent() - font_->descent()) * scale) * 0.5f;
  for (std::size_t l = 0; l < lines; ++l) {
    const std::string_view line = s.substr(lineStarts_[l * 2], lineStarts_[l * 2 + 1] - lineStarts_[l * 2]);
    const float w = font_->Measure(line, st.pixels);
    float x = r.x;
    if (st.alignH == TextAlignH::Center) x = r.x + (r.w - w) * 0.5f;
    if (st.alignH == TextAlignH::Right) x = r.x + r.w - w;
    Glyphs(line, x, top + inkShift + static_cast<float>(l) * lineH + font_->ascent() * scale, scale, st);
  }
  return textH / viewScale_;
}

// A clear ignores blending and knows only upright pixel rectangles, hence the tests for full
// alpha, square corners and unrotated, unmirrored edges. From x0 = 10.4 to x1 = 110.7 the clear
// covers pixels 11 to 109, and strips cover 10.4 to 11 and 110 to 110.7.
bool UiBatch::Fill(const UiQuad& q, const std::uint8_t (&rgba)[4], const float (&params)[4], float w, float h,
                   Vec2 partMin, Vec2 partMax) {
  if (rgba[3] != 255 || params[1] > 0.0f || q.ex.y != 0.0f || q.ey.x != 0.0f || q.ex.x <= 0.0f || q.ey.y <= 0.0f)
    return false;
  const float x0 = q.origin.x + w * partMin.x, x1 = q.origin.x + w * partMax.x;
  const float y0 = q.origin.y + h * partMin.y, y1 = q.origin.y + h * partMax.y;
  if ((x1 - x0) * (y1 - y0) < kFillMinPixels) return false;
  // The shader gives a pixel all of the colour when its centre lies half a pixel or more inside
  // every edge: those are the whole pixels from ceil(x0) up to floor(x1).
  const float fx0 = std::ceil(x0), fx1 = std::floor(x1), fy0 = std::ceil(y0), fy1 = std::floor(y1);
  const float fw = static_cast<float>(screenW_), fh = static_cast<float>(screenH_);
  const float cx0 = std::clamp(fx0, 0.0f, fw), cx1 = std::clamp(fx1, 0.0f, fw);
  const float cy0 = std::clamp(fy0, 0.0f, fh), cy1 = std::clamp(fy1, 0.0f, fh);
  // The quads added so far mark where the clear belongs: after them and before later ones. A
  // rectangle wholly off screen records no clear.
  if (cx1 > cx0 && cy1 > cy0) {
    Filled f{vertices_.size() / 4, static_cast<int>(cx0), static_cast<int>(cy0), static_cast<int>(cx1 - cx0),
             static_cast<int>(cy1 - cy0), {rgba[0], rgba[1], rgba[2], rgba[3]}};
    fills_.push_back(f);
  }
  // The edge pixels keep the shader's coverage: strips of the same box along each edge.
  const Vec2 half(w * 0.5f, h * 0.5f);
  // Empty strips are dropped, so a rectangle on whole pixel edges adds no quads at all. Positions
  // are turned back into fractions of the full box, giving the same local coordinates Shape would.
  const auto strip = [&](float sx0, float sy0, float sx1, float sy1) {
    if (sx1 <= sx0 || sy1 <= sy0) return;
    const Vec2 fr[4] = {{(sx0 - q.origin.x) / w, (sy0 - q.origin.y) / h}, {(sx1 - q.origin.x) / w, (sy0 - q.origin.y) / h},
                        {(sx1 - q.origin.x) / w, (sy1 - q.origin.y) / h}, {(sx0 - q.origin.x) / w, (sy1 - q.origin.y) / h}};
    for (const Vec2& f : fr)
      Push(q.origin + q.ex * f.x + q.ey * f.y, Vec2(0.0f), rgba, Vec2((f.x - 0.5f) * w, (f.y - 0.5f) * h), half,
           params, Vec2(0.0f));
  };
  strip(x0, y0, x1, std::min(fy0, y1));  // top, corners included
  strip(x0, std::max(fy1, y0), x1, y1);  // bottom
  // The side strips stop at the top and bottom ones, so the corners are not blended twice.
  strip(x0, fy0, std::min(fx0, x1), fy1);  // left
  strip(std::max(fx1, x0), fy0, x1, fy1);  // right
  return true;
}

// Can run more than once per batch: the counters add up and the view stays, while quads and fills
// are emptied. Depth testing and culling are left off and blending on for whoever draws next.
void UiBatch::Flush() {
  if (vertices_.empty() && fills_.empty()) return;
  // Must come before vao_ is bound, since growing the indices ends by unbinding the vertex array.
  EnsureIndices(vertices_.size() / 4);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const std::size_t bytes = vertices_.size() * sizeof(Vertex);
  if (bytes > vboBytes_) {
    vboBytes_ = std::max(bytes, vboBytes_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_STREAM_DRAW);
  } else {
    // Orphaning lets the driver hand out fresh storage instead of waiting on the last frame.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
  shader_.Use();
  glUniform2f(uScreen_, static_cast<float>(screenW_), static_cast<float>(screenH_));
  glUniform1i(uAtlas_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, font_->texture());
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that the target's opacity is kept: 0.5 over 1 gives 0.5 + 0.5 =
  // 1, where the colour factors would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const std::size_t quads = vertices_.size() / 4;
  std::size_t from = 0;
  // Draws the pending quads up to the given one. An empty range costs no call, so neighbouring
  // fills clear one after another. The offset is in bytes: starting at quad 10 means 10 * 6 * 4 =
  // 240.
  const auto draw = [&](std::size_t to) {
    if (to <= from) return;
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((to - from) * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(from * 6 * sizeof(std::uint32_t)));
    ++drawCalls_;
    from = to;
  };
  for (const Filled& f : fills_) {
    draw(f.quad);
    glEnable(GL_SCISSOR_TEST);
    // Scissor boxes count y from the bottom: on a screen 960 high, y = 100 with height 200 becomes
    // 660.
    glScissor(f.x, screenH_ - f.y - f.h, f.w, f.h);
    glClearColor(f.rgba[0] / 255.0f, f.rgba[1] / 255.0f, f.rgba[2] / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  }
  // The quads after the last fill, or the whole batch when there was none.
  draw(quads);
  glBindVertexArray(0);
  quadsSent_ += quads;
  vertices_.clear();
  fills_.clear();
}

}  // namespace dd::frontend
