/*
 * Shows one collected model per slot and draws the line between hand and cart. CollectItem turns
 * an item index into a slot and a place in that slot's model list, swaps the shown model, then
 * starts it at the pickup's pose and tweens it back to its resting pose. Update moves the line's
 * two ends while AllowLineRend is on.
 */
#include "game/track/CartLine.h"

#include "engine/core/Log.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"

namespace dd::game {

void CartLine::Fields(FieldVisitor& f) {
  f("line", line);
  f("Hand", Hand);
  f("CartPoint", CartPoint);
  f("AllowLineRend", AllowLineRend);
  f("Slot_1", Slot_1);
  f("Slot_2", Slot_2);
  f("Slot_3", Slot_3);
  f("CollectedItems", CollectedItems);
  f("CollectedItemsIndex", CollectedItemsIndex);
  f("initialPos", initialPos);
  f("initialScale", initialScale);
  f("initialRot", initialRot);
}

void CartLine::OnCreate() {
  // The ending indexes these by slot, so they hold exactly one entry per slot.
  if (CollectedItems.size() != kSlots || CollectedItemsIndex.size() != kSlots) {
    LogWarn("CartLine {}: CollectedItems/CollectedItemsIndex must have {} entries; reset to empty",
            gameObject().Path(), kSlots);
    CollectedItems.assign(kSlots, Ref<SceneObject>());
    CollectedItemsIndex.assign(kSlots, 0);
  }
  // Update writes points 0 and 1, so the line needs at least two.
  if (line && line->positionCount() < 2) line->SetPositionCount(2);
}

void CartLine::Update() {
  // line, Hand and CartPoint are read without a test below, so they must be set before this flag
  // goes on.
  if (!AllowLineRend) return;
  line->SetPosition(0, Hand->transform().position());
  line->SetPosition(1, CartPoint->transform().position());
}

std::vector<Ref<SceneObject>>& CartLine::SlotModels(int slot) {
  if (slot == 0) return Slot_1;
  if (slot == 1) return Slot_2;
  return Slot_3;
}

void CartLine::CollectItem(int index, Transform& item) {
  if (index < 0) {
    LogWarn("CartLine {}: item index {} is below 0 (a pickup's ItemIndex counts from 1); ignored",
            gameObject().Path(), index);
    return;
  }
  // Index 5 gives slot 1, place 1; index 13 gives slot 2, place 5, as the last slot has no upper
  // bound here.
  const int slot = index < kItemsPerSlot ? 0 : index < 2 * kItemsPerSlot ? 1 : 2;
  const int inSlot = index - slot * kItemsPerSlot;
  std::vector<Ref<SceneObject>>& models = SlotModels(slot);
  if (inSlot >= static_cast<int>(models.size()) || !models[inSlot]) {
    LogWarn("CartLine {}: Slot_{} has no model {} for item {}; ignored", gameObject().Path(),
            slot + 1, inSlot, index);
    return;
  }
  for (Ref<SceneObject>& m : models)
    if (m) m->SetActive(false);
  SceneObject& model = *models[inSlot];
  model.SetActive(true);
  CollectedItems[slot] = &model;
  // 0 is also the value of an empty slot, so the CollectedItems entry is what tells whether item 0
  // is held.
  CollectedItemsIndex[slot] = index;

  // A model still flying in from an earlier pickup lands first, so its resting place is what
  // is remembered, not a point along the way.
  TweenSystem& tweens = Tweens(world());
  Transform& t = model.transform();
  tweens.KillTweensOf(t, true);
  initialPos = t.localPosition();
  initialScale = t.localScale();
  initialRot = t.localEulerAngles();
  t.SetPosition(item.position());
  t.SetEulerAngles(item.eulerAngles());
  t.SetLocalScale(item.localScale());
  // The targets are local, so they stay right if the model's parent moves during the flight.
  tweens.MoveLocal(t, initialPos, kFlyIn).SetEase(Ease::Linear);
  tweens.RotateLocal(t, initialRot, kFlyIn).SetEase(Ease::Linear);
  tweens.Scale(t, initialScale, kFlyIn).SetEase(Ease::Linear);
}

}  // namespace dd::game
