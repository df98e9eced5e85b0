/*
 * Gives a world's scene loader the list of scene paths and a callback that builds a scene from its
 * path.
 */
#include "engine/content/InstallContent.h"

#include "engine/content/Instantiate.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/World.h"

namespace dd {

const std::vector<std::string>& SceneBuildList() {
  // The position is the build index, so reordering changes which scene an index loads.
  static const std::vector<std::string> list{"scenes/loading", "scenes/main", "scenes/idle"};
  return list;
}

void InstallContent(World& world) {
  world.scenes().SetBuildList(SceneBuildList());
  world.scenes().SetBuilder([](World& w, int, const std::string& path) { return BuildScene(w, path); });
}

}  // namespace dd
