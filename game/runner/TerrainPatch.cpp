/*
 * Takes the smell off the runner that enters the trigger, told apart by the tag of the collider's
 * object. The player's branch also plays a sound and clears a stored key, while the rival's
 * changes just its animation flag and cloud effect. Other tags are ignored.
 */
#include "game/runner/TerrainPatch.h"

#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "game/core/GameConstants.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/feedback/SoundManager.h"
#include "game/runner/AiManager.h"
#include "game/runner/PlayerManager.h"

namespace dd::game {

void TerrainPatch::OnTriggerBegin(Collider& other) {
  const std::string& tag = other.gameObject().tag;
  GameManager& gm = *GameManager::Instance;
  if (tag == GameConstants::Tag_Player) {
    if (SoundManager::Instance) SoundManager::Instance->PlayOnShot(SoundType::Showered, 1.0f);
    PlayerManager& player = *gm.Player;
    player.SetAnimationState(AnimationState::IsSmelly, false);
    if (player.StinkyCloudsFX) player.StinkyCloudsFX->gameObject().SetActive(false);
    player.IsDirty = false;
    // The key comes from the current level's player type. The entry is deleted, not overwritten,
    // so a second crossing finds no key.
    const std::string key = PlayerManager::SmellyKey(gm.Levels->CurrentLevel->LevelPlayerType);
    KeyValueStore& store = GameData::Store();
    if (store.HasKey(key)) store.DeleteKey(key);
  } else if (tag == AiManager::Tag_AI) {
    PlayerManager& rival = *gm.AI->Manager;
    rival.SetAnimationState(AnimationState::IsSmelly, false);
    if (rival.StinkyCloudsFX) rival.StinkyCloudsFX->gameObject().SetActive(false);
  }
}

}  // namespace dd::game
