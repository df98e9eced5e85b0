#pragma once
// Decides, each time the main scene is set up, which authored level the stored level numbers
// stand for; spawns it, opens the customisation steps it has reached, puts its reference look in
// the interface, prepares the rival's preview and switches on its environment.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Template.h"
#include "engine/scene/Component.h"
#include "game/core/RandomLevel.h"

namespace dd {
class ValidatorReport;
}

namespace dd::game {

class Level;

class LevelsManager : public Component {
  DD_COMPONENT(LevelsManager)
 public:
  using RandomLevel = game::RandomLevel;

  // Resource paths of the authored level templates, in playing order.
  std::vector<std::string> AllLevels;
  Ref<Level> CurrentLevel;
  Ref<SceneObject> LevelHolder;
  // Entry 0: the environment of Env_1 levels, entry 1 that of Env_2 levels.
  std::vector<Ref<SceneObject>> Environment;
  Ref<SceneObject> SurfingEnvironment;
  // A lighter surfing environment for low-memory devices.
  Ref<SceneObject> FakeSurfingEnvironment;
  // The runs played after the last authored level.
  std::vector<RandomLevel> randomLevels;
  // The rival's local position, kept while the preview shows it elsewhere.
  Vec3 temp{0, 0, 0};

  void Fields(FieldVisitor& f) override;

  // The whole set-up; CurrentLevel stays empty (with an error naming what was wrong) when no
  // level can be spawned.
  void Init();
  // On a level with a rival, shows it for 3 s with touch blocked, then calls `Callback`; on any
  // other level does nothing and never calls it.
  void ShowAIPreview(std::function<void()> Callback);

  [[nodiscard]] static TemplateHandle GetLevel(std::string_view path);
  [[nodiscard]] static TemplateHandle GetReference(std::string_view path);

  // Checks the authored tables (run table against AllLevels) for the content validator.
  static void Validate(Component& component, dd::ValidatorReport& report);

 private:
  bool SpawnLevel(const std::string& path);
  void PlaceRef();
  void CheckForAI();
  void CheckForEnvironment();
  Sequence AIPreview(std::function<void()> callback);
};

}  // namespace dd::game
