#include "game/appearance/DataGetter.h"

#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/appearance/SkinnedMeshGetter.h"
#include "game/appearance/SkinnedMeshSetter.h"

namespace dd::game {

void DataGetter::Fields(FieldVisitor& f) {
  f("AllGetters", AllGetters);
}

void DataGetter::GetAllComponnents(bool includeInactive) {
  std::vector<SkinnedMeshGetter*> found;
  gameObject().GetComponentsInChildren(found, includeInactive);
  AllGetters.assign(found.begin(), found.end());
}

void DataGetter::GetAllData() {
  for (auto& g : AllGetters)
    if (g) g->GetValues();
}

void DataGetter::AddSetter() {
  for (auto& g : AllGetters)
    if (g && !g->GetComponent<SkinnedMeshSetter>()) g->gameObject().AddComponent<SkinnedMeshSetter>();
}

void DataGetter::ResetRenderer() {
  for (auto& g : AllGetters) {
    if (!g) continue;
    SceneObject& obj = g->gameObject();
    auto* r = obj.GetComponent<SkinnedMeshRenderer>();
    if (!r) {
      obj.AddComponent<SkinnedMeshRenderer>();
      continue;
    }
    // Reset in place: the engine removes components only at the end of a frame, and keeping
    // the component keeps every reference the outfit records hold to it.
    r->bones.clear();
    r->rootBone = nullptr;
    r->ClearPropertyBlocks();
  }
}

}  // namespace dd::game
