/*
 * Plays the button click, then hides the popup by deactivating its object.
 */
#include "game/interface/PopupCloser.h"

#include "engine/scene/SceneObject.h"
#include "game/feedback/SoundManager.h"

namespace dd::game {

void PopupCloser::Close() {
  PlayButtonClick();
  gameObject().SetActive(false);
}

}  // namespace dd::game
