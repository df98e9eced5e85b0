/*
 * Drives runners and a plain crate through track gates and checks what a gate does to the runner,
 * to its partner and to its own look. A test places a template on the track, moves a body forward
 * with RunTo or by hand, and then reads collider flags, sprites and body state. Physics and set-up
 * happen in Frames(), so results are read after at least one frame. The runners keep their
 * position and body state within a test, so the order of the runs matters.
 */
#include "engine/render/SpriteRenderer.h"
#include "game/appearance/BodyManager.h"
#include "game/track/Gate.h"
#include "tests/game/track/TrackWorld.h"

namespace dd::game {
namespace {

class GateTest : public TrackWorld {
 protected:
  // The template's pair at z, with both gates' fields as `set` gives them.
  struct Pair {
    Gate* left = nullptr;
    Gate* right = nullptr;
  };
  Pair PlacePair(const char* path, float z) {
    // Place has already recorded a failure when the template does not load; the null pair lets a
    // test stop at its own ASSERT_NE.
    SceneObject* root = Place(path, z);
    Pair p;
    if (!root) return p;
    p.left = root->Find("Left")->GetComponent<Gate>();
    p.right = root->Find("Right")->GetComponent<Gate>();
    return p;
  }
  // A shut gate is one whose collider is disabled, so a runner passing through it causes no
  // contact.
  static bool Open(Gate* g) { return g->GetComponent<BoxCollider>()->enabled(); }
  // One arm stands for the body: the arm gates used here are expected to move it away from normal
  // or back.
  static bool Enhanced(PlayerManager* r) { return !r->BodyManager->_Left_Arm.IsNormal; }
};

TEST_F(GateTest, TakingOneGateShutsItsPartnerForEveryoneButLeavesItOpen) {
  Pair pair = PlacePair("track/gate_pair", 6);  // left: bulkier arms, right: slimmer arms
  ASSERT_NE(pair.left, nullptr);
  RunTo(player, -1.5f, 7.5f);
  EXPECT_TRUE(Enhanced(player));
  EXPECT_FALSE(Open(pair.right)) << "the partner shuts";
  EXPECT_TRUE(Open(pair.left)) << "the gate taken stays open";
  EXPECT_FALSE(pair.left->_GateContent->enabled()) << "its panel is hidden";
  // The rival heads for the shut gate: nothing happens. Then it takes the open one.
  RunTo(rival, 1.5f, 7.5f);
  EXPECT_FALSE(Enhanced(rival));
  // RunTo moves a runner forward only while its z is below the target. The rival already stands at
  // 7.5, so without this step back to 3 the next call would end at once and touch nothing.
  rival->transform().SetPosition({-1.5f, 0, 3});
  Frames();
  RunTo(rival, -1.5f, 7.5f);
  EXPECT_TRUE(Enhanced(rival)) << "the other runner can still take the gate that was taken";
}

TEST_F(GateTest, IconsAndTintsBySetUp) {
  struct Case {
    const char* name;
    GateType type;
    float value;
    bool colorGate;
    bool ignoreTint;
    bool bulky;  // the icon shown (for body-part gates)
  };
  // A body gate shows the bulky icon for an enhancer with a value above 0 (1.5 and 2). The values
  // 0 and -1 fall on the slim side, and so does a regulator with the positive value 1.
  const Case cases[] = {
      {"enhancer 1.5", GateType::Enhancer, 1.5f, false, false, true},
      {"enhancer 0", GateType::Enhancer, 0.0f, false, false, false},
      {"enhancer -1", GateType::Enhancer, -1.0f, false, false, false},
      {"regulator 1", GateType::Regulator, 1.0f, false, false, false},
      {"enhancer, own tint", GateType::Enhancer, 2.0f, false, true, true},
      {"colour enhancer", GateType::Enhancer, 1.0f, true, false, false},
      {"colour regulator, own tint", GateType::Regulator, 1.0f, true, true, false},
  };
  // Differs from both red and green, so a gate that keeps its own tint can be told from one that
  // was tinted.
  const Color authored{0.2f, 0.3f, 0.4f, 1};
  float z = 10;
  for (const Case& c : cases) {
    SceneObject* obj = Instantiate(*world, "track/gate");
    Gate* g = obj->GetComponent<Gate>();
    g->_GateType = c.type;
    g->_Value = c.value;
    g->IsColorGate = c.colorGate;
    g->IsIgnoreGateColor = c.ignoreTint;
    g->BodyColor = {0.7f, 0.5f, 0.4f, 1};
    g->BodyPart = BodyPart::Legs;
    g->_GateContent->color = authored;
    // z grows before use, so the seven gates stand at 15, 20 and on to 45, far from the runners
    // waiting at -3.
    obj->transform().SetPosition({0, 0, z += 5});
    Frames();
    const Color tint = c.ignoreTint                   ? authored
                       : c.type == GateType::Enhancer ? Color{1, 0, 0, 1}
                                                      : Color{0, 1, 0, 1};
    EXPECT_EQ(g->_GateContent->color, tint) << c.name;
    EXPECT_EQ(g->GateColorSprite->enabled(), c.colorGate) << c.name;
    EXPECT_EQ(g->_IconRen->enabled(), !c.colorGate)
        << c.name << ": a colour gate never shows the icon";
    if (c.colorGate) {
      EXPECT_EQ(g->GateColorSprite->color, g->BodyColor) << c.name;
    } else {
      // The icon table is indexed by the enum's number, so its entries must stay in the order of
      // BodyPart.
      const IconsForGate& icons = g->_AllIcons[static_cast<int>(BodyPart::Legs)];
      EXPECT_EQ(g->_IconRen->sprite.path, (c.bulky ? icons.BulkySprite : icons.SlimSprite).path)
          << c.name;
    }
  }
}

TEST_F(GateTest, ColourGatesTintTheRunnerThatPassesAndBodyGatesChangeItsParts) {
  Pair colours = PlacePair("track/color_gate_pair", 6);
  ASSERT_NE(colours.left, nullptr);
  RunTo(player, -1.5f, 7.5f);
  RunTo(rival, -1.5f, 7.5f);
  for (PlayerManager* r : {player, rival}) {
    const auto* face = r->WearableManager->ImprovedManager->_Face.get();
    EXPECT_EQ(face->color, colours.left->BodyColor) << r->gameObject().name;
    EXPECT_FALSE(Enhanced(r)) << "a colour gate leaves the parts alone";
  }
  // A regulator gate of the arms brings enhanced arms back.
  player->BodyManager->UpdateBodyPart(BodyPart::Arms, true, 1.5f);
  // Placed at 14, ahead of the player, who stopped at 7.5 after the colour gate.
  Pair arms = PlacePair("track/gate_pair", 14);
  RunTo(player, 1.5f, 15.5f);
  EXPECT_FALSE(Enhanced(player));
  EXPECT_TRUE(arms.right->GetComponent<BoxCollider>()->enabled());
}

TEST_F(GateTest, OtherCollidersLeaveTheGateAlone) {
  Pair pair = PlacePair("track/gate_pair", 6);
  SceneObject* crate = world->CreateObject("Crate");
  crate->AddComponent<Rigidbody>()->SetKinematic(true);
  crate->AddComponent<BoxCollider>();
  crate->transform().SetPosition({-1.5f, 0.5f, 3});
  // 24 steps of 0.25 carry the crate from z 3 to 9, right through the left gate at 6.
  for (int i = 0; i < 24; ++i) {
    crate->transform().Translate({0, 0, 0.25f}, Space::World);
    Frames();
  }
  EXPECT_TRUE(Open(pair.right));
  EXPECT_TRUE(pair.left->_GateContent->enabled());
}

}  // namespace
}  // namespace dd::game
