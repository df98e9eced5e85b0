#pragma once
// The interface font: DejaVu Sans baked once into a distance-field atlas (one texture upload at
// start), so text stays sharp at every size the canvas scales it to.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dd::frontend {

struct Glyph {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas rectangle
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad relative to the pen on the baseline, base px
  float advance = 0;                     // base px
  bool present = false;
};

class FontAtlas {
 public:
  static constexpr float kBasePixels = 48.0f;  // glyphs are baked at this size

  FontAtlas() = default;
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // Bakes the printable Latin-1 range from the TrueType file and uploads the atlas; false
  // (logged with the path) when the file is missing or unreadable.
  bool Load(const std::string& ttfPath);

  // The glyph of a code point; unknown code points answer the glyph of '?'.
  [[nodiscard]] const Glyph& Get(std::uint32_t codepoint) const;
  // Symbols beyond Latin-1 baked for icons (stars, hearts, arrows); null when the font lacks it.
  [[nodiscard]] const Glyph* Symbol(std::uint32_t codepoint) const;
  [[nodiscard]] float Kerning(std::uint32_t a, std::uint32_t b) const;
  // Base-size metrics: ascent above and descent below the baseline, and the line gap.
  [[nodiscard]] float ascent() const { return ascent_; }
  [[nodiscard]] float descent() const { return descent_; }
  [[nodiscard]] float lineHeight() const { return ascent_ - descent_ + lineGap_; }
  // Width of a single line at `pixels`.
  [[nodiscard]] float Measure(std::string_view utf8, float pixels) const;
  [[nodiscard]] unsigned texture() const { return texture_; }
  [[nodiscard]] std::size_t uploads() const { return uploads_; }

 private:
  std::vector<unsigned char> ttf_;
  std::vector<unsigned char> fontInfo_;  // stbtt_fontinfo, kept opaque in this header
  std::array<Glyph, 256> glyphs_{};
  std::vector<std::pair<std::uint32_t, Glyph>> symbols_;  // sorted by code point
  float scale_ = 1.0f;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
  unsigned texture_ = 0;
  std::size_t uploads_ = 0;
};

// Decodes one UTF-8 code point at `i`, advancing it; malformed bytes answer U+FFFD.
std::uint32_t NextCodepoint(std::string_view s, std::size_t& i);

}  // namespace dd::frontend
