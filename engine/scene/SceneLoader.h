#pragma once
// Scenes by build index (0 loading, 1 main, 2 idle). A requested load happens at the end of the
// frame: every object not kept across loads is destroyed, the new scene is built, then the
// active-scene-changed event fires.
#include <functional>
#include <string>
#include <vector>

namespace dd {

class World;

class SceneLoader {
 public:
  using Builder = std::function<bool(World&, int buildIndex, const std::string& path)>;
  using Listener = std::function<void(int previous, int current)>;

  explicit SceneLoader(World& world) : world_(world) {}

  // Scene file per build index, in build order.
  void SetBuildList(std::vector<std::string> paths) { paths_ = std::move(paths); }
  [[nodiscard]] const std::vector<std::string>& buildList() const { return paths_; }
  // What turns a scene file into objects (the content loader).
  void SetBuilder(Builder b) { builder_ = std::move(b); }

  // Loads at the end of the current frame; a second request in the same frame replaces the first.
  void LoadScene(int buildIndex);
  // Loads now (start-up, tests); must not be called from inside a frame's walk.
  bool LoadSceneNow(int buildIndex);
  [[nodiscard]] int activeSceneIndex() const { return active_; }
  [[nodiscard]] bool loadPending() const { return pending_ >= 0; }
  [[nodiscard]] int loadCount() const { return loads_; }

  int AddSceneChangedListener(Listener l);
  void RemoveSceneChangedListener(int token);

 private:
  friend class World;
  void ProcessPending();

  World& world_;
  std::vector<std::string> paths_;
  Builder builder_;
  int active_ = -1;
  int pending_ = -1;
  int loads_ = 0;
  int nextToken_ = 1;
  std::vector<std::pair<int, Listener>> listeners_;
};

}  // namespace dd
