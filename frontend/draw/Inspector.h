#pragma once
// F2: the debug inspector. The scene tree on the left half of the screen (click a row to select
// it and open or close it, the wheel scrolls) and the selected object's components with their
// reflected fields below it, read through the same field lists that drive loading and cloning.
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/scene/Ref.h"
#include "frontend/gl/UiBatch.h"

namespace dd {
class World;
class SceneObject;
}  // namespace dd

namespace dd::frontend {

class Inspector {
 public:
  void Draw(World& world, UiBatch& ui, int width, int height);
  // A click at screen pixels; true when it landed on the inspector (and must not reach the game).
  bool Click(float x, float y);
  void Scroll(float rows);

 private:
  struct Row {
    SceneObject* object;
    int depth;
  };
  void CollectRows(SceneObject* obj, int depth);

  std::vector<Row> rows_;
  std::unordered_set<const SceneObject*> open_;
  Ref<SceneObject> selected_;
  std::vector<std::string> fieldLines_;
  UiRect treeRect_{};
  float rowHeight_ = 20.0f;
  int firstRow_ = 0;
  int scroll_ = 0;
};

// One line per reflected field of `obj`'s components: "Type.Field = value".
void DescribeFields(SceneObject& obj, std::vector<std::string>& out);

}  // namespace dd::frontend
