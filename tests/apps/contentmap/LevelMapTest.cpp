/*
 * Checks the level map at three depths: the marks read from a fixture level, the pixels drawn from
 * those marks, and the command-line tool that writes the picture to disk. The fixture class builds
 * the level in a world and reads it into a LevelMap for the first two. The command test runs the
 * tool as a separate process and judges it by exit status and output file. A last test draws text
 * on a bare canvas, with no level at all.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include "LevelMap.h"
#include "engine/content/EngineTypes.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Json.h"
#include "engine/content/ResourceLibrary.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/registry.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFixture = fs::path(DD_SOURCE_DIR) / "tests/apps/contentmap/fixture_level.json";

class LevelMapTest : public testing::Test {
 protected:
  void SetUp() override {
    // Types are registered and the content root set before the template is compiled, which is
    // given the same global library.
    dd::RegisterEngineTypes();
    dd::game::RegisterGameTypes(dd::TypeRegistry::Global());
    dd::ResourceLibrary::Global().SetRoot(fs::path(DD_SOURCE_DIR) / "content");
    std::ifstream in(kFixture);
    auto doc = std::make_shared<const dd::Json>(dd::Json::parse(in));
    const dd::TemplateHandle level = dd::Template::Compile(doc, "map_fixture", dd::ResourceLibrary::Global());
    world_.BeginBuild();
    root_ = dd::Instantiate(world_, level);
    ASSERT_NE(root_, nullptr);
    map_ = LevelMap::FromLevel(*root_);
  }
  void TearDown() override {
    // A failed assertion in SetUp still leads here, so the root may be null. The build opened in
    // SetUp stays open for the whole test, and the level is destroyed before EndBuild closes it.
    if (root_) world_.DestroyImmediate(root_);
    world_.EndBuild();
  }

  // Finds the first mark whose label begins with the given text, or null. Passing 0 to rfind
  // allows a match at position 0 only, so text found later in a label does not count.
  const MapMark* Mark(const std::string& labelStart) const {
    for (const MapMark& m : map_.marks())
      if (m.label.rfind(labelStart, 0) == 0) return &m;
    return nullptr;
  }

  dd::World world_;
  dd::SceneObject* root_ = nullptr;
  LevelMap map_;
};

TEST_F(LevelMapTest, ReadsEveryObjectWithItsKindAndPlace) {
  struct Case {
    const char* label;
    MapMarkKind kind;
    float x, z;
    bool bad;
  };
  // A harmful gate is told by its kind, not by the bad flag: "Arms +1.5" is GateBad with bad
  // false, while the bad shoes keep the kind Shoes and set the flag.
  const Case cases[] = {
      {"Dress: Dress 2", MapMarkKind::Dress, -1.5f, 10, false},
      {"Shoes: Shoes 1 (bad)", MapMarkKind::Shoes, 1.5f, 14, true},
      {"Gates/Left: Arms +1.5", MapMarkKind::GateBad, -1.5f, 20, false},
      {"Gates/Right: Arms -1", MapMarkKind::Gate, 1.5f, 20, false},
      {"Hurdle: hurdle (stumble)", MapMarkKind::Hazard, 0, 26, false},
      {"Coins: cash x3 = 30", MapMarkKind::Cash, 0, 30, false},
      {"FinishLine: finish", MapMarkKind::Finish, 0, 38, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const MapMark* m = Mark(c.label);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->kind, c.kind);
    EXPECT_NEAR(m->centre.x, c.x, 0.05f);
    // The centre is a 2D point whose y holds the level's z.
    EXPECT_NEAR(m->centre.y, c.z, 0.05f);
    EXPECT_EQ(m->bad, c.bad);
  }
  // The coin row is three coins under one label.
  int coins = 0, labelled = 0;
  for (const MapMark& m : map_.marks())
    if (m.kind == MapMarkKind::Cash) {
      ++coins;
      labelled += !m.label.empty();
    }
  EXPECT_EQ(coins, 3);
  EXPECT_EQ(labelled, 1);
  // Fatal on failure, because the next lines index the third point. The path has to end at z 38,
  // level with the finish line.
  ASSERT_EQ(map_.rivalPath().size(), 3u);
  EXPECT_NEAR(map_.rivalPath()[2].x, -1, 1e-4);
  EXPECT_NEAR(map_.rivalPath()[2].y, 38, 1e-4);
  EXPECT_NE(map_.title().find("rival"), std::string::npos);
}

TEST_F(LevelMapTest, DrawsEachObjectWhereItLiesWithZRunningUp) {
  const float s = 14;
  const MapCanvas picture = map_.Draw(s);
  const auto at = [&](dd::Vec2 xz) {
    const dd::Vec2 p = map_.ToPixel(xz, s);
    return picture.Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
  };
  // Pixel rows count downwards, so the larger z must have the smaller pixel y: the finish at 38
  // lies above the dress at 10.
  EXPECT_LT(map_.ToPixel({0, 38}, s).y, map_.ToPixel({0, 10}, s).y);
  EXPECT_LT(map_.ToPixel({-1.5f, 0}, s).x, map_.ToPixel({1.5f, 0}, s).x);

  const dd::Color dress = at({-1.5f, 10});  // pink
  EXPECT_GT(dress.r, 0.8f);
  EXPECT_LT(dress.g, 0.6f);
  EXPECT_GT(dress.b, 0.5f);
  // Sampled one unit to the side of the hurdle's centre, so its width must be drawn too. The low
  // blue tells it from the dress, the low green from the coins.
  const dd::Color hurdle = at({1.0f, 26});  // red
  EXPECT_GT(hurdle.r, 0.7f);
  EXPECT_LT(hurdle.g, 0.35f);
  EXPECT_LT(hurdle.b, 0.35f);
  const dd::Color coin = at({0, 31});  // gold
  EXPECT_GT(coin.r, 0.9f);
  EXPECT_GT(coin.g, 0.65f);
  EXPECT_LT(coin.b, 0.3f);
  const dd::Color track = at({0, 5});  // the strip, bare
  // Green below red rules out white and grey, so the strip must have a tint of its own.
  EXPECT_GT(track.r, 0.85f);
  EXPECT_LT(track.g, track.r);
}

// The command end to end: a picture of a level file, and a clear failure for a level that is
// not there.
TEST(LevelMapCommandTest, WritesAPictureOrFailsWithoutOne) {
  const fs::path out = fs::temp_directory_path() / ("dolldash-map-" + std::to_string(::getpid()) + ".png");
  // The process id keeps parallel runs apart, and a leftover file would hide a tool that wrote
  // nothing.
  fs::remove(out);
  const std::string tool = DD_CONTENT_TOOL;
  const std::string content = (fs::path(DD_SOURCE_DIR) / "content").string();
  const std::string draw = tool + " --content " + content + " map " + kFixture.string() + " --png " + out.string() +
                           " > /dev/null";
  ASSERT_EQ(std::system(draw.c_str()), 0);
  int w = 0, h = 0, n = 0;
  // The final 3 makes stb_image return three bytes per pixel whatever the file holds, which the i
  // * 3 step below relies on; n receives the file's own channel count.
  stbi_uc* pixels = stbi_load(out.string().c_str(), &w, &h, &n, 3);
  ASSERT_NE(pixels, nullptr);
  EXPECT_GT(w, 200);
  EXPECT_GT(h, 40 * 14);
  std::set<unsigned> colours;
  long inked = 0;
  for (long i = 0; i < static_cast<long>(w) * h; ++i) {
    const stbi_uc* p = pixels + i * 3;
    // Packs a pixel into one number for the set: 255, 128, 0 becomes 0xFF8000.
    colours.insert((unsigned{p[0]} << 16) | (unsigned{p[1]} << 8) | p[2]);
    // The top-left pixel stands for the background, and a pixel counts once if any channel differs
    // from it.
    inked += p[0] != pixels[0] || p[1] != pixels[1] || p[2] != pixels[2];
  }
  stbi_image_free(pixels);
  // Removed before the failing run below, so that a file found afterwards could only come from
  // that run.
  fs::remove(out);
  EXPECT_GT(colours.size(), 20u);
  // More than a twentieth must differ from the background: a 300 by 600 picture needs over 9000
  // such pixels. A blank one would have one colour and none.
  EXPECT_GT(inked, static_cast<long>(w) * h / 20);

  const std::string missing = tool + " --content " + content + " map levels/none_such --png " + out.string() +
                              " > /dev/null 2>&1";
  EXPECT_NE(std::system(missing.c_str()), 0);
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace

namespace {

// Labels are drawn whole: the last glyph of a long label still has its strokes.
TEST(MapCanvasTest, DrawsEveryGlyphOfALongLabel) {
  const std::string label = "Pickups/BlueHoodie: Shirt 1 (bad) 0123456789";
  const int scale = 2;
  const int width = MapCanvas::TextWidth(label, scale);
  MapCanvas c(width + 20, 40, {1, 1, 1, 1});
  c.Text(10, 10, label, scale, {0, 0, 0, 1});
  int inkedInLastGlyph = 0;
  // Covers the last 6 * scale = 12 columns of the text, which starts at x 10. The canvas is 20
  // wider than the text, so these columns stay inside it.
  for (int x = 10 + width - 6 * scale; x < 10 + width; ++x)
    for (int y = 0; y < 40; ++y) inkedInLastGlyph += c.Pixel(x, y).r < 0.5f;
  EXPECT_GT(inkedInLastGlyph, 6);
}

}  // namespace
