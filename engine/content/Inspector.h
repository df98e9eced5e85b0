#pragma once
// Reading and writing live values by path, for the scenario runner and a debug inspector:
//   GameManager.Player.MovementManager.ForwordSpeed
//   GameManager.UI.CurrentLevelText.text
//   Canvas.GamePlay.active
// The first segment is a registered root name (a singleton the game registers) or the name of a
// root object of the world. Each next segment is, in order of preference:
//   on a component: one of its fields, "enabled", or else what it would be on the component's object;
//   on an object: a component type on it (a registered base type finds derived ones), a child
//     object's name, or a property: name, tag, layer, active, activeInHierarchy, position,
//     rotation (euler degrees), scale (all local), worldPosition;
//   on a reference field: followed to its object or component first;
//   on a record: a field; on an array: an index, or "length".
// Values are JSON in the forms of FieldReader.h; references are absolute paths ("/Canvas/X").
#include <functional>
#include <string>
#include <string_view>

#include "engine/content/Json.h"

namespace dd {

class Component;
class World;

struct InspectResult {
  bool ok = false;
  Json value;
  std::string error;  // what was wrong, naming the segment
};

class Inspector {
 public:
  using RootFn = std::function<Component*()>;
  // "GameManager" -> the current GameManager.Instance (null when there is none).
  static void RegisterRoot(std::string name, RootFn fn);
  static void UnregisterRoot(const std::string& name);

  [[nodiscard]] static InspectResult Read(World& world, std::string_view path);
  static InspectResult Write(World& world, std::string_view path, const Json& value);
};

}  // namespace dd
