/*
 * Turns the frame's interface into batch calls, first for the UiSystem's draw list in the order it
 * was collected, then for the immediate-mode labels. Each item's corners become a y-down quad, and
 * the quad's size over the element's layout size gives the pixels per canvas unit that scale
 * corner radii and font sizes. Images end as one glyph or one shape, while texts are placed in the
 * upright box around their quad. Best-fit font sizes are searched once and kept between frames,
 * stamped with the frame counter so that stale ones can be dropped.
 */
#include "frontend/draw/InterfaceDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "engine/ui/Image.h"
#include "engine/ui/ImmediateLabels.h"
#include "engine/ui/Text.h"
#include "frontend/gl/UiBatch.h"

namespace dd::frontend {

namespace {

Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The icon glyphs of sprite recipes as symbols of the interface font.
std::uint32_t IconCodepoint(std::string_view glyph) {
  // Several names share a symbol, such as video with play, so the table cannot be read backwards
  // from code to name.
  struct Entry {
    std::string_view name;
    std::uint32_t cp;
  };
  static constexpr Entry kIcons[] = {
      {"star", 0x2605},  {"heart", 0x2665}, {"check", 0x2714},   {"cross", 0x2716},  {"arrow", 0x279C},
      {"play", 0x25B6},  {"gear", 0x2699},  {"video", 0x25B6},   {"hand", 0x261B},   {"music", 0x266A},
      {"sound", 0x266B}, {"vibrate", 0x2261}, {"close", 0x2716}, {"restart", 0x21BB}, {"home", 0x2302},
      {"gift", 0x2740},  {"cash", '$'},     {"ring", 0x25CB},    {"necklace", 0x2756}, {"crown", 0x265B},
      {"box", 0x25A3},   {"fire", 0x2668},  {"drop", 0x25CF},    {"lock", 0x25A0},   {"coin", '$'}};
  for (const Entry& e : kIcons)
    if (e.name == glyph) return e.cp;
  // Zero stands for "no symbol": DrawImage tests for it and draws a dot instead.
  return 0;
}

// The element's screen quad with y down, from the draw list's corners (y up).
UiQuad ToQuad(const UiSystem::DrawItem& item, float screenH) {
  // Corners run bottom-left, top-left, top-right. The fourth is implied by the two edge vectors,
  // so a rotated element keeps its shape. On a 1000 pixel high screen, y 900 becomes 100.
  const auto flip = [&](const Vec2& p) { return Vec2(p.x, screenH - p.y); };
  const Vec2 bl = flip(item.corners[0]), tl = flip(item.corners[1]), tr = flip(item.corners[2]);
  return {tl, tr - tl, bl - tl};
}

// The upright box around a possibly rotated quad, for glyphs and text, which take no rotation. A
// 100 pixel square turned by 45 degrees gives a box about 141 pixels wide.
UiRect Bounds(const UiQuad& q) {
  const Vec2 p[4] = {q.origin, q.origin + q.ex, q.origin + q.ex + q.ey, q.origin + q.ey};
  Vec2 lo = p[0], hi = p[0];
  for (const Vec2& v : p) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// A square of the quad's smaller side about its centre (preserved aspect, round things).
UiQuad Squared(const UiQuad& q, float aspect) {
  const float w = glm::length(q.ex), h = glm::length(q.ey);
  // A collapsed quad goes back unchanged, since the unit vectors below divide by both sides.
  if (w <= 0 || h <= 0) return q;
  float nw = w, nh = h;
  // Only the side that is too long shrinks. With aspect 2, a 300x100 quad has ratio 3, so its
  // width becomes 200 and its height stays 100, about the same centre.
  if (w / h > aspect) nw = h * aspect; else nh = w / aspect;
  const Vec2 ux = q.ex / w, uy = q.ey / h;
  const Vec2 center = q.origin + q.ex * 0.5f + q.ey * 0.5f;
  return {center - ux * (nw * 0.5f) - uy * (nh * 0.5f), ux * nw, uy * nh};
}

}  // namespace

// The cast to Image relies on Draw having checked the graphic's kind. An image without a sprite is
// a plain rectangle in the item's colour.
void InterfaceDrawer::DrawImage(const UiSystem::DrawItem& item, const UiQuad& quad, UiBatch& ui, float unitPx) {
  const auto& img = static_cast<const Image&>(*item.graphic);
  const Sprite* sprite = img.sprite.get();
  Color color = item.color;
  UiQuad q = quad;
  float radius = 0.0f;
  if (sprite) {
    color = Mul(color, sprite->color);
    const float aspect = sprite->height > 0 ? static_cast<float>(sprite->width) / static_cast<float>(sprite->height) : 1.0f;
    switch (sprite->shape) {
      case SpriteShape::Rect: break;
      case SpriteShape::Rounded: radius = sprite->cornerRadius * unitPx; break;
      case SpriteShape::Circle:
        if (img.preserveAspect) q = Squared(q, aspect);
        radius = 1e6f;  // clamped to half the shorter side: an ellipse's worth of roundness
        break;
      case SpriteShape::Icon: {
        const std::uint32_t cp = IconCodepoint(sprite->glyph);
        // A drawn symbol ends the image here, so the fill settings below apply to an icon only
        // when it falls back to the dot.
        if (cp && ui.Symbol(cp, Bounds(img.preserveAspect ? Squared(q, aspect) : q), color)) return;
        q = Squared(q, 1.0f);
        radius = 1e6f;  // a glyph the font lacks shows as a dot
        break;
      }
    }
    if (img.preserveAspect && sprite->shape != SpriteShape::Circle) q = Squared(q, aspect);
  }
  if (img.type == ImageType::Filled) {
    const Image::Fill f = img.FillShape();
    if (f.radial) {
      UiRadial r;
      r.start = f.startAngle * 3.14159265f / 180.0f;
      r.sweep = f.sweep * 3.14159265f / 180.0f;
      // An empty radial fill draws nothing at all.
      if (std::abs(r.sweep) < 1e-5f) return;
      ui.Shape(q, color, radius, Vec2(0.0f), Vec2(1.0f), &r);
    } else {
      // Fill parts are fractions from the bottom-left; the batch measures from the top-left.
      ui.Shape(q, color, radius, {f.part.x, 1.0f - (f.part.y + f.part.height)},
               {f.part.x + f.part.width, 1.0f - f.part.y});
    }
    return;
  }
  ui.Shape(q, color, radius);
}

// Uses the pixel size straight from the font size, or for best-fit texts the cached result of a
// search for the largest size that fits the box.
void InterfaceDrawer::DrawText(const Text& text, const UiSystem::DrawItem& item, const UiQuad& q, UiBatch& ui,
                               float unitPx) {
  if (text.text.empty()) return;
  const UiRect r = Bounds(q);
  TextStyle st;
  st.color = item.color;
  st.wrap = text.wrap;
  st.lineSpacing = text.lineSpacing;
  st.bold = text.fontStyle == FontStyle::Bold || text.fontStyle == FontStyle::BoldAndItalic;
  st.italic = text.fontStyle == FontStyle::Italic || text.fontStyle == FontStyle::BoldAndItalic;
  const Vec2 anchor = AnchorFractionFromTopLeft(text.alignment);
  // The anchor fraction is sorted by quarters rather than compared for equality: 0 is left, 0.5
  // centre, 1 right. The vertical case works alike.
  st.alignH = anchor.x < 0.25f ? TextAlignH::Left : (anchor.x > 0.75f ? TextAlignH::Right : TextAlignH::Center);
  st.alignV = anchor.y < 0.25f ? TextAlignV::Top : (anchor.y > 0.75f ? TextAlignV::Bottom : TextAlignV::Middle);
  st.pixels = static_cast<float>(text.fontSize) * unitPx;
  if (text.bestFit) {
    // A first lookup creates an entry with pixels 0, which forces the search below. The key is
    // only an address and is not followed; the stored text, box and limits are compared as well,
    // so a change in one of them searches again.
    FitCache& fc = fits_[&text];
    fc.seenFrame = frame_;
    if (fc.text != text.text || fc.w != r.w || fc.h != r.h || fc.minSize != text.minSize ||
        fc.maxSize != text.maxSize || fc.pixels <= 0) {
      fc.text = text.text;
      fc.w = r.w;
      fc.h = r.h;
      fc.minSize = text.minSize;
      fc.maxSize = text.maxSize;
      // Tries whole sizes downwards and stops at the first that fits. With limits 10 and 40 that
      // can take 30 measurements, hence the cache. The minimum is used untested, so a text too
      // long even for it is still drawn at that size.
      int size = std::max(text.maxSize, text.minSize);
      for (; size > text.minSize; --size) {
        st.pixels = static_cast<float>(size) * unitPx;
        if (ui.Fits(text.text, r, st)) break;
      }
      fc.pixels = static_cast<float>(size) * unitPx;
    }
    st.pixels = fc.pixels;
  }
  ui.Text(text.text, r, st);
}

void InterfaceDrawer::Draw(World& world, UiBatch& ui, int width, int height) {
  ++frame_;
  if (UiSystem* sys = world.GetSystem<UiSystem>()) {
    sys->CollectDrawList(items_);
  } else {
    // Without a UiSystem the old list must go, or itemsDrawn would still report it and the loop
    // would draw it.
    items_.clear();
  }
  const float screenH = static_cast<float>(height);
  for (const UiSystem::DrawItem& item : items_) {
    if (!item.graphic || item.color.a <= 0.0f) continue;
    const UiQuad q = ToQuad(item, screenH);
    const RectTransform* rt = item.graphic->rectTransform();
    const float localW = rt ? rt->rect().width : 0.0f;
    const float localH = rt ? rt->rect().height : 0.0f;
    // Screen pixels per canvas unit of this element, its own scale (a popping panel) included.
    float unitPx = 1.0f;
    // An element 200 units wide that covers 300 pixels gives 1.5, so a font size of 20 becomes 30
    // pixels. Height serves only when the width is practically zero; with neither, the factor
    // stays 1.
    if (localW > 1e-4f) unitPx = glm::length(q.ex) / localW;
    else if (localH > 1e-4f) unitPx = glm::length(q.ey) / localH;
    if (item.graphic->kind() == GraphicKind::Image) {
      DrawImage(item, q, ui, unitPx);
    } else {
      DrawText(static_cast<const Text&>(*item.graphic), item, q, ui, unitPx);
    }
  }
  // Texts that left the screen drop their cached best-fit sizes.
  if (frame_ % 120 == 0) {
    for (auto it = fits_.begin(); it != fits_.end();) {
      // At frame 240 this drops entries last seen before frame 120. The iterator must come from
      // erase, as the erased one is no longer valid.
      if (frame_ - it->second.seenFrame > 120) it = fits_.erase(it); else ++it;
    }
  }
  DrawLabels(world, ui, width, height);
}

// Labels bypass the canvas: their rectangles go to the batch unflipped and their font sizes count
// as pixels.
void InterfaceDrawer::DrawLabels(World& world, UiBatch& ui, int, int) {
  const ImmediateLabels* labels = world.GetSystem<ImmediateLabels>();
  if (!labels) return;
  TextStyle st;
  st.wrap = false;
  for (const ImmediateLabel& l : labels->labels()) {
    st.pixels = static_cast<float>(l.style.fontSize);
    st.color = l.style.textColor;
    const Vec2 anchor = AnchorFractionFromTopLeft(l.style.alignment);
    st.alignH = anchor.x < 0.25f ? TextAlignH::Left : (anchor.x > 0.75f ? TextAlignH::Right : TextAlignH::Center);
    st.alignV = anchor.y < 0.25f ? TextAlignV::Top : (anchor.y > 0.75f ? TextAlignV::Bottom : TextAlignV::Middle);
    ui.Text(l.text, {l.rect.x, l.rect.y, l.rect.width, l.rect.height}, st);
  }
}

}  // namespace dd::frontend
