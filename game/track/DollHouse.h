#pragma once
// The doll house shows the dolls won on earlier levels, each in the outfit it was won in, and
// the items won on item levels. Its two operations are called by events authored in the scene.
#include <vector>

#include "engine/scene/Component.h"
#include "game/track/DollHouseCharacter.h"

namespace dd::game {

class BodyManager;
class GameManager;

class DollHouse : public Component {
  DD_COMPONENT(DollHouse)
 public:
  Ref<SceneObject> DollHouseCam;
  std::vector<Character> Characters;
  Ref<BodyManager> ActiveCharacter;
  bool IsItemLevel = false;
  std::vector<int> ItemsIndexes;
  std::vector<Ref<SceneObject>> Items;
  Ref<GameManager> manager;

  void Fields(FieldVisitor& f) override;

  // Shows the dolls of the levels already won, in their outfits, and the items won.
  void Init();
  // The doll of this level joins the house in the player's outfit.
  void SetupCharacter(int index);
  // SetupCharacter for the doll the current level's ending names; scene events take no
  // arguments, so this is the form they call.
  void SetupCurrentCharacter();

 private:
  void ShowItem(int index, const char* from);
  void ShowSavedItems();
  static void ShowConditions(BodyManager& doll, bool onFire, bool toiletPaper);
};

}  // namespace dd::game
