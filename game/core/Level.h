#pragma once
// The description of one authored level, spawned from its template by the level selection and
// read by every other part of the main scene as GameManager.Instance.Levels.CurrentLevel.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "game/appearance/ItemInfo.h"
#include "game/core/LevelType.h"
#include "game/core/PlayerType.h"

namespace dd {
class ValidatorReport;
}

namespace dd::game {

class EndingManager;
struct MeshDataHolder;
class Pickable;

class Level : public Component {
  DD_COMPONENT(Level)
 public:
  PlayerType LevelPlayerType = PlayerType::Girl;
  LevelType LevelPlayType = LevelType::Env_1;
  Ref<EndingManager> Ending;
  bool HasAI = false;
  bool HasItems = false;
  std::vector<Ref<SceneObject>> AINavPoints;
  int PassingScore = 0;
  std::string ReferencePath;
  std::vector<ItemInfo> ItemToWear;
  // Item levels: the item numbers to collect, judged against the cart by the comparison.
  std::vector<int> ItemToCollect;
  // For each entry of ItemToWear, at the same index, the pickup that carries it.
  std::vector<Ref<Pickable>> Items;
  // The ready meshes of items put on without a pickup (saved outfits), by resource path.
  std::vector<Asset<MeshDataHolder>> ItemsToLoad;
  Color BodyColor = Color::White();
  bool IsSaveData = false;
  std::string TargetText;

  void Fields(FieldVisitor& f) override;

  // Opens the customisation steps the level number has reached, then sets up the ending.
  // Doll-box skins open from level 3, jewellery from level 6, poses from level 9; once open a
  // step stays open.
  void Init();

  // Every reference item needs its pickup, and the reference look must name a template.
  static void Validate(Component& component, dd::ValidatorReport& report);
};

}  // namespace dd::game
