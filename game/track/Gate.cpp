/*
 * Dresses a gate panel on its first frame, then applies its change to each runner that enters. The
 * same authored fields drive both stages: IsColorGate picks between a tint and a body-part change,
 * and _GateType gives the direction. Contact closes the partner's collider before the body is
 * altered, while sound and vibration are kept for the player.
 */
#include "game/track/Gate.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/appearance/BodyManager.h"
#include "game/runner/PlayerManager.h"
#include "game/track/TrackContact.h"
#include "game/track/TrackFeedback.h"

namespace dd::game {

namespace {
const Color kEnhancerTint{1, 0, 0, 1};
const Color kRegulatorTint{0, 1, 0, 1};
}  // namespace

void Gate::Fields(FieldVisitor& f) {
  f("_GateContent", _GateContent);
  f("_OtherGate", _OtherGate);
  f("_IsBodyEnhancer", _IsBodyEnhancer);
  f("IsIgnoreGateColor", IsIgnoreGateColor);
  f("IsColorGate", IsColorGate);
  f("IsGateGood", IsGateGood);
  f("_GateType", _GateType);
  f("BodyPart", BodyPart);
  f("_Value", _Value);
  f("BodyColor", BodyColor);
  f("GateColorSprite", GateColorSprite);
  f("_IconRen", _IconRen);
  f("_Text", _Text);
  f("_AllIcons", _AllIcons);
}

const Asset<Sprite>* Gate::IconFor() const {
  // A part outside the table yields null, and a negative value does too, since it converts to a
  // huge unsigned index. The pointer returned points into _AllIcons, so it must not outlive a
  // change to that vector. For example, an enhancer with _Value 0.5 gets BulkySprite and one with
  // -0.5 gets SlimSprite.
  const auto part = static_cast<std::size_t>(BodyPart);
  if (part >= _AllIcons.size()) return nullptr;
  const IconsForGate& icons = _AllIcons[part];
  return IsEnhancer() && _Value > 0.0f ? &icons.BulkySprite : &icons.SlimSprite;
}

// A gate passed pulses the phone: the vibrator is found while the level is being set up.
void Gate::OnCreate() { PreparePulse(); }

void Gate::OnFirstFrame() {
  // Done before the colour-gate branch returns, so colour gates get the red or green panel as
  // well.
  if (!IsIgnoreGateColor) _GateContent->color = IsEnhancer() ? kEnhancerTint : kRegulatorTint;
  if (IsColorGate) {
    GateColorSprite->SetEnabled(true);
    GateColorSprite->color = BodyColor;
    _IconRen->SetEnabled(false);
    return;
  }
  GateColorSprite->SetEnabled(false);
  if (const Asset<Sprite>* icon = IconFor()) {
    _IconRen->sprite = *icon;
  } else {
    LogWarn("Gate {}: _AllIcons has no entry for {}; the icon is left as authored",
            gameObject().Path(), EnumName(BodyPart));
  }
}

void Gate::OnTriggerBegin(Collider& other) {
  PlayerManager* runner = RunnerFor(other);
  if (!runner) return;
  // This is the partner's collider alone: its panel stays visible but no longer reacts.
  if (_OtherGate) _OtherGate->SetEnabled(false);
  _GateContent->SetEnabled(false);
  if (IsPlayer(other)) {
    PulseForPickup();
    // The sound follows IsGateGood, which is authored separately from the gate's direction: a
    // slimming gate can be good or bad.
    PlayTrackSound(IsGateGood ? SoundType::GateItem : SoundType::ItemPickBad);
  }
  dd::game::BodyManager& body = *runner->BodyManager;
  // A colour gate uses neither BodyPart nor _Value.
  if (IsColorGate)
    body.UpdateBodyColor(BodyColor, IsEnhancer());
  else
    body.UpdateBodyPart(BodyPart, IsEnhancer(), _Value);
}

}  // namespace dd::game
