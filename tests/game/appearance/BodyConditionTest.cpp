/*
 * Checks how a body changes shape, colour and condition, and how that reaches the runner's height,
 * the normality checks and the stored settings. Every test starts from a spawned girl and calls
 * methods of the body; where a change is tweened, it runs 0.6 seconds before reading the result.
 * Fire and toilet paper go through the store: the level number and the saved keys decide what the
 * body shows, and fixing the body writes the keys back.
 */
#include "AppearanceWorld.h"

namespace dd::game {
namespace {

class BodyConditionTest : public AppearanceWorld {
 protected:
  void SetUp() override {
    AppearanceWorld::SetUp();
    Spawn("girl");
    Run(kFrame);  // the body's first frame takes the runner's movement
  }
  Transform& Part(const BodyPartInfo& p) { return p.Part->transform(); }
};

// Both arms are asked for 2.0 and stop at their upper bound 1.8. The second call passes 2.0 as
// well, yet the arms return to 1.0: with the flag false, the factor does not set the target.
TEST_F(BodyConditionTest, EnhancersAreBoundedAndRegulatorsRestore) {
  // Asserted first, so a model with another bound fails here and not in the scale checks that
  // depend on it.
  ASSERT_FLOAT_EQ(body->_Left_Arm.MaxValue, 1.8f);
  body->UpdateBodyPart(BodyPart::Arms, true, 2.0f);
  Run(0.6f);
  EXPECT_FLOAT_EQ(Part(body->_Left_Arm).localScale().x, 1.8f);
  EXPECT_FLOAT_EQ(Part(body->_Right_Arm).localScale().y, 1.8f);
  EXPECT_FALSE(body->_Left_Arm.IsNormal);
  EXPECT_FALSE(body->_Right_Arm.IsNormal);
  EXPECT_FALSE(body->IsBodyNormal());
  body->UpdateBodyPart(BodyPart::Arms, false, 2.0f);
  Run(0.6f);
  EXPECT_FLOAT_EQ(Part(body->_Left_Arm).localScale().x, 1.0f);
  EXPECT_TRUE(body->IsBodyNormal());
}

// Each factor multiplies the scale already reached: 1.2, then 1.2 * 1.2 = 1.44, then 1.44 * 1.5 =
// 2.16, which is held to the head's MaxValue.
TEST_F(BodyConditionTest, EnhancersCompoundFromTheScaleReached) {
  body->UpdateBodyPart(BodyPart::Head, true, 1.2f);
  Run(0.6f);
  body->UpdateBodyPart(BodyPart::Head, true, 1.2f);
  Run(0.6f);
  EXPECT_NEAR(Part(body->_Head).localScale().x, 1.44f, 1e-4f);
  body->UpdateBodyPart(BodyPart::Head, true, 1.5f);
  Run(0.6f);
  EXPECT_FLOAT_EQ(Part(body->_Head).localScale().x, body->_Head.MaxValue);
}

// Each call multiplies the spine by 1.2 and the head by 0.5, so two of them give 1.44 and 0.5 *
// 0.5 = 0.25.
TEST_F(BodyConditionTest, TwoTorsosHalveTheHeadTwice) {
  body->UpdateTorso(true, 1.2f);
  Run(0.6f);
  body->UpdateTorso(true, 1.2f);
  Run(0.6f);
  EXPECT_NEAR(Part(body->_Spine).localScale().x, 1.44f, 1e-4f);
  EXPECT_NEAR(Part(body->_Head).localScale().x, 0.25f, 1e-4f);
  EXPECT_FALSE(body->_Spine.IsNormal);
  EXPECT_TRUE(body->_Head.IsNormal) << "only the spine's flag is written";
  // One call undoes both enhancements, because it goes back to 1.0 and does not divide by the last
  // factor.
  body->UpdateTorso(false, 1.0f);
  Run(0.6f);
  EXPECT_FLOAT_EQ(Part(body->_Spine).localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(Part(body->_Head).localScale().x, 1.0f);
}

// The head inherits the neck's scale, so its own y becomes 1 / 1.5 = 0.667 and the product, read
// through lossyScale, stays 1. The neck grows in y alone.
TEST_F(BodyConditionTest, ALongerNeckKeepsTheHeadsHeight) {
  body->UpdateNeck(true, 1.5f);
  Run(0.6f);
  EXPECT_NEAR(Part(body->_Neck).localScale().y, 1.5f, 1e-4f);
  EXPECT_NEAR(Part(body->_Neck).localScale().x, 1.0f, 1e-4f);
  EXPECT_NEAR(Part(body->_Head).localScale().y, 1.0f / 1.5f, 1e-4f);
  EXPECT_NEAR(Part(body->_Head).lossyScale().y, 1.0f, 1e-4f);
}

TEST_F(BodyConditionTest, ShouldersAndTheirArmPivotsScaleApart) {
  body->UpdateShoulders(true, 2.0f);  // clamped up to the shoulders' lower bound 2.4
  Run(0.6f);
  // The bounded 2.4 reaches the shoulder as 1.2, half of it, and the arm's parent as 0.96, two
  // fifths of it, so neither scale equals the factor.
  EXPECT_NEAR(Part(body->_Left_Shoulder).localScale().x, 1.2f, 1e-4f);
  EXPECT_NEAR(Part(body->_Right_Arm).parent()->localScale().x, 0.96f, 1e-4f);
  EXPECT_FALSE(body->_Right_Shoulder.IsNormal);
}

struct LegCase {
  // Passed to UpdateLegs as it stands, before the bounds apply.
  float factor;
  float height;  // the runner's height offset afterwards
};

class LegHeightTest : public BodyConditionTest, public testing::WithParamInterface<LegCase> {};

TEST_P(LegHeightTest, LegsLiftOrLowerTheBody) {
  body->UpdateLegs(true, GetParam().factor);
  Run(0.6f);
  // The sign flips below normal length, and the sinking grows with the scale: 0.7 gives -0.8,
  // while 0.2 is first raised to 0.5 and gives only -0.571.
  EXPECT_NEAR(movement->desireHight, GetParam().height, 1e-4f);
  body->UpdateLegs(false, 1.0f);
  Run(0.6f);
  EXPECT_NEAR(movement->desireHight, 0.0f, 1e-5f);
  EXPECT_FLOAT_EQ(Part(body->_Left_Leg).localScale().x, 1.0f);
}

// Bounds 0.5..1.8: long legs rise by s / 1.8, short ones sink by s / (0.5 * 1.75).
INSTANTIATE_TEST_SUITE_P(Legs, LegHeightTest,
                         testing::Values(LegCase{1.8f, 1.0f}, LegCase{1.5f, 1.5f / 1.8f}, LegCase{0.7f, -0.7f / 0.875f},
                                         LegCase{0.2f, -0.5f / 0.875f}));

TEST_F(BodyConditionTest, BodyColourTintsOrWhitensAndDecidesNormality) {
  const Color green(0, 1, 0, 1);
  body->UpdateBodyColor(green, true);
  EXPECT_EQ(outfit->_Face->color, green);
  // All variants take the tint, shown or not, so the skin keeps its colour when an outfit change
  // shows another one.
  for (SetColor* variant : outfit->BodyVariants()) EXPECT_EQ(variant->color, green) << variant->gameObject().name;
  EXPECT_FALSE(body->IsBodyNormal());
  EXPECT_FALSE(body->IsBodyColorNormal());
  // The two checks ask different things. IsBodyNormal compares with the level's skin colour,
  // IsBodyColorNormal with an untinted body, so after the whitening below they disagree: the level
  // wants green and the body is white.
  level->BodyColor = green;
  EXPECT_TRUE(body->IsBodyNormal()) << "the level's skin colour is the normal one";
  // With false the colour passed in is ignored: red goes in and white comes out.
  body->UpdateBodyColor(Color(1, 0, 0, 1), false);
  EXPECT_EQ(outfit->_Face->color, Color::White());
  EXPECT_EQ(outfit->_DressBody->color, Color::White());
  EXPECT_FALSE(body->IsBodyNormal());
  EXPECT_TRUE(body->IsBodyColorNormal());
}

TEST_F(BodyConditionTest, ABabyHasOnlyItsFaceTinted) {
  // From here until the next Spawn, character, outfit and body point at the destroyed girl and
  // must not be used.
  world->Destroy(character);
  Run(kFrame);
  Spawn("baby");
  body->UpdateBodyColor(Color(0, 0, 1, 1), true);
  EXPECT_EQ(outfit->_Face->color, Color(0, 0, 1, 1));
  EXPECT_EQ(outfit->UpperBody->color, Color::White());
  EXPECT_FALSE(body->IsBodyColorNormal());
  body->UpdateBodyColor(Color(0, 0, 1, 1), false);
  EXPECT_TRUE(body->IsBodyColorNormal());
  EXPECT_TRUE(body->IsBodyNormal());
}

struct ConditionCase {
  int levelNo;
  int storedBefore;  // for Girl and for Boy
  int fire;          // Girl_IsOnFire afterwards
  int paper;         // Girl_HasToiletRolls afterwards
};

class LevelStartTest : public BodyConditionTest, public testing::WithParamInterface<ConditionCase> {};

// Levels 1, 5 and 8 light the fire, 0 and 3 put it out, 4 and 6 keep the stored value. Toilet
// paper is set at 6, cleared at 0, 5 and 8, and kept at 1 and 4. The stored key, the body's flag
// and the visible object have to agree each time.
TEST_P(LevelStartTest, FireAndToiletPaperFollowTheLevelNumber) {
  const ConditionCase c = GetParam();
  store.SetInt("LevelNo", c.levelNo);
  for (const char* key : {"Girl_IsOnFire", "Boy_IsOnFire", "Girl_HasToiletRolls", "Boy_HasToiletRolls"})
    store.SetInt(key, c.storedBefore);
  body->CheckForFire();
  body->CheckForToiletPaper();
  EXPECT_EQ(store.GetInt("Girl_IsOnFire"), c.fire);
  EXPECT_EQ(store.GetInt("Girl_HasToiletRolls"), c.paper);
  EXPECT_EQ(body->IsOnFire, c.fire == 1);
  EXPECT_EQ(body->HeadFire->activeSelf(), c.fire == 1);
  EXPECT_EQ(body->HasToiletRolls, c.paper == 1);
  EXPECT_EQ(body->ToiletPaper->activeSelf(), c.paper == 1);
  // A set level clears the other types; a kept one leaves them.
  const bool fireSet = c.levelNo == 1 || c.levelNo == 5 || c.levelNo == 8;
  const bool fireReset = c.levelNo == 0 || c.levelNo == 3;
  // The boy's key tells a set level from a kept one. At level 5 with 1 stored the girl ends at 1
  // either way, but the boy drops to 0 because the level was set for the girl.
  EXPECT_EQ(store.GetInt("Boy_IsOnFire"), fireSet || fireReset ? 0 : c.storedBefore);
}

// Levels 1, 4 and 6 come twice, with 0 and with 1 stored, since a single stored value cannot tell
// a kept key from one written with the same value.
INSTANTIATE_TEST_SUITE_P(Levels, LevelStartTest,
                         testing::Values(ConditionCase{0, 1, 0, 0}, ConditionCase{1, 0, 1, 0}, ConditionCase{1, 1, 1, 1},
                                         ConditionCase{3, 1, 0, 1}, ConditionCase{5, 1, 1, 0}, ConditionCase{6, 0, 0, 1},
                                         ConditionCase{6, 1, 1, 1}, ConditionCase{8, 1, 1, 0}, ConditionCase{4, 1, 1, 1},
                                         ConditionCase{4, 0, 0, 0}));

// The first call stores the fire under the girl's key, as the level's type is the spawned girl's.
// The rival girl reads that same key, though she is not the runner's body.
TEST_F(BodyConditionTest, TheRivalOfTheLevelsTypeCatchesFireToo) {
  store.SetInt("LevelNo", 1);
  body->CheckForFire();
  SceneObject* rivalObj = Instantiate(*world, "characters/girl");
  BodyManager* rival = rivalObj->GetComponent<BodyManager>();
  rival->CheckForFire();
  EXPECT_TRUE(rival->IsOnFire);
  SceneObject* boyObj = Instantiate(*world, "characters/boy");
  BodyManager* boy = boyObj->GetComponent<BodyManager>();
  boy->CheckForFire();
  EXPECT_FALSE(boy->IsOnFire) << "a body reads the key of its own type";
}

TEST_F(BodyConditionTest, PuttingOutTheFireHaltsDancesAndReleasesTheRunner) {
  store.SetInt("LevelNo", 1);
  body->CheckForFire();
  ASSERT_TRUE(body->IsOnFire);
  // Cleared beforehand, so the true expected after FixFire can only come from that call.
  movement->TempStop = false;
  Animator& anim = *runner->_Anim;
  body->FixFire(false);
  EXPECT_TRUE(movement->TempStop);
  EXPECT_TRUE(anim.IsTriggerSet("Idle"));
  // The fallback -1 tells a stored 0 from a missing key.
  EXPECT_EQ(store.GetInt("Girl_IsOnFire", -1), 0);
  EXPECT_FALSE(body->IsOnFire);
  EXPECT_FALSE(body->HeadFire->activeSelf());
  EXPECT_TRUE(body->ExtinguisherSmoke->activeSelf());
  // Counted from FixFire, the dance starts between 1.9 and 2.1 seconds with the runner still held,
  // and the runner is free by 5.1 seconds.
  Run(1.9f);
  EXPECT_NE(anim.CurrentStateName(), "RampDance");
  Run(0.2f);
  EXPECT_EQ(anim.CurrentStateName(), "RampDance");
  EXPECT_TRUE(movement->TempStop);
  Run(3.0f);
  EXPECT_FALSE(movement->TempStop);
}

// The key and the flame are set directly and CheckForFire is not called, so IsOnFire stays false.
// FixFire then clears both, but neither stops the runner nor shows the smoke.
TEST_F(BodyConditionTest, FixingAFireThatIsNotBurningOnlyClearsTheSetting) {
  store.SetInt("Girl_IsOnFire", 1);
  body->HeadFire->SetActive(true);
  movement->TempStop = false;
  body->FixFire(true);
  EXPECT_EQ(store.GetInt("Girl_IsOnFire", -1), 0);
  EXPECT_FALSE(body->HeadFire->activeSelf());
  EXPECT_FALSE(movement->TempStop);
  EXPECT_FALSE(body->ExtinguisherSmoke->activeSelf());
}

TEST_F(BodyConditionTest, FixBodyRestoresEverything) {
  store.SetInt("LevelNo", 3);
  body->CheckForToiletPaper();
  body->UpdateLegs(true, 0.6f);
  body->UpdateNeck(true, 2.0f);
  body->UpdateBodyColor(Color(1, 0, 0, 1), true);
  Run(0.6f);
  body->FixBody();
  // The height is 0 at once, before any frame. It is read again after the tweens, since a leg
  // tween that still moved it would show only then.
  EXPECT_EQ(movement->desireHight, 0.0f);
  Run(0.6f);
  EXPECT_TRUE(body->IsBodyNormal());
  EXPECT_TRUE(body->IsBodyColorNormal());
  EXPECT_FALSE(body->HasToiletRolls);
  EXPECT_EQ(store.GetInt("Girl_HasToiletRolls", -1), 0);
  EXPECT_NEAR(movement->desireHight, 0.0f, 1e-5f);
}

}  // namespace
}  // namespace dd::game
