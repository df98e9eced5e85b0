#pragma once
// Connects a world's scene loader to content: the scene files of build indices 0 (loading),
// 1 (main) and 2 (idle), built by the content loader.
#include <string>
#include <vector>

namespace dd {

class World;

// "scenes/loading", "scenes/main", "scenes/idle".
const std::vector<std::string>& SceneBuildList();
void InstallContent(World& world);

}  // namespace dd
