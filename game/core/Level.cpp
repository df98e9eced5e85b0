/*
 * Hands a level's authored data to the engine's field visitor, opens the customisation steps on
 * set-up and checks the data for the content validator. Init works on the game data through
 * GameData and finishes with the ending's own set-up, so it needs Ending to be set; Validate
 * reports a level that lacks it.
 */
#include "game/core/Level.h"

#include <string>

#include "engine/content/ComponentValidators.h"
#include "engine/scene/SceneObject.h"
#include "game/appearance/MeshDataHolder.h"
#include "game/core/GameData.h"
#include "game/ending/EndingManager.h"
#include "game/track/Pickable.h"

namespace dd::game {

void Level::Fields(FieldVisitor& f) {
  f("LevelPlayerType", LevelPlayerType);
  f("LevelPlayType", LevelPlayType);
  f("Ending", Ending);
  f("HasAI", HasAI);
  f("HasItems", HasItems);
  f("AINavPoints", AINavPoints);
  f("PassingScore", PassingScore);
  f("ReferencePath", ReferencePath);
  f("ItemToWear", ItemToWear);
  f("ItemToCollect", ItemToCollect);
  f("Items", Items);
  f("ItemsToLoad", ItemsToLoad);
  f("BodyColor", BodyColor);
  f("IsSaveData", IsSaveData);
  f("TargetText", TargetText);
}

void Level::Init() {
  const int visible = GameData::VisibleLevelId();
  // A flag that already reads true is left alone, so a lower level number cannot close its step.
  // With visible at 3, 3 > 2 opens the first step, while the other two, if still closed, are
  // written as false.
  if (!GameData::EnableDollBoxCustom()) GameData::SetEnableDollBoxCustom(visible > 2);
  if (!GameData::EnableJeweleryCustom()) GameData::SetEnableJeweleryCustom(visible > 5);
  if (!GameData::EnablePoseCustom()) GameData::SetEnablePoseCustom(visible > 8);
  Ending->Init();
}

void Level::Validate(Component& component, ValidatorReport& report) {
  const auto& level = static_cast<Level&>(component);
  // Items is matched to ItemToWear by index, so surplus pickups pass and missing ones do not.
  if (level.Items.size() < level.ItemToWear.size())
    report.Error("Items", "has " + std::to_string(level.Items.size()) + " pickups for " +
                              std::to_string(level.ItemToWear.size()) + " entries of ItemToWear");
  if (level.ReferencePath.empty()) report.Error("ReferencePath", "names no reference look");
  if (!level.Ending) report.Error("Ending", "names no EndingManager");
}

}  // namespace dd::game
