/*
 * Switches the decoration on and off as a group and swings both doors to zero local rotation.
 * CloseDoors starts a sequence that waits, then runs two tweens of equal length and hangs the
 * callback on the right door's.
 */
#include "game/track/DefaultBox.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"

namespace dd::game {

void DefaultBox::Fields(FieldVisitor& f) {
  f("LeftDoor", LeftDoor);
  f("RightDoor", RightDoor);
  f("AllItems", AllItems);
}

void DefaultBox::DisableBox() {
  for (Ref<SceneObject>& item : AllItems)
    if (item) item->SetActive(false);
}

void DefaultBox::EnableBox() {
  for (Ref<SceneObject>& item : AllItems)
    if (item) item->SetActive(true);
}

void DefaultBox::CloseDoors(std::function<void()> OnComplete, float delay) {
  StartSequence(CloseDoorsAfter(std::move(OnComplete), delay));
}

Sequence DefaultBox::CloseDoorsAfter(std::function<void()> onComplete, float delay) {
  // onComplete is taken by value, so it lives on in the coroutine across this wait, after
  // CloseDoors has returned.
  co_await Wait{delay};
  TweenSystem& tweens = Tweens(world());
  tweens.RotateLocal(LeftDoor->transform(), Vec3{0, 0, 0}, kDoorTime).SetEase(Ease::Linear);
  // The doors swing together; the second one's landing is the moment they are shut.
  tweens.RotateLocal(RightDoor->transform(), Vec3{0, 0, 0}, kDoorTime)
      .SetEase(Ease::Linear)
      .SetLink(*this)
      .OnComplete([done = std::move(onComplete)] {
        // Calling an empty std::function throws, hence the test.
        if (done) done();
      });
}

}  // namespace dd::game
