/*
 * Replaces the current scene, either at once or through a stored request. LoadScene only checks
 * and records the index; ProcessPending later passes it to LoadSceneNow, which warns the systems,
 * clears out the old roots, runs the builder, then tells systems and listeners.
 */
#include "engine/scene/SceneLoader.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace dd {

void SceneLoader::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(paths_.size())) {
    LogError("scene load refused: build index {} is not in the build list ({} scenes)", buildIndex,
             paths_.size());
    return;
  }
  pending_ = buildIndex;
}

void SceneLoader::ProcessPending() {
  if (pending_ < 0) return;
  const int index = pending_;
  // Cleared before the load, so a LoadScene call made by the builder or a listener stays pending
  // for the next ProcessPending.
  pending_ = -1;
  LoadSceneNow(index);
}

bool SceneLoader::LoadSceneNow(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(paths_.size())) {
    LogError("scene load refused: build index {} is not in the build list", buildIndex);
    return false;
  }
  for (auto& [t, s] : world_.systems_) s->OnSceneUnloading();
  // A copy, so the walk stays valid if destroying a root changes the world's own list.
  std::vector<SceneObject*> roots = world_.roots_;
  for (SceneObject* r : roots)
    if (!r->keepAcrossLoads && !r->destroyed()) world_.DestroyNow(*r);
  world_.FreeGraveyard();
  const int previous = active_;
  // Switched before the build and not switched back: after a failed build the listeners still
  // fire, and only the return value tells.
  active_ = buildIndex;
  ++loads_;
  bool ok = true;
  if (builder_) {
    ok = builder_(world_, buildIndex, paths_[static_cast<std::size_t>(buildIndex)]);
    if (!ok) LogError("scene {} ('{}') did not build", buildIndex, paths_[static_cast<std::size_t>(buildIndex)]);
  }
  for (auto& [t, s] : world_.systems_) s->OnSceneLoaded(buildIndex);
  // Copied so that a listener may add or remove listeners; one removed during this round is still
  // called.
  auto listeners = listeners_;
  for (auto& [token, l] : listeners) l(previous, active_);
  return ok;
}

int SceneLoader::AddSceneChangedListener(Listener l) {
  const int token = nextToken_++;
  listeners_.emplace_back(token, std::move(l));
  return token;
}

void SceneLoader::RemoveSceneChangedListener(int token) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                  [&](const auto& p) { return p.first == token; }),
                   listeners_.end());
}

}  // namespace dd
