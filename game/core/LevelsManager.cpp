/*
 * Sets up the level the stored numbers call for: LevelRuns gives an index, the template at that
 * path is spawned, and the level's own set-up, its reference look, the rival and the environment
 * follow. SpawnLevel fills CurrentLevel, which the later steps dereference, so it has to succeed
 * first. On a level with a rival, CheckForAI leaves the rival moved aside, the preview camera on
 * and touch blocked; ShowAIPreview has to be called afterwards to undo this.
 */
#include "game/core/LevelsManager.h"

#include <utility>

#include "engine/content/ComponentValidators.h"
#include "engine/content/Instantiate.h"
#include "engine/content/ResourceLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/core/GameConstants.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelRuns.h"
#include "game/core/ReferenceManager.h"
#include "game/interface/UIManager.h"
#include "game/runner/AiManager.h"
#include "game/runner/FixedTouchField.h"
#include "game/runner/PlayerManager.h"

namespace dd::game {

void LevelsManager::Fields(FieldVisitor& f) {
  f("AllLevels", AllLevels);
  f("CurrentLevel", CurrentLevel);
  f("LevelHolder", LevelHolder);
  f("Environment", Environment);
  f("SurfingEnvironment", SurfingEnvironment);
  f("FakeSurfingEnvironment", FakeSurfingEnvironment);
  f("randomLevels", randomLevels);
  f("temp", temp);
}

TemplateHandle LevelsManager::GetLevel(std::string_view path) { return LoadResource(path); }
TemplateHandle LevelsManager::GetReference(std::string_view path) { return LoadResource(path); }

void LevelsManager::Init() {
  if (AllLevels.empty()) {
    LogError("LevelsManager '{}': AllLevels is empty; there is no level to play",
             gameObject().Path());
    return;
  }
  const int index = LevelRuns::ChooseLevelIndex(static_cast<int>(AllLevels.size()), randomLevels,
                                                Random::Global());
  if (!SpawnLevel(AllLevels[static_cast<std::size_t>(index)])) return;
  CurrentLevel->Init();
  // A missing reference look is logged but does not stop the steps after it.
  PlaceRef();
  CheckForAI();
  CheckForEnvironment();
}

bool LevelsManager::SpawnLevel(const std::string& path) {
  const TemplateHandle t = GetLevel(path);
  SceneObject* obj = t ? Instantiate(world(), t) : nullptr;
  // The Level may sit below the template's root, so on failure the whole spawned object is
  // destroyed rather than left in the world.
  Level* level = obj ? obj->GetComponentInChildren<Level>(true) : nullptr;
  if (!level) {
    LogError("LevelsManager: level '{}' could not be spawned (no template with a Level there)",
             path);
    if (obj) world().Destroy(obj);
    return false;
  }
  obj->transform().SetParent(&LevelHolder->transform(), true);
  obj->transform().SetLocalScale({1, 1, 1});
  obj->SetActive(true);
  // Set only once a Level was found, so a failed spawn leaves the former value in place.
  CurrentLevel = level;
  return true;
}

void LevelsManager::PlaceRef() {
  UIManager& ui = *GameManager::Instance->UI;
  const std::string& path = CurrentLevel->ReferencePath;
  const TemplateHandle t = GetReference(path);
  SceneObject* obj = t ? Instantiate(world(), t, ui.RefHolder.get()) : nullptr;
  // Unlike a Level, the ReferenceManager must be on the root object itself. Without one,
  // _BuildReference keeps its former value.
  ReferenceManager* ref = obj ? obj->GetComponent<ReferenceManager>() : nullptr;
  if (!ref) {
    LogError("LevelsManager: reference look '{}' of level '{}' has no ReferenceManager at its root",
             path, CurrentLevel->gameObject().name);
    if (obj) world().Destroy(obj);
    return;
  }
  Transform& tr = obj->transform();
  tr.SetLocalRotation(Quat{1, 0, 0, 0});
  tr.SetLocalPosition({0, 0, 0});
  tr.SetLocalScale({1, 1, 1});
  ui._BuildReference = ref;
}

void LevelsManager::CheckForAI() {
  GameManager& gm = *GameManager::Instance;
  // Set before the early return, so that the animation state is cleared as well when the level has
  // no rival.
  gm.Player->SetAnimationState(AnimationState::HasAI, CurrentLevel->HasAI);
  if (!CurrentLevel->HasAI) return;
  SceneObject& rival = gm.AI->gameObject();
  rival.SetActive(true);
  // Saved before the move below, which would otherwise overwrite the position AIPreview has to
  // restore.
  temp = rival.transform().localPosition();
  rival.transform().SetLocalPosition({-10, 0, 0});
  gm.FollowCam->SetActive(false);
  gm.AIPreviewCam->SetActive(true);
  // The run cannot start while the rival is being shown.
  FixedTouchField::AllowTouch = false;
}

void LevelsManager::ShowAIPreview(std::function<void()> Callback) {
  if (!CurrentLevel || !CurrentLevel->HasAI) return;
  StartSequence(AIPreview(std::move(Callback)));
}

// The follow camera returns after 2 s, and touch and the rival's place after 1 s more. The
// callback comes last, so it finds both restored; an empty one is skipped.
Sequence LevelsManager::AIPreview(std::function<void()> callback) {
  co_await Wait{2.0f};
  GameManager& gm = *GameManager::Instance;
  gm.FollowCam->SetActive(true);
  gm.AIPreviewCam->SetActive(false);
  co_await Wait{1.0f};
  FixedTouchField::AllowTouch = true;
  GameManager::Instance->AI->transform().SetLocalPosition(temp);
  if (callback) callback();
}

void LevelsManager::CheckForEnvironment() {
  // Switching everything off first means that at most one of these environments is on at the end,
  // whatever the scene had active.
  for (auto& e : Environment)
    if (e) e->SetActive(false);
  if (SurfingEnvironment) SurfingEnvironment->SetActive(false);
  if (FakeSurfingEnvironment) FakeSurfingEnvironment->SetActive(false);
  const LevelType type = CurrentLevel->LevelPlayType;
  // On such a device an Env_1 or Env_2 level ends with none of these environments on.
  if (GameManager::IsLowMemoryDevice(world())) {
    if (type == LevelType::Surfing && FakeSurfingEnvironment) FakeSurfingEnvironment->SetActive(true);
    return;
  }
  Ref<SceneObject> chosen;
  // `chosen` stays empty when the list is too short, so an Env_2 level with a single entry shows
  // no environment.
  if (type == LevelType::Surfing) chosen = SurfingEnvironment;
  else if (type == LevelType::Env_2 && Environment.size() > 1) chosen = Environment[1];
  else if (type == LevelType::Env_1 && !Environment.empty()) chosen = Environment[0];
  if (chosen) chosen->SetActive(true);
}

void LevelsManager::Validate(Component& component, ValidatorReport& report) {
  auto& m = static_cast<LevelsManager&>(component);
  for (const std::string& problem :
       LevelRuns::Check(static_cast<int>(m.AllLevels.size()), m.randomLevels))
    report.Error("randomLevels", problem);
  // This tests that a template exists at the path; whether it holds a Level shows when SpawnLevel
  // runs.
  for (std::size_t i = 0; i < m.AllLevels.size(); ++i)
    if (!ResourceLibrary::Global().Exists(m.AllLevels[i]))
      report.Error("AllLevels[" + std::to_string(i) + "]",
                   "no level template at '" + m.AllLevels[i] + "'");
  if (m.Environment.size() < 2)
    report.Error("Environment", "needs two entries: the Env_1 and the Env_2 environment");
}

}  // namespace dd::game
