/*
 * Bakes a TrueType font into one single-channel texture of signed distances, then answers glyph,
 * symbol and width queries from the tables that bake left behind. Load fills the Latin-1 table,
 * the symbol list and the vertical metrics before it uploads the pixels, so it has to run before
 * the lookups mean anything. Lengths are stored in pixels at kBasePixels, and Measure scales its
 * result to the size asked for. Load needs a current GL context, as does the destructor once a
 * texture exists.
 */
#include "frontend/gl/FontAtlas.h"

#include <epoxy/gl.h>
#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace dd::frontend {

namespace {
constexpr int kAtlasW = 1024;
constexpr int kAtlasH = 1024;
constexpr int kPadding = 6;
constexpr unsigned char kOnEdge = 128;
// The field falls by 128 / 6, about 21.3, per pixel, so from 128 on the outline it reaches 0 just
// where the 6 pixels of padding end. Change the padding and this slope follows.
constexpr float kDistScale = 128.0f / kPadding;
// Icon symbols of the sprite recipes: star, heart, check, cross, arrow, play, gear, hand, music,
// notes, restart, home, crown, box, ring, hot springs (fire), drop, lock-like key, gift-like flower.
constexpr std::uint32_t kSymbolCodepoints[] = {
    0x2605, 0x2665, 0x2714, 0x2716, 0x279C, 0x25B6, 0x2699, 0x261B, 0x266A, 0x266B, 0x21BB,
    0x2302, 0x265B, 0x25A3, 0x25CB, 0x2668, 0x25CF, 0x2740, 0x2756, 0x26BF, 0x2261, 0x25A0};

// The blob must already be sizeof(stbtt_fontinfo) bytes long, which Load sees to before its first
// call.
stbtt_fontinfo& Info(std::vector<unsigned char>& blob) {
  return *reinterpret_cast<stbtt_fontinfo*>(blob.data());
}
const stbtt_fontinfo& Info(const std::vector<unsigned char>& blob) {
  return *reinterpret_cast<const stbtt_fontinfo*>(blob.data());
}
}  // namespace

