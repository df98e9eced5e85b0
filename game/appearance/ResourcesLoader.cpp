/*
 * Requests each listed path asynchronously on the first frame and drops the results.
 */
#include "game/appearance/ResourcesLoader.h"

#include "engine/content/ResourceLibrary.h"

namespace dd::game {

void ResourcesLoader::OnFirstFrame() {
  for (const std::string& p : paths) (void)LoadResourceAsync(p);
}

}  // namespace dd::game
