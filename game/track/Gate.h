#pragma once
// A panel across the track, usually one of a pair side by side. Running through it makes one
// body part bulkier (an enhancer) or slimmer (a regulator), or tints the body. Taking one gate
// of a pair shuts its partner for everyone; the gate taken stays open for the other runner.
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "game/appearance/BodyPart.h"

namespace dd {
class Collider;
class SpriteRenderer;
class Text;
}  // namespace dd

namespace dd::game {

DD_ENUM(GateType, Regulator = 0, Enhancer = 1)

// The two icons of one body part: slimmer and bulkier.
struct IconsForGate {
  Asset<Sprite> SlimSprite;
  Asset<Sprite> BulkySprite;

  void Fields(FieldVisitor& f) {
    f("SlimSprite", SlimSprite);
    f("BulkySprite", BulkySprite);
  }
};

class Gate : public Component {
  DD_COMPONENT(Gate)
 public:
  using Type = GateType;

  Ref<SpriteRenderer> _GateContent;
  Ref<Collider> _OtherGate;
  bool _IsBodyEnhancer = false;
  bool IsIgnoreGateColor = false;
  bool IsColorGate = false;
  bool IsGateGood = false;
  Type _GateType = Type::Regulator;
  dd::game::BodyPart BodyPart = dd::game::BodyPart::Torso;
  float _Value = 0.0f;
  Color BodyColor = Color::White();
  Ref<SpriteRenderer> GateColorSprite;
  Ref<SpriteRenderer> _IconRen;
  Ref<Text> _Text;
  // Indexed by body part.
  std::vector<IconsForGate> _AllIcons;

  void Fields(FieldVisitor& f) override;
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnTriggerBegin(Collider& other) override;

  [[nodiscard]] bool IsEnhancer() const { return _GateType == Type::Enhancer; }
  // The icon a body-part gate shows: bulky for an enhancer, slim for a regulator and for any
  // gate whose value would not make the part bigger.
  [[nodiscard]] const Asset<Sprite>* IconFor() const;
};

}  // namespace dd::game
