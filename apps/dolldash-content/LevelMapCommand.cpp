/*
 * Adds the map subcommand, finds the level it names, builds it in a temporary world and writes the
 * drawn picture to a PNG. Parsing fills the members first, then Run points the resource library at
 * the content folder, because FindLevel looks up paths in it. Failures print a message to stderr
 * and return 1. Without the game types Run can only report that and return 1.
 */
#include "LevelMapCommand.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/content/Instantiate.h"
#include "engine/content/Json.h"
#include "engine/content/ResourceLibrary.h"
#include "engine/content/Template.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#if DD_HAVE_GAME
#include "LevelMap.h"
#endif

namespace fs = std::filesystem;

LevelMapCommand::LevelMapCommand(CLI::App& app) {
  map_ = app.add_subcommand("map", "Draw a top-down picture of a level's track and objects");
  map_->add_option("level", level_, "Level template: a resource path (levels/level_2) or a file")->required();
  map_->add_option("--png", png_, "The picture to write")->required();
  // CLI11 rejects a given scale outside 2 to 64 while parsing, so Run does not check it again.
  map_->add_option("--scale", pixelsPerUnit_, "Pixels per unit of track (default 14)")->check(CLI::Range(2.0f, 64.0f));
}

bool LevelMapCommand::Chosen() const { return map_->parsed(); }

namespace {

// The template LEVEL names: a file inside the content folder is read by its resource path, so
// nested templates and caches behave as in the game; a file elsewhere is compiled on its own.
dd::TemplateHandle FindLevel(const std::string& level, const fs::path& root, std::string& error) {
  dd::ResourceLibrary& library = dd::ResourceLibrary::Global();
  std::error_code ec;
  // An existing file takes precedence over a resource path of the same spelling. The error_code
  // overload reports a bad path as false instead of throwing.
  if (fs::is_regular_file(level, ec)) {
    const fs::path file = fs::weakly_canonical(level, ec);
    const fs::path rel = file.lexically_relative(fs::weakly_canonical(root, ec));
    // A relative path that begins with .. leaves the content folder, and an empty one means that
    // no relative path exists. Otherwise the extension is removed: levels/level_2.json below the
    // root is loaded as levels/level_2, with forward slashes on every platform.
    if (!rel.empty() && *rel.begin() != "..")
      return library.LoadTemplate((rel.parent_path() / rel.stem()).generic_string(), &error);
    std::ifstream in(file);
    // The false argument turns parse exceptions off, so malformed text comes back as a discarded
    // value that is checked next.
    dd::Json doc = dd::Json::parse(in, nullptr, false);
    if (doc.is_discarded()) {
      error = file.string() + " is not JSON";
      return nullptr;
    }
    return dd::Template::Compile(std::make_shared<const dd::Json>(std::move(doc)), file.stem().string(), library);
  }
  if (!library.Exists(level)) {
    error = "no level template at '" + level + "' in " + root.string();
    return nullptr;
  }
  return library.LoadTemplate(level, &error);
}

}  // namespace

int LevelMapCommand::Run(const std::string& dir) {
#if DD_HAVE_GAME
  dd::ResourceLibrary::Global().SetRoot(dir);
  std::string error;
  const dd::TemplateHandle level = FindLevel(level_, dir, error);
  if (!level) {
    std::fprintf(stderr, "dolldash-content map: %s\n", error.empty() ? "the level could not be read" : error.c_str());
    return 1;
  }
  // The level is built with its hooks held back: the picture needs its fields and places, not a
  // running game around it.
  dd::World world;
  // Must be matched by EndBuild. For that reason failures past this point set code and fall
  // through instead of returning.
  world.BeginBuild();
  dd::SceneObject* root = dd::Instantiate(world, level);
  int code = 0;
  if (!root) {
    std::fprintf(stderr, "dolldash-content map: '%s' could not be built\n", level_.c_str());
    code = 1;
  } else {
    const LevelMap map = LevelMap::FromLevel(*root);
    const MapCanvas picture = map.Draw(pixelsPerUnit_);
    if (!picture.WritePng(png_, error)) {
      std::fprintf(stderr, "dolldash-content map: %s\n", error.c_str());
      code = 1;
    } else {
      // The object count includes every coin of a cash row, even though the row shares one label.
      std::printf("%s: %zu objects, %dx%d pixels -> %s\n", map.title().c_str(), map.marks().size(), picture.width(),
                  picture.height(), png_.c_str());
    }
    // The level is removed while the hold is still on, so it is already gone when EndBuild ends
    // it. The picture has been drawn by then and no longer needs the scene.
    world.DestroyImmediate(root);
  }
  world.EndBuild();
  return code;
#else
  (void)dir;
  std::fprintf(stderr, "built without the game: the level map needs its types\n");
  return 1;
#endif
}