// Needs i < s.size(). At least one byte is consumed whatever it holds, so a loop over the text
// always moves on.
std::uint32_t NextCodepoint(std::string_view s, std::size_t& i) {
  const auto c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for one, two or three
  // following bytes. For C3 A9 this gives 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
  std::uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks the sequence is not consumed; the next call reads it as a start of its
    // own.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

FontAtlas::~FontAtlas() {
  if (texture_) glDeleteTextures(1, &texture_);
}

bool FontAtlas::Load(const std::string& ttfPath) {
  std::ifstream in(ttfPath, std::ios::binary);
  if (!in) {
    LogError("front end: font file '{}' cannot be opened", ttfPath);
    return false;
  }
  // stb_truetype keeps a pointer into these bytes instead of copying them, so ttf_ has to stay
  // unchanged for as long as Kerning uses the font info.
  ttf_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  fontInfo_.assign(sizeof(stbtt_fontinfo), 0);
  stbtt_fontinfo& info = Info(fontInfo_);
  if (!stbtt_InitFont(&info, ttf_.data(), stbtt_GetFontOffsetForIndex(ttf_.data(), 0))) {
    LogError("front end: font file '{}' is not a TrueType font", ttfPath);
    return false;
  }
  scale_ = stbtt_ScaleForPixelHeight(&info, kBasePixels);
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  ascent_ = static_cast<float>(asc) * scale_;
  // Descent is negative below the baseline, which is why lineHeight subtracts it.
  descent_ = static_cast<float>(desc) * scale_;
  lineGap_ = static_cast<float>(gap) * scale_;

  std::vector<unsigned char> pixels(static_cast<std::size_t>(kAtlasW) * kAtlasH, 0);
  // Glyphs are packed in rows from the top left, with a one-pixel gap so that linear filtering
  // does not blend neighbours.
  int penX = 1, penY = 1, rowH = 0;
  std::vector<std::uint32_t> codepoints;
  for (std::uint32_t cp = 32; cp < 256; ++cp)
    if (cp < 127 || cp >= 160) codepoints.push_back(cp);
  // Symbols go last, so a full atlas loses icons before letters.
  for (std::uint32_t cp : kSymbolCodepoints) codepoints.push_back(cp);
  for (std::uint32_t cp : codepoints) {
    Glyph sym;
    // Latin-1 glyphs are written in place; a symbol is built in a local and joins symbols_ only
    // once its bitmap is packed.
    Glyph& g = cp < 256 ? glyphs_[cp] : sym;
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&info, static_cast<int>(cp), &adv, &lsb);
    g.advance = static_cast<float>(adv) * scale_;
    if (!stbtt_FindGlyphIndex(&info, static_cast<int>(cp))) continue;  // the font lacks it
    g.present = true;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf = stbtt_GetCodepointSDF(&info, scale_, static_cast<int>(cp), kPadding,
                                               kOnEdge, kDistScale, &w, &h, &xoff, &yoff);
    if (!sdf) continue;  // a blank glyph (space): advance only
    // With penX at 1000 a glyph 30 wide would need 1031 columns, so it opens a new row below the
    // tallest glyph of this one.
    if (penX + w + 1 > kAtlasW) {
      penX = 1;
      penY += rowH + 1;
      rowH = 0;
    }
    if (penY + h + 1 > kAtlasH) {
      stbtt_FreeSDF(sdf, nullptr);
      LogWarn("front end: font atlas full at code point {}", cp);
      break;
    }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        pixels[static_cast<std::size_t>(penY + y) * kAtlasW + static_cast<std::size_t>(penX + x)] =
            sdf[y * w + x];
    stbtt_FreeSDF(sdf, nullptr);
    g.u0 = static_cast<float>(penX) / kAtlasW;
    g.v0 = static_cast<float>(penY) / kAtlasH;
    g.u1 = static_cast<float>(penX + w) / kAtlasW;
    g.v1 = static_cast<float>(penY + h) / kAtlasH;
    g.x0 = static_cast<float>(xoff);
    // stb_truetype's offsets run downwards from the baseline, so the top of a letter has a
    // negative y0.
    g.y0 = static_cast<float>(yoff);
    g.x1 = static_cast<float>(xoff + w);
    g.y1 = static_cast<float>(yoff + h);
    penX += w + 1;
    rowH = std::max(rowH, h);
    if (cp >= 256) symbols_.emplace_back(cp, g);
  }
  // Symbol searches by halves and relies on this order.
  std::sort(symbols_.begin(), symbols_.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });

  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasW, kAtlasH, 0, GL_RED, GL_UNSIGNED_BYTE,
               pixels.data());
  // The texture has no mipmaps, and GL's default minifying filter would leave it incomplete.
  // Linear filtering also interpolates the distances between texels.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  ++uploads_;
  return true;
}

const Glyph& FontAtlas::Get(std::uint32_t cp) const {
  // A space is answered even when the font lacks it, so it never shows as a question mark.
  if (cp < glyphs_.size() && (glyphs_[cp].present || cp == ' ')) return glyphs_[cp];
  return glyphs_['?'];
}

const Glyph* FontAtlas::Symbol(std::uint32_t cp) const {
  auto it = std::lower_bound(symbols_.begin(), symbols_.end(), cp,
                             [](const auto& e, std::uint32_t v) { return e.first < v; });
  return it != symbols_.end() && it->first == cp && it->second.x1 > it->second.x0 ? &it->second : nullptr;
}

float FontAtlas::Kerning(std::uint32_t a, std::uint32_t b) const {
  if (fontInfo_.empty()) return 0.0f;
  return static_cast<float>(stbtt_GetCodepointKernAdvance(&Info(fontInfo_), static_cast<int>(a),
                                                          static_cast<int>(b))) *
         scale_;
}

// Sums advances and kerning at the base size and scales once at the end: 96 base pixels at size 24
// give 96 * 24 / 48 = 48. It stops at the first newline.
float FontAtlas::Measure(std::string_view s, float pixels) const {
  float w = 0;
  std::uint32_t prev = 0;
  for (std::size_t i = 0; i < s.size();) {
    const std::uint32_t cp = NextCodepoint(s, i);
    if (cp == '\n') break;
    if (prev) w += Kerning(prev, cp);
    w += Get(cp).advance;
    prev = cp;
  }
  return w * pixels / kBasePixels;
}

}  // namespace dd::frontend
