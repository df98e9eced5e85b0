/*
 * Reflects the fields of a catalogue record and, while authoring, fills its component references
 * from the item's scene object, so that a swap during play needs no lookup.
 */
#include "game/appearance/Wearable.h"

#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/appearance/SetColor.h"
#include "game/appearance/SkinnedMeshSetter.h"

namespace dd::game {

void Wearable::Fields(FieldVisitor& f) {
  f("Info", Info);
  f("Item", Item);
  f("ConnectedItems", ConnectedItems);
  f("ColorSetter", ColorSetter);
  f("renderer", renderer);
  f("MeshSetter", MeshSetter);
  f("renderer_2", renderer_2);
  f("MeshSetter_2", MeshSetter_2);
}

void Wearable::GetRefs() {
  SceneObject* item = Item.get();
  if (!item) return;
  // Child order matters here: child 0 is the first shoe and child 1 the second. With a single
  // child the second pair of references becomes null, and the colour setter then draws on one
  // renderer.
  if (Info.ItemCategory == WearableCategory::Shoes) {
    const auto& children = item->children();
    SceneObject* first = children.size() > 0 ? children[0] : nullptr;
    SceneObject* second = children.size() > 1 ? children[1] : nullptr;
    renderer = first ? first->GetComponent<SkinnedMeshRenderer>() : nullptr;
    MeshSetter = first ? first->GetComponent<SkinnedMeshSetter>() : nullptr;
    renderer_2 = second ? second->GetComponent<SkinnedMeshRenderer>() : nullptr;
    MeshSetter_2 = second ? second->GetComponent<SkinnedMeshSetter>() : nullptr;
    if (SetColor* setter = ColorSetter.get()) {
      setter->_renderer = renderer.get();
      setter->renderer_2 = renderer_2.get();
    }
    return;
  }
  renderer = item->GetComponent<SkinnedMeshRenderer>();
  MeshSetter = item->GetComponent<SkinnedMeshSetter>();
  if (SetColor* setter = ColorSetter.get()) setter->_renderer = renderer.get();
}

}  // namespace dd::game
