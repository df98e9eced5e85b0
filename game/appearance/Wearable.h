#pragma once
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/Reflect.h"
#include "game/appearance/ItemInfo.h"

namespace dd {
class SceneObject;
class SkinnedMeshRenderer;
}  // namespace dd

namespace dd::game {

class SetColor;
class SkinnedMeshSetter;

// One catalogue item of a character: what it is, its scene object under the character, the
// categories it cannot be worn with, and the colour and skinning pieces a swap drives. An empty
// wearable (a default-made one) has no scene object and counts as nothing worn.
struct Wearable {
  ItemInfo Info;
  Ref<SceneObject> Item;
  std::vector<WearableCategory> ConnectedItems;
  Ref<SetColor> ColorSetter;
  Ref<SkinnedMeshRenderer> renderer;
  Ref<SkinnedMeshSetter> MeshSetter;
  // The second shoe of a pair; absent for every other item.
  Ref<SkinnedMeshRenderer> renderer_2;
  Ref<SkinnedMeshSetter> MeshSetter_2;

  void Fields(FieldVisitor& f);

  // Authoring: fills the renderer and setter references from the item's scene object (a pair of
  // shoes from its first and second child) and hands the renderers to the colour setter.
  void GetRefs();
};

}  // namespace dd::game
