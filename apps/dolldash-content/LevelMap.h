#pragma once
// A level seen from above, so a designer can look instead of read: the track strip, every object
// a runner meets (gates, pickups by category, paint pools, spray cans, boosters, hazards, cash,
// repair stations, doll checker, finish line, ending stage) and the rival's path, with a label
// per object, a legend and the track's z running up the picture.
//
//   LevelMap map = LevelMap::FromLevel(*levelRoot);   // an instantiated level template
//   MapCanvas picture = map.Draw(14.0f);              // pixels per unit
#include <string>
#include <vector>

#include "MapCanvas.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace dd {
class SceneObject;
}

enum class MapMarkKind {
  Gate,
  GateBad,
  ColourGate,
  Hair,
  Shirt,
  Dress,
  Pent,
  Shoes,
  Item,
  PaintPool,
  SprayCan,
  Jump,
  Slide,
  Hazard,
  Cash,
  Repair,
  Checker,
  Finish,
  Ending,
  Other,
};

struct MapMark {
  MapMarkKind kind = MapMarkKind::Other;
  std::string label;        // empty: drawn without a label (the rest of a cash row)
  dd::Vec2 centre{0, 0};    // x, z in world units
  dd::Vec2 size{0.8f, 0.8f};
  dd::Color fill;
  bool bad = false;         // a pickup the reference look does not want: crossed out
};

class LevelMap {
 public:
  // Reads the level below `root` (its objects' world positions and trigger volumes).
  static LevelMap FromLevel(const dd::SceneObject& root);

  [[nodiscard]] const std::vector<MapMark>& marks() const { return marks_; }
  [[nodiscard]] const std::vector<dd::Vec2>& rivalPath() const { return rivalPath_; }
  [[nodiscard]] const std::string& title() const { return title_; }

  // The picture at `pixelsPerUnit`.
  [[nodiscard]] MapCanvas Draw(float pixelsPerUnit) const;
  // Where a point of the track (x, z) lies in that picture.
  [[nodiscard]] dd::Vec2 ToPixel(dd::Vec2 xz, float pixelsPerUnit) const;

 private:
  struct Strip {
    dd::Vec2 min, max;
  };
  static constexpr float kLeft = 64, kTop = 64;  // room for the z numbers and the title
  void Extent(dd::Vec2& min, dd::Vec2& max) const;
  void Collect(const dd::SceneObject& object, const dd::SceneObject& root);
  bool Classify(const dd::SceneObject& object, const std::string& name);
  void AddStrip(const dd::SceneObject& object);

  std::string title_;
  std::vector<Strip> strips_;
  std::vector<MapMark> marks_;
  std::vector<dd::Vec2> rivalPath_;
  // The cash row being read: coins under one parent share one label.
  struct CashRow {
    const dd::SceneObject* parent = nullptr;
    std::size_t mark = 0;
    int count = 0;
    int total = 0;
    std::string name;
  } cashRow_;
};
