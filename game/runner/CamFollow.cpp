/*
 * Places a camera rig at its target plus an offset, with the sideways part scaled down. Auto
 * decides whether follow or AfterUpdate moves the rig, so the two never compete; QuickFollow works
 * in both modes.
 */
#include "game/runner/CamFollow.h"

#include "engine/content/ComponentValidators.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace dd::game {

void CamFollow::Fields(FieldVisitor& f) {
  f("Target", Target);
  f("offset", offset);
  f("desirPos", desirPos);
  f("Auto", Auto);
  f("ExcludeX", ExcludeX);
  f("XOffsetVal", XOffsetVal);
}

void CamFollow::follow() {
  if (Auto || !Target) return;
  const float x = Target->transform().position().x + offset.x;
  // A divisor of 0 (bad content, reported by the validator) leaves the rig on the centre line.
  Place(XOffsetVal != 0.0f ? x / XOffsetVal : 0.0f);
}

void CamFollow::QuickFollow() {
  if (!Target) return;
  Place((Target->transform().position().x + offset.x) * 0.5f);
}

void CamFollow::AfterUpdate() {
  if (!Auto || !Target) return;
  const float x = Target->transform().position().x + offset.x;
  // With the target at x 4 and an offset of 1, the rig goes to 1 when ExcludeX is set, otherwise
  // to 2.5.
  Place(ExcludeX ? x / 5.0f : x * 0.5f);
}

// Reads Target unchecked, so each caller tests it first.
void CamFollow::Place(float sideways) {
  const Vec3 p = Target->transform().position();
  desirPos = {sideways, p.y + offset.y, p.z + offset.z};
  transform().SetPosition(desirPos);
}

void CamFollow::Validate(Component& component, ValidatorReport& report) {
  const auto& c = static_cast<CamFollow&>(component);
  if (c.XOffsetVal == 0.0f)
    report.Error("XOffsetVal", "must not be 0: it divides the runner's sideways position");
}

}  // namespace dd::game
