/*
 * Checks how colours reach the outfit and how they are kept as text. A colour change made through
 * the outfit is recorded in the worn item's Info at once, while the colour shown follows over
 * several frames, so tests look at the record first and run frames before reading the setter or
 * renderer. Blinking works on the emission colour instead and leaves the base colour alone. The
 * closing tests turn colours into hex digits and back, with white for stored text that cannot be
 * read.
 */
#include "AppearanceWorld.h"
#include "engine/render/Material.h"
#include "game/appearance/ColorSaver.h"

namespace dd::game {
namespace {

using C = WearableCategory;

class OutfitColourTest : public AppearanceWorld {};

TEST_F(OutfitColourTest, TwoCharactersSharingAMaterialShowTheirOwnColours) {
  world->BeginBuild();
  // Both dolls share this one material. If Set wrote to it, the second colour would replace the
  // first and the material would no longer be white.
  auto material = std::make_shared<Material>();
  SetColor* setters[2];
  for (int i = 0; i < 2; ++i) {
    SceneObject* o = world->CreateObject("Doll" + std::to_string(i));
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    setters[i] = o->AddComponent<SetColor>();
  }
  world->EndBuild();
  setters[0]->color = Color(1, 0, 0, 1);
  setters[1]->color = Color(0, 0, 1, 1);
  setters[0]->Set();
  setters[1]->Set();
  EXPECT_EQ(setters[0]->_renderer->BaseColor(), Color(1, 0, 0, 1));
  EXPECT_EQ(setters[1]->_renderer->BaseColor(), Color(0, 0, 1, 1));
  EXPECT_EQ(material->color, Color::White());
  setters[1]->SetEnabled(false);
  // The new green stays in the setter's field only; the renderer keeps the blue from the earlier
  // Set.
  setters[1]->color = Color(0, 1, 0, 1);
  setters[1]->Set();
  EXPECT_EQ(setters[1]->_renderer->BaseColor(), Color(0, 0, 1, 1)) << "a disabled setter draws nothing";
}

TEST_F(OutfitColourTest, SprayRecordsTheColourAndTweensTheHair) {
  Spawn("girl");
  SetColor& hair = *outfit->Worn_Hair.ColorSetter;
  outfit->UpdateHairColor(Color(1, 0, 0, 1));
  EXPECT_EQ(outfit->Worn_Hair.Info.ColorToApply, Color(1, 0, 0, 1));
  // The worn item and its catalogue entry hold separate records, and both must change before any
  // frame has run.
  EXPECT_EQ(Catalogue(C::Hair, 1).Info.ColorToApply, Color(1, 0, 0, 1));
  Run(0.5f);
  // Half a second is midway through the tween; the next run brings the total to 1.1 seconds, just
  // past its end.
  EXPECT_NE(hair.color, Color(1, 0, 0, 1)) << "the hair turns over a second";
  Run(0.6f);
  EXPECT_EQ(hair.color, Color(1, 0, 0, 1));
  EXPECT_EQ(hair._renderer->BaseColor(), Color(1, 0, 0, 1));
}

TEST_F(OutfitColourTest, SprayWithoutAHairSetterStillRecordsTheColour) {
  Spawn("girl");
  outfit->Worn_Hair.ColorSetter = nullptr;
  outfit->UpdateHairColor(Color(1, 0, 0, 1));
  EXPECT_EQ(outfit->Worn_Hair.Info.ColorToApply, Color(1, 0, 0, 1));
  // A few frames pass, so a tween wrongly started for the missing setter would fail here.
  Run(0.1f);
}

TEST_F(OutfitColourTest, PaintRecoloursOnlyTheDress) {
  Spawn("girl");
  // Putting on a dress empties the shirt and trouser slots, and painting must leave them empty.
  outfit->UpdateItems(Item(C::Dress, 2, Color(1, 1, 0, 1)), nullptr, false);
  // Copied by value before the painting, so the later comparison is with the old colours and not
  // with the live ones.
  const Color shoes = outfit->Worn_Shoes.ColorSetter->color;
  const Color hair = outfit->Worn_Hair.ColorSetter->color;
  outfit->UpdateClothesColor(Color(0, 0, 1, 1));
  Run(0.6f);
  EXPECT_EQ(outfit->Worn_Dress.Info.ColorToApply, Color(0, 0, 1, 1));
  EXPECT_EQ(outfit->Worn_Dress.ColorSetter->color, Color(0, 0, 1, 1));
  EXPECT_FALSE(outfit->Worn_Shirt.Item);
  EXPECT_FALSE(outfit->Worn_Pent.Item);
  EXPECT_EQ(outfit->Worn_Shoes.ColorSetter->color, shoes);
  EXPECT_EQ(outfit->Worn_Hair.ColorSetter->color, hair);
  EXPECT_NE(outfit->Worn_Shoes.Info.ColorToApply, Color(0, 0, 1, 1));
}

// The parameter tells whether the compared item matches: a match glows white, a mismatch red.
class BlinkTest : public OutfitColourTest, public testing::WithParamInterface<bool> {};

TEST_P(BlinkTest, AComparedItemBlinksThreeTimesInNineTenthsOfASecond) {
  const bool matching = GetParam();
  Spawn("girl");
  // Despite its name this is the renderer of the worn shirt, the slot that the call below
  // compares.
  Renderer& dress = *outfit->Worn_Shirt.ColorSetter->_renderer;
  outfit->HighLightItem(Item(C::Shirt, 1), matching, false);
  const Color glow = matching ? Color(1, 1, 1, 1) : Color(1, 0, 0, 1);
  // Sampled in the middle of each 0.15 s half-step: on, off, on, off, on, off.
  std::string pattern;
  // Never reset between half-steps, so the samples stay tied to the start of the blink: they fall
  // at about 0.075, 0.225 and so on up to 0.825 seconds.
  float t = 0;
  for (int half = 0; half < 6; ++half) {
    for (; t < half * 0.15f + 0.075f; t += kFrame) world->Frame(kFrame);
    // A question mark stands for an emission that is neither the glow nor black, so a half-faded
    // colour shows up in the pattern and is not counted as on or off.
    pattern += dress.EmissionColor() == glow ? '1' : (dress.EmissionColor() == Color::Black() ? '0' : '?');
  }
  EXPECT_EQ(pattern, "101010");
  // Takes the time from about 0.825 to 1.125 seconds, well past the 0.9 at which the last blink
  // ends.
  Run(0.3f);
  EXPECT_EQ(dress.EmissionColor(), Color::Black());
  EXPECT_EQ(dress.material()->GetColor("_EmissionColor"), glow) << "the glow colour stays on the material";
}

INSTANTIATE_TEST_SUITE_P(Matching, BlinkTest, testing::Bool());

TEST_F(OutfitColourTest, AnEmptySlotDoesNotBlinkAndTheBodyDoes) {
  Spawn("girl");
  outfit->HighLightItem(Item(C::Dress, 3), true, false);  // no dress worn
  outfit->HighLightItem(ItemInfo{}, false, true);
  // Lies inside the first 0.15 second half-step, when the glow is on. The body glows red because
  // matching was false.
  Run(0.1f);
  EXPECT_EQ(outfit->_TShirtLong->_renderer->EmissionColor(), Color(1, 0, 0, 1));
}

struct TextCase {
  Color colour;
  const char* text;
};

class ColourTextTest : public testing::TestWithParam<TextCase> {};

// Channels are clamped to 0..1, multiplied by 255 and rounded: 0.2 gives 51, written 33, while
// 0.001 gives 0.255 and so 00, and 0.999 gives 254.7 and so FF.
TEST_P(ColourTextTest, ColoursAreWrittenAsEightUpperCaseDigits) {
  EXPECT_EQ(ColorSaver::ToText(GetParam().colour), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Texts, ColourTextTest,
                         testing::Values(TextCase{Color(1, 0, 0, 1), "FF0000FF"}, TextCase{Color(1, 1, 1, 1), "FFFFFFFF"},
                                         TextCase{Color(2, -1, 0.5f, 0), "FF008000"},  // clamped; 127.5 rounds up
                                         TextCase{Color(0.2f, 0.4f, 0.6f, 0.8f), "336699CC"},
                                         TextCase{Color(0.001f, 0.999f, 0, 1), "00FF00FF"}));

// In the short form each digit is doubled, so #F80 reads as FF8800. Forms without alpha get an
// alpha of 1, and lower-case digits are accepted.
TEST(ColourHtmlTest, TheThreeHtmlFormsReadAndNothingElse) {
  Color c;
  ASSERT_TRUE(ColorSaver::ParseHtml("#F80", c));
  EXPECT_EQ(c, Color(1, 0x88 / 255.0f, 0, 1));
  ASSERT_TRUE(ColorSaver::ParseHtml("#3366cc", c));
  EXPECT_EQ(c, Color(0.2f, 0.4f, 0.8f, 1));
  ASSERT_TRUE(ColorSaver::ParseHtml("#336699CC", c));
  EXPECT_EQ(ColorSaver::ToText(c), "336699CC");
  // The rejected texts have no leading #, the wrong number of digits (none, 4, 7 or 9), or a
  // character that is not a hex digit.
  for (const char* bad : {"", "#", "FF0000FF", "#FF00", "#FF0000F", "#GG0000FF", "#FF0000FF0", "red"})
    EXPECT_FALSE(ColorSaver::ParseHtml(bad, c)) << bad;
}

TEST_F(OutfitColourTest, StoredColoursReadBackOrWarnAndAreWhite) {
  // Stored without the # that ParseHtml insists on, so LoadColor has to accept the bare digits.
  ColorSaver::SaveColor("Tint", Color(1, 0, 0, 1));
  EXPECT_EQ(store.GetString("Tint"), "FF0000FF");
  EXPECT_EQ(ColorSaver::LoadColor("Tint"), Color(1, 0, 0, 1));
  // Unreadable and missing entries both come back white; only the warning tells them apart.
  store.SetString("Broken", "pink");
  EXPECT_EQ(ColorSaver::LoadColor("Broken"), Color::White());
  EXPECT_EQ(ColorSaver::LoadColor("Missing"), Color::White());
  EXPECT_EQ(logs.Count(LogLevel::Warn, "'Broken' holds 'pink'"), 1);
  EXPECT_EQ(logs.Count(LogLevel::Warn, "'Missing' was not found"), 1);
}

}  // namespace
}  // namespace dd::game
