/*
 * Turns an instantiated level into a flat list of coloured marks, track rectangles and rival path
 * points, then draws them as a labelled picture. FromLevel walks the scene depth first, and
 * Collect sends each active object either to the strip list or to Classify, which makes a mark
 * from the first game component it recognises. After that the scene is no longer needed: Draw
 * works from the stored values alone. Extent fixes the visible area from those values, and both
 * Draw and ToPixel map world x and z to pixels through it, with larger z higher up the picture.
 */
#include "LevelMap.h"

#if DD_HAVE_GAME

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/appearance/BodyPart.h"
#include "game/appearance/WearableCategory.h"
#include "game/core/Level.h"
#include "game/core/PlayerType.h"
#include "game/ending/EndingManager.h"
#include "game/runner/TerrainPatch.h"
#include "game/track/CashPick.h"
#include "game/track/DollChecker.h"
#include "game/track/Finishline.h"
#include "game/track/FireExtinguisher.h"
#include "game/track/Gate.h"
#include "game/track/Hit.h"
#include "game/track/Hurdle.h"
#include "game/track/JumpPatch.h"
#include "game/track/PaintPool.h"
#include "game/track/Pickable.h"
#include "game/track/RewardedFix.h"
#include "game/track/SprayCan.h"

namespace {

using dd::Color;
using dd::SceneObject;
using dd::Vec2;
using dd::Vec3;

// The look of one kind of mark. Besides the shape, round also decides the drawing pass: round
// marks are painted after all rectangles.
struct KindStyle {
  const char* legend;
  Color fill;
  bool round;
};

// One look per kind; pickups, sprays and cash are round so they read apart from the volumes.
KindStyle StyleOf(MapMarkKind k) {
  // The switch has no default, so a compiler can warn when a new kind is added without a look. The
  // return after it only serves values outside the enum.
  switch (k) {
    case MapMarkKind::Gate: return {"gate (good)", {0.30f, 0.74f, 0.45f, 0.9f}, false};
    case MapMarkKind::GateBad: return {"gate (bad)", {0.86f, 0.36f, 0.46f, 0.9f}, false};
    // Colour gates, paint pools and spray cans show these greys only in the legend, because their
    // marks carry the colour read from the object.
    case MapMarkKind::ColourGate: return {"colour gate", {0.75f, 0.75f, 0.75f, 0.9f}, false};
    case MapMarkKind::Hair: return {"pickup: hair", {0.82f, 0.56f, 0.24f, 1}, true};
    case MapMarkKind::Shirt: return {"pickup: shirt", {0.30f, 0.55f, 0.92f, 1}, true};
    case MapMarkKind::Dress: return {"pickup: dress", {0.96f, 0.44f, 0.72f, 1}, true};
    case MapMarkKind::Pent: return {"pickup: trousers", {0.22f, 0.30f, 0.62f, 1}, true};
    case MapMarkKind::Shoes: return {"pickup: shoes", {0.55f, 0.34f, 0.22f, 1}, true};
    case MapMarkKind::Item: return {"pickup: cart item", {0.55f, 0.55f, 0.60f, 1}, true};
    case MapMarkKind::PaintPool: return {"paint pool", {0.6f, 0.6f, 0.6f, 0.85f}, false};
    case MapMarkKind::SprayCan: return {"spray can", {0.6f, 0.6f, 0.6f, 1}, true};
    case MapMarkKind::Jump: return {"booster: jump", {1.00f, 0.58f, 0.10f, 0.9f}, false};
    case MapMarkKind::Slide: return {"booster: slide", {0.96f, 0.84f, 0.18f, 0.9f}, false};
    case MapMarkKind::Hazard: return {"hazard", {0.88f, 0.14f, 0.10f, 0.9f}, false};
    case MapMarkKind::Cash: return {"cash", {1.00f, 0.80f, 0.08f, 1}, true};
    case MapMarkKind::Repair: return {"repair station", {0.10f, 0.68f, 0.70f, 0.9f}, false};
    case MapMarkKind::Checker: return {"doll checker", {0.56f, 0.36f, 0.82f, 0.8f}, false};
    case MapMarkKind::Finish: return {"finish line", {0.1f, 0.1f, 0.1f, 1}, false};
    case MapMarkKind::Ending: return {"ending stage", {0.62f, 0.62f, 0.68f, 0.6f}, false};
    case MapMarkKind::Other: return {"other trigger", {0.80f, 0.80f, 0.80f, 0.9f}, false};
  }
  return {"?", {0.8f, 0.8f, 0.8f, 1}, false};
}

const Color kInk{0.20f, 0.18f, 0.22f, 1};
const Color kFaint{0.20f, 0.18f, 0.22f, 0.35f};
const Color kRival{0.50f, 0.20f, 0.75f, 0.75f};

// Formats the colour as #RRGGBB and drops alpha. Channels are clamped to 0..1 first, so each gives
// exactly two digits, and adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128, written as
// 80.
std::string Hex(const Color& c) {
  auto b = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  char text[16];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", b(c.r), b(c.g), b(c.b));
  return text;
}

// %g drops trailing zeros, so 10.0 prints as 10 and 2.5 stays 2.5.
std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

// A growing rectangle in the x-z plane, where the y of each Vec2 holds world z. It starts
// inverted, with min at the largest float and max at the lowest, so the first Add sets both
// corners. Testing x alone is enough for empty(), because Add updates both axes together, and a
// box holding a single point counts as not empty.
struct Box2 {
  Vec2 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  Vec2 max{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
  [[nodiscard]] bool empty() const { return min.x > max.x; }
  void Add(Vec2 p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
};

// The x-z rectangle of a local box seen from above, through the object's rotation and scale.
void AddLocalBox(Box2& out, const dd::Transform& t, const Vec3& centre, const Vec3& size) {
  // Takes the four floor corners at the centre's height and encloses their transformed positions.
  // A box 4 wide in x and 2 deep in z, turned by 90 degrees about y, therefore covers 2 in x and 4
  // in z. At other angles the result is larger than the box itself, as it stays aligned to the
  // axes.
  for (float sx : {-0.5f, 0.5f})
    for (float sz : {-0.5f, 0.5f}) {
      const Vec3 p = t.TransformPoint(centre + Vec3(sx * size.x, 0, sz * size.z));
      out.Add({p.x, p.z});
    }
}

// Adds the mesh bounds of the object and everything below it. An inactive object ends the walk for
// its whole subtree, while an object without a mesh is merely passed over and its children still
// count.
void AddMeshes(Box2& out, const SceneObject& o) {
  if (!o.activeSelf()) return;
  if (const auto* mf = o.GetComponent<dd::MeshFilter>())
    if (const dd::Mesh* mesh = mf->sharedMesh()) {
      const dd::Bounds& b = mesh->bounds();
      AddLocalBox(out, o.transform(), b.center(), b.size());
    }
  for (const SceneObject* c : o.children()) AddMeshes(out, *c);
}

// Where an object lies on the track: its trigger volume, else its meshes, else a small square.
void Footprint(const SceneObject& o, Vec2& centre, Vec2& size) {
  Box2 box;
  if (const auto* col = o.GetComponentInChildren<dd::BoxCollider>(true))
    AddLocalBox(box, col->transform(), col->center(), col->size());
  else if (const auto* sphere = o.GetComponentInChildren<dd::SphereCollider>(true))
    AddLocalBox(box, sphere->transform(), sphere->center(), Vec3(sphere->radius() * 2));
  else
    AddMeshes(box, o);
  // Nothing measurable was found, so the object's own position stands in, with a fixed size that
  // keeps the mark visible.
  if (box.empty()) {
    const Vec3 p = o.transform().position();
    centre = {p.x, p.z};
    size = {0.8f, 0.8f};
    return;
  }
  centre = (box.min + box.max) * 0.5f;
  // Very thin volumes are widened to 0.3 units, so a gate only 0.1 deep still shows as a bar.
  size = glm::max(box.max - box.min, Vec2(0.3f, 0.3f));
}

// "TrackPieces/ArmsGates/Left" names "ArmsGates/Left": the grouping folder says nothing.
std::string ShortName(const SceneObject& o, const SceneObject& root) {
  // The chain is gathered from the object up to, but not including, the root, then reversed to
  // read from the top down.
  std::vector<const SceneObject*> chain;
  for (const SceneObject* p = &o; p && p != &root; p = p->parent()) chain.push_back(p);
  std::reverse(chain.begin(), chain.end());
  // The first folder is dropped only if it has no components and something remains after it, so
  // the name never becomes empty through this step.
  if (chain.size() > 1 && chain.front()->components().empty()) chain.erase(chain.begin());
  std::string name;
  for (const SceneObject* p : chain) name += (name.empty() ? "" : "/") + p->name;
  return name;
}

// Track geometry is recognised by three signs together: a name that begins with Track, a mesh
// filter on the object itself and at most three components. A grouping folder such as TrackPieces
// has no mesh filter, so it fails the test and Collect goes on into its children.
bool IsStripPiece(const SceneObject& o) {
  return o.name.rfind("Track", 0) == 0 && o.GetComponent<dd::MeshFilter>() && o.components().size() <= 3;
}

}  // namespace

// The Level component is optional. Without one the title is just the root's name and there is no
// rival path, but the objects are still collected.
LevelMap LevelMap::FromLevel(const SceneObject& root) {
  LevelMap map;
  map.title_ = root.name;
  if (const auto* level = root.GetComponentInChildren<dd::game::Level>(true)) {
    map.title_ += "  " + dd::EnumName(level->LevelPlayerType);
    if (level->HasAI) map.title_ += ", rival";
    if (level->HasItems) map.title_ += ", item cart";
    map.title_ += ", passing " + std::to_string(level->PassingScore);
    // The points keep their list order, because Draw joins neighbours with lines. Unset entries
    // are skipped, so the line runs straight from the previous point to the next one.
    for (const auto& point : level->AINavPoints)
      if (point) {
        const Vec3 p = point->transform().position();
        map.rivalPath_.push_back({p.x, p.z});
      }
  }
  for (const SceneObject* c : root.children()) map.Collect(*c, root);
  return map;
}

// Depth-first walk in which a recognised object claims its whole subtree: neither a strip piece
// nor a classified object has its children visited, so a gate's inner colliders do not become
// marks of their own. Inactive objects are left out together with everything below them.
void LevelMap::Collect(const SceneObject& o, const SceneObject& root) {
  if (!o.activeSelf()) return;
  if (IsStripPiece(o)) {
    AddStrip(o);
    return;
  }
  if (Classify(o, ShortName(o, root))) return;
  for (const SceneObject* c : o.children()) Collect(*c, root);
}

// Stores one rectangle per piece, enclosing its own mesh and those of its active children. A piece
// with no mesh bounds adds nothing, which keeps an inverted box out of Extent.
void LevelMap::AddStrip(const SceneObject& o) {
  Box2 box;
  AddMeshes(box, o);
  if (!box.empty()) strips_.push_back({box.min, box.max});
}

// Makes at most one mark and returns true if it did, which stops Collect from descending. The
// order of the tests matters: the first component found decides the kind, and the check for a
// plain trigger collider comes last because it would otherwise claim objects that have a more
// specific component. False means the children should be searched.
bool LevelMap::Classify(const SceneObject& o, const std::string& name) {
  using namespace dd::game;
  MapMark m;
  std::string detail;
  if (const auto* g = o.GetComponent<Gate>()) {
    if (g->IsColorGate) {
      m.kind = MapMarkKind::ColourGate;
      m.fill = g->BodyColor;
      m.fill.a = 0.9f;
      detail = "skin " + Hex(g->BodyColor);
    } else {
      m.kind = g->IsGateGood ? MapMarkKind::Gate : MapMarkKind::GateBad;
      // The sign comes from IsEnhancer() and the amount from _Value, giving text such as the body
      // part's name followed by +10.
      detail = dd::EnumName(g->BodyPart) + (g->IsEnhancer() ? " +" : " -") + Number(g->_Value);
    }
  } else if (const auto* p = o.GetComponent<Pickable>()) {
    if (!p->_IsWearable) {
      m.kind = MapMarkKind::Item;
    } else {
      // Indexed by the numeric value of the item category, so the order here must follow that
      // enum. Values outside 0 to 4 fall back to the generic item kind instead of reading past the
      // array.
      static const MapMarkKind byCategory[] = {MapMarkKind::Hair, MapMarkKind::Shirt, MapMarkKind::Dress,
                                               MapMarkKind::Pent, MapMarkKind::Shoes};
      const int c = static_cast<int>(p->WearableItemInfo.ItemCategory);
      m.kind = c >= 0 && c < 5 ? byCategory[c] : MapMarkKind::Item;
    }
    detail = p->_IsWearable ? dd::EnumName(p->WearableItemInfo.ItemCategory) + " " +
                                  std::to_string(p->WearableItemInfo.ItemIndex)
                            : "cart item " + std::to_string(p->ItemIndex);
    m.bad = !p->IsItemGood;
    if (m.bad) detail += " (bad)";
  } else if (const auto* pool = o.GetComponent<PaintPool>()) {
    m.kind = MapMarkKind::PaintPool;
    m.fill = pool->PoolColor;
    m.fill.a = 0.9f;
    detail = "paint " + Hex(pool->PoolColor);
  } else if (const auto* spray = o.GetComponent<SprayCan>()) {
    m.kind = MapMarkKind::SprayCan;
    m.fill = spray->SprayColor;
    detail = "spray " + Hex(spray->SprayColor);
  } else if (const auto* jump = o.GetComponent<JumpPatch>()) {
    m.kind = jump->PatchType == BoosterType::Slide ? MapMarkKind::Slide : MapMarkKind::Jump;
    detail = jump->PatchType == BoosterType::Slide ? "slide" : "jump";
  } else if (const auto* hurdle = o.GetComponent<Hurdle>()) {
    m.kind = MapMarkKind::Hazard;
    detail = hurdle->type == HurdleType::Kill ? "hurdle (trips for good)" : "hurdle (stumble)";
  } else if (o.GetComponent<Hit>()) {
    m.kind = MapMarkKind::Hazard;
    detail = "knock-over";
  } else if (o.GetComponent<FireExtinguisher>()) {
    m.kind = MapMarkKind::Repair;
    detail = "puts out fire";
  } else if (const auto* fix = o.GetComponent<RewardedFix>()) {
    m.kind = MapMarkKind::Repair;
    detail = fix->IsRewarded ? "fix for an advert" : "free fix";
  } else if (o.GetComponent<TerrainPatch>()) {
    m.kind = MapMarkKind::Repair;
    detail = "washes";
  } else if (const auto* cash = o.GetComponent<CashPick>()) {
    // Cash adds its own mark and returns early, because a later coin may have to rewrite the label
    // of an earlier mark instead of getting one itself.
    m.kind = MapMarkKind::Cash;
    Footprint(o, m.centre, m.size);
    m.fill = StyleOf(m.kind).fill;
    // A row of coins is one label on its first coin.
    if (cashRow_.parent == o.parent() && cashRow_.mark < marks_.size()) {
      // Three coins worth 5 under a parent called Row first give a label ending in cash 5, then
      // Row: cash x2 = 10, then Row: cash x3 = 15. The later coins keep an empty label, which Draw
      // skips.
      ++cashRow_.count;
      cashRow_.total += cash->value;
      marks_[cashRow_.mark].label =
          cashRow_.name + ": cash x" + std::to_string(cashRow_.count) + " = " + std::to_string(cashRow_.total);
    } else {
      // Remembers the index this mark is about to get, so it must be read before the push_back
      // below. Only the latest parent is remembered, and a coin under another parent starts a new
      // row.
      cashRow_ = {o.parent(), marks_.size(), 1, cash->value, o.parent() ? o.parent()->name : name};
      m.label = name + ": cash " + std::to_string(cash->value);
    }
    marks_.push_back(m);
    return true;
  } else if (o.GetComponent<DollChecker>()) {
    m.kind = MapMarkKind::Checker;
    detail = "doll checker";
  } else if (o.GetComponent<Finishline>()) {
    m.kind = MapMarkKind::Finish;
    detail = "finish";
  } else if (o.GetComponent<EndingManager>()) {
    m.kind = MapMarkKind::Ending;
    detail = "judging stage";
  } else if (const auto* col = o.GetComponent<dd::Collider>(); col && col->isTrigger()) {
    m.kind = MapMarkKind::Other;
    for (const auto& c : o.components()) detail += (detail.empty() ? "" : " ") + std::string(c->TypeName());
  } else {
    return false;
  }
  // Paint, spray and colour gates show the colour they give; the rest their kind's colour.
  if (m.kind != MapMarkKind::PaintPool && m.kind != MapMarkKind::SprayCan && m.kind != MapMarkKind::ColourGate)
    m.fill = StyleOf(m.kind).fill;
  Footprint(o, m.centre, m.size);
  m.label = name + ": " + detail;
  marks_.push_back(m);
  return true;
}

// The world area the picture covers: every strip, mark and path point, plus a margin of 1 unit in
// x and 2 in z on each side. With nothing to show it falls back to the origin, giving an area from
// (-1, -2) to (1, 2).
void LevelMap::Extent(Vec2& min, Vec2& max) const {
  Box2 world;
  for (const Strip& st : strips_) {
    world.Add(st.min);
    world.Add(st.max);
  }
  for (const MapMark& m : marks_) {
    world.Add(m.centre - m.size * 0.5f);
    world.Add(m.centre + m.size * 0.5f);
  }
  for (const Vec2& p : rivalPath_) world.Add(p);
  if (world.empty()) world.Add({0, 0});
  min = world.min - Vec2(1.0f, 2.0f);
  max = world.max + Vec2(1.0f, 2.0f);
}

// Must use the same formula as px and py in Draw, or points would no longer match the picture.
// With s = 14, a left edge at x = -4 and a top edge at z = 102, the point (0, 100) lands at 64 + 4
// * 14 = 120 across and 64 + 2 * 14 = 92 down.
Vec2 LevelMap::ToPixel(Vec2 xz, float s) const {
  Vec2 min, max;
  Extent(min, max);
  return {kLeft + (xz.x - min.x) * s, kTop + (max.y - xz.y) * s};
}

MapCanvas LevelMap::Draw(float s) const {
  const int textScale = 2;
  const int lineH = MapCanvas::TextHeight(textScale) + 4;
  Box2 world;
  Extent(world.min, world.max);

  // Labels beside the track, in order down the picture, pushed apart where they would overlap.
  struct Label {
    float anchorX, anchorY, y;
    std::string text;
  };
  const float left = kLeft, top = kTop, bottom = 24;
  const float mapW = (world.max.x - world.min.x) * s;
  const float mapH = (world.max.y - world.min.y) * s;
  auto px = [&](float x) { return left + (x - world.min.x) * s; };
  auto py = [&](float z) { return top + (world.max.y - z) * s; };

  std::vector<Label> labels;
  int labelWidth = 0;
  for (const MapMark& m : marks_) {
    if (m.label.empty()) continue;
    // The anchor is the middle of the mark's right edge, where the leader line to the label
    // starts. y is filled in once the labels are sorted.
    labels.push_back({px(m.centre.x + m.size.x * 0.5f), py(m.centre.y), 0, m.label});
    labelWidth = std::max(labelWidth, MapCanvas::TextWidth(m.label, textScale));
  }
  // Stable, so labels at the same height keep the order in which the objects were collected.
  std::stable_sort(labels.begin(), labels.end(), [](const Label& a, const Label& b) { return a.anchorY < b.anchorY; });
  // Each label is centred on its anchor unless the one above still occupies that space. With a
  // line height of 18, anchors at 100 and 105 give tops at 91 and max(96, 109) = 109. Labels only
  // ever move down, so a crowded stretch can push later ones past the end of the track.
  float next = top;
  for (Label& l : labels) {
    l.y = std::max(l.anchorY - lineH * 0.5f, next);
    next = l.y + lineH;
  }

  // The legend lists the kinds this level uses.
  std::vector<MapMarkKind> kinds;
  for (const MapMark& m : marks_)
    if (std::find(kinds.begin(), kinds.end(), m.kind) == kinds.end()) kinds.push_back(m.kind);
  // Sorting by enum value gives the legend the order in which MapMarkKind declares its kinds.
  std::sort(kinds.begin(), kinds.end());
  int legendWidth = MapCanvas::TextWidth("rival path", textScale);
  for (MapMarkKind k : kinds) legendWidth = std::max(legendWidth, MapCanvas::TextWidth(StyleOf(k).legend, textScale));

  // Three columns from left to right: the track, the labels and the legend, with 40 pixels between
  // them. The extra 30 in the width leaves room for the swatch in front of the legend text.
  const float labelX = left + mapW + 40;
  const float legendX = labelX + static_cast<float>(labelWidth) + 40;
  // The three extra rows make room for the heading, the rival path entry and the closing note.
  const float legendH = static_cast<float>((kinds.size() + 3) * static_cast<std::size_t>(lineH));
  const int width = static_cast<int>(legendX + 30 + legendWidth + 24);
  // The tallest of the track, the pushed-down labels and the legend sets the height, so none of
  // them is cut off at the bottom.
  const int height = static_cast<int>(std::max({top + mapH + bottom, next + bottom, top + legendH + bottom}));
  MapCanvas c(width, height, {0.985f, 0.975f, 0.98f, 1});

  c.Text(left, 20, title_, textScale, kInk);

  for (const Strip& st : strips_) {
    c.FillRect(px(st.min.x), py(st.max.y), px(st.max.x), py(st.min.y), {0.93f, 0.86f, 0.90f, 1});
    c.StrokeRect(px(st.min.x), py(st.max.y), px(st.max.x), py(st.min.y), 2, kFaint);
  }
  // A line every 10 units of z, numbered on the left.
  for (float z = std::ceil(world.min.y / 10.0f) * 10.0f; z <= world.max.y; z += 10.0f) {
    c.Line(left, py(z), left + mapW, py(z), 1, {0.2f, 0.18f, 0.22f, 0.15f});
    // A negative start such as -3.5 gives ceil(-0.35) = -0, and adding positive zero turns that
    // into plain 0.
    const std::string t = Number(z + 0.0f);  // never "-0"
    c.Text(left - 16 - MapCanvas::TextWidth(t, textScale), py(z) - 7, t, textScale, kFaint);
  }

  auto drawMark = [&](const MapMark& m) {
    const KindStyle st = StyleOf(m.kind);
    const float x0 = px(m.centre.x - m.size.x * 0.5f), x1 = px(m.centre.x + m.size.x * 0.5f);
    // Pixel y grows downwards while z grows upwards, so the far edge of the mark gives the top y0
    // and the near edge the bottom y1.
    const float y0 = py(m.centre.y + m.size.y * 0.5f), y1 = py(m.centre.y - m.size.y * 0.5f);
    if (m.kind == MapMarkKind::Finish) {
      // Checkered, in squares of half a unit.
      const float cell = std::max(2.0f, s * 0.5f);
      int i = 0;
      for (float y = y0; y < y1; y += cell, ++i) {
        // Starting each row's counter at the row number shifts the pattern by one square per row.
        // Squares at the right and bottom edges are cut to the mark's outline.
        int j = i;
        for (float x = x0; x < x1; x += cell, ++j)
          c.FillRect(x, y, std::min(x + cell, x1), std::min(y + cell, y1),
                     j % 2 ? Color{0.1f, 0.1f, 0.1f, 1} : Color{1, 1, 1, 1});
      }
      c.StrokeRect(x0, y0, x1, y1, 1, kInk);
      return;
    }
    if (st.round) {
      // Half the shorter side, but at least 3 pixels: a mark of 0.8 by 0.8 units at 14 pixels per
      // unit gets a radius of 5.6, while one of 0.3 by 0.3 would give 2.1 and is raised to 3.
      const float r = std::max(3.0f, std::min(x1 - x0, y1 - y0) * 0.5f);
      c.FillCircle((x0 + x1) * 0.5f, (y0 + y1) * 0.5f, r, m.fill);
      c.StrokeCircle((x0 + x1) * 0.5f, (y0 + y1) * 0.5f, r, 1.5f, kInk);
      if (m.bad) {
        // 0.7 is close to the cosine of 45 degrees, so the arms of the cross end at the circle's
        // rim.
        c.Line((x0 + x1) * 0.5f - r * 0.7f, (y0 + y1) * 0.5f - r * 0.7f, (x0 + x1) * 0.5f + r * 0.7f,
               (y0 + y1) * 0.5f + r * 0.7f, 2.5f, kInk);
        c.Line((x0 + x1) * 0.5f - r * 0.7f, (y0 + y1) * 0.5f + r * 0.7f, (x0 + x1) * 0.5f + r * 0.7f,
               (y0 + y1) * 0.5f - r * 0.7f, 2.5f, kInk);
      }
      return;
    }
    c.FillRect(x0, y0, x1, y1, m.fill);
    c.StrokeRect(x0, y0, x1, y1, 1.5f, kInk);
  };
  // Broad volumes first, so pickups and cash stay visible on top of them.
  for (MapMarkKind layer : {MapMarkKind::Ending, MapMarkKind::Checker, MapMarkKind::Finish})
    for (const MapMark& m : marks_)
      if (m.kind == layer) drawMark(m);
  // The second pass takes the remaining rectangles, leaving out the three kinds already painted so
  // that they do not cover anything drawn since.
  for (const MapMark& m : marks_)
    if (!StyleOf(m.kind).round && m.kind != MapMarkKind::Ending && m.kind != MapMarkKind::Checker &&
        m.kind != MapMarkKind::Finish)
      drawMark(m);
  for (const MapMark& m : marks_)
    if (StyleOf(m.kind).round) drawMark(m);

  // Comparing i + 1 with the size, rather than i with size() - 1, keeps an empty path from
  // wrapping around to a huge unsigned count.
  for (std::size_t i = 0; i + 1 < rivalPath_.size(); ++i)
    c.Line(px(rivalPath_[i].x), py(rivalPath_[i].y), px(rivalPath_[i + 1].x), py(rivalPath_[i + 1].y), 3, kRival);
  for (const Vec2& p : rivalPath_) c.FillCircle(px(p.x), py(p.y), 4.5f, kRival);

  for (const Label& l : labels) {
    // The leader line ends near the middle of the text row, so it slants wherever a label was
    // pushed away from its anchor.
    const float ly = l.y + lineH * 0.5f - 2;
    c.Line(l.anchorX + 2, l.anchorY, labelX - 6, ly, 1, kFaint);
    c.Text(labelX, l.y, l.text, textScale, kInk);
  }

  float ly = top;
  c.Text(legendX, ly, "legend", textScale, kInk);
  ly += lineH * 1.5f;
  auto swatch = [&](float y, const KindStyle& st, Color fill) {
    if (st.round) {
      c.FillCircle(legendX + 8, y + 7, 7, fill);
      c.StrokeCircle(legendX + 8, y + 7, 7, 1.5f, kInk);
    } else {
      c.FillRect(legendX, y, legendX + 16, y + 14, fill);
      c.StrokeRect(legendX, y, legendX + 16, y + 14, 1.5f, kInk);
    }
  };
  for (MapMarkKind k : kinds) {
    const KindStyle st = StyleOf(k);
    if (k == MapMarkKind::Finish) {
      // Four cells of 8 by 7 pixels fill the 16 by 14 swatch. i % 2 is the column and i / 2 the
      // row, so cells 1 and 2 are the dark diagonal.
      for (int i = 0; i < 4; ++i)
        c.FillRect(legendX + (i % 2) * 8, ly + (i / 2) * 7, legendX + (i % 2) * 8 + 8, ly + (i / 2) * 7 + 7,
                   (i == 1 || i == 2) ? Color{0.1f, 0.1f, 0.1f, 1} : Color{1, 1, 1, 1});
      c.StrokeRect(legendX, ly, legendX + 16, ly + 14, 1, kInk);
    } else {
      swatch(ly, st, st.fill);
    }
    c.Text(legendX + 26, ly, st.legend, textScale, kInk);
    ly += lineH;
  }
  if (!rivalPath_.empty()) {
    c.Line(legendX, ly + 7, legendX + 16, ly + 7, 3, kRival);
    c.FillCircle(legendX + 8, ly + 7, 4.5f, kRival);
    c.Text(legendX + 26, ly, "rival path", textScale, kInk);
    ly += lineH;
  }
  c.Text(legendX, ly + 6, "z runs up", textScale, kFaint);
  return c;
}

#endif  // DD_HAVE_GAME
