/*
 * Shows one step of the unlock table as a filling picture. Setup turns the visible level number
 * into a step, Anim copies that step's pictures and grows the bar from nothing, and the end of
 * that tween starts the fill coroutine. The coroutine opens the claim popup only when the step
 * ends at exactly 1.
 */
#include "game/interface/NextUnlock.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameData.h"

namespace dd::game {

void NextUnlock::Fields(FieldVisitor& f) {
  f("Logo", Logo);
  f("Data", Data);
  f("Behavior", Behavior);
  f("BG_Icon", BG_Icon);
  f("Main_Icon", Main_Icon);
  f("Item", Item);
  f("PopUp", PopUp);
  f("ClaimButton", ClaimButton);
  f("NoThanksButton", NoThanksButton);
  f("Percent", Percent);
  f("Next_Unlock", Next_Unlock);
  f("tempNext", tempNext);
  f("AllItems", AllItems);
  f("currentData", currentData);
}

int NextUnlock::StepIndex(int visibleLevelId, int tableLength) {
  const int n = visibleLevelId;
  // A damaged store can hold the smallest number: no step, rather than an overflow.
  if (n < std::numeric_limits<int>::min() + 2) return -1;
  // Level 2 shows step 0, for level 1 just completed. Level 1 itself gives -1, which Setup treats
  // as no step.
  if (n - 2 < tableLength) return n - 2;
  // With 16 steps, level 17 still gives 15 above; level 18 then gives 0, level 26 gives 8 and
  // level 27 gives 0 again.
  if (n > 17) return n % 9;
  // Reached up to level 17 when the table is shorter: with nine steps, level 11 gives 2 - 2 = 0.
  return n % 9 - 2;
}

void NextUnlock::Setup() {
  transform().SetLocalScale({0, 0, 0});
  const int length = static_cast<int>(Next_Unlock.size());
  const int index = StepIndex(GameData::VisibleLevelId(), length);
  // The cycle of nine needs a table of at least nine steps; a shorter one leaves some levels
  // without a step, which shows no bar, as an empty slot does.
  if (index < 0 || index >= length) {
    // The level is widened to 64 bits so that subtracting 1 from the smallest int cannot overflow.
    LogWarn("NextUnlock '{}': Next_Unlock has {} steps, none for level {} (step {}); bar hidden",
            gameObject().Path(), length, static_cast<std::int64_t>(GameData::VisibleLevelId()) - 1, index);
    gameObject().SetActive(false);
    return;
  }
  tempNext = Next_Unlock[static_cast<std::size_t>(index)];
  if (tempNext.IsEmpty) {
    gameObject().SetActive(false);
    return;
  }
  Anim(tempNext);
  PopUp->SetActive(false);
}

// The first entry of the wanted type wins; without a match currentData keeps its previous value.
void NextUnlock::getCurrentData(fillBarType BarType) {
  for (const barFillingType& d : Data) {
    if (d.Bar_Type != BarType) continue;
    currentData = d;
    return;
  }
}

void NextUnlock::Anim(NextUnlockAdapter _adapter) {
  getCurrentData(_adapter.Bar_Type);
  Main_Icon->sprite = currentData.Icon;
  BG_Icon->sprite = currentData.BGIcon;
  Item = currentData.Bar_Type;
  // The old progress is already visible while the bar grows, and the fill starts from there.
  Main_Icon->SetFillAmount(_adapter.MinMax.x);

  for (const Ref<SceneObject>& item : AllItems)
    if (item) item->SetActive(false);
  const auto shown = static_cast<std::size_t>(currentData.Bar_Type);
  if (shown < AllItems.size() && AllItems[shown]) {
    AllItems[shown]->SetActive(true);
  } else {
    LogWarn("NextUnlock '{}': AllItems has no picture for {}", gameObject().Path(),
            EnumName(currentData.Bar_Type));
  }

  // Copied by value into the callback, which runs after `_adapter` has gone out of scope.
  const Vec2 range = _adapter.MinMax;
  Tweens(world())
      .Scale(transform(), 1.0f, 0.65f)
      .SetEase(Ease::OutBack)
      .OnComplete([this, range] { StartSequence(animate(range.x, range.y)); })
      .SetLink(*this);
}

Sequence NextUnlock::animate(float from, float to) {
  float t = 0.0f;
  do {
    // Half a unit per second, so the fill lasts about two seconds.
    t += time().DeltaTime() * 0.5f;
    // The clamp cuts off a curve that overshoots. From 0.25 to 0.75, a value of 0.5 fills to 0.5
    // and reads 50%.
    const float e = Clamp(Behavior.Evaluate(t), 0.0f, 1.0f);
    // The end lands exactly on `to`, so a full step reads 100 % and not 99 %.
    Main_Icon->SetFillAmount(e >= 1.0f ? to : from + (to - from) * e);
    if (Percent) {
      // Truncated: two thirds read 66 %, never 67 %.
      const int whole = static_cast<int>(std::trunc(Main_Icon->fillAmount() * 100.0f));
      Percent->text = std::to_string(whole) + "%";
    }
    co_await NextFrame{};
  } while (t < 1.0f);

  if (to != 1.0f) co_return;

  PopUp->SetActive(true);
  TweenSystem& tweens = Tweens(world());
  Transform& decline = NoThanksButton->transform();
  decline.SetLocalScale({0, 0, 0});
  // The decline button starts to appear two seconds after the popup, while the claim button pulses
  // from the start.
  tweens.Scale(decline, 1.0f, 0.25f).SetEase(Ease::Linear).SetDelay(2.0f);
  tweens.Scale(ClaimButton->transform(), 1.1f, 0.5f)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Yoyo);
  co_await Wait{1.0f};
  if (Percent) Percent->gameObject().SetActive(false);
}

}  // namespace dd::game
