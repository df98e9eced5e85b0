#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/appearance/BodyManager.h"
#include "game/appearance/SetColor.h"
#include "game/appearance/WearableManager.h"
#include "game/appearance/WearableManagerImproved.h"
#include "game/core/GameData.h"
#include "game/core/ReferenceManager.h"
#include "game/runner/References.h"
#include "game/track/CartLine.h"
#include "tests/game/ending/EndingFixture.h"

namespace dd::game {
namespace {

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kWhite = Color::White();
const Color kGlowMatch{1, 1, 1, 1};
const Color kGlowMiss{1, 0, 0, 1};

ItemInfo Item(WearableCategory category, int index, Color color = Color::White()) {
  ItemInfo info;
  info.ItemCategory = category;
  info.ItemIndex = index;
  info.ColorToApply = color;
  return info;
}

// The glow the comparison's blink leaves on a setter's own material: white for a match, red for
// a miss, black when it never blinked.
Color Glow(const Ref<SetColor>& setter) {
  if (!setter || !setter->_renderer) return Color::Black();
  return setter->_renderer->material(setter->MatIndex)->GetColor("_EmissionColor");
}

class ComparisonTest : public EndingFixture {
 protected:
  WearableManagerImproved& outfit(PlayerManager& runner) {
    return *runner.WearableManager->ImprovedManager;
  }
  // Dresses `runner` without flights, as the level would have left it.
  void Wear(PlayerManager& runner, const std::vector<ItemInfo>& items) {
    for (const ItemInfo& i : items) outfit(runner).UpdateItems(i, nullptr, false);
  }
  // Judges the level now against `reference`, as the interface does 4 s after the finish.
  double Judge(const std::vector<ItemInfo>& reference) {
    level().ItemToWear = reference;
    comparison().Init();
    comparison().gameObject().SetActive(true);
    comparison().StartComparing();
    return Now();
  }
  std::string_view State(PlayerManager& runner) { return runner._Anim->CurrentStateName(); }
};

// Each criterion is judged on its own: a body step, then one step per reference item, each worth
// 100 / (n + 1) and each leaving its item glowing white (match) or red (miss).
TEST_F(ComparisonTest, JudgesEachCriterionOnItsOwn) {
  struct Case {
    const char* name;
    std::vector<ItemInfo> reference;
    std::vector<ItemInfo> worn;
    void (*after)(WearableManagerImproved&);  // paint or spray after dressing
    float score;
    const char* text;
    std::vector<bool> matches;  // per reference item
  };
  const Case cases[] = {
      {"hair colour wrong",
       {Item(WearableCategory::Hair, 1, kWhite), Item(WearableCategory::Dress, 1),
        Item(WearableCategory::Shoes, 1)},
       {Item(WearableCategory::Hair, 1, kRed), Item(WearableCategory::Dress, 1),
        Item(WearableCategory::Shoes, 1)},
       nullptr,
       75.0f,
       "75%",
       {false, true, true}},
      {"a miss after a match",
       {Item(WearableCategory::Dress, 1), Item(WearableCategory::Shoes, 1),
        Item(WearableCategory::Hair, 1, kWhite)},
       {Item(WearableCategory::Dress, 1), Item(WearableCategory::Shoes, 2),
        Item(WearableCategory::Hair, 1, kWhite)},
       nullptr,
       75.0f,
       "75%",
       {true, false, true}},
      {"paint on the dress, spray on the hair",
       {Item(WearableCategory::Hair, 1, kWhite), Item(WearableCategory::Dress, 1, kWhite)},
       {Item(WearableCategory::Hair, 1, kWhite), Item(WearableCategory::Dress, 1, kWhite)},
       [](WearableManagerImproved& o) {
         o.UpdateClothesColor(kBlue);
         o.UpdateHairColor(kBlue);
       },
       200.0f / 3.0f,
       "67%",
       {false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(1);  // a girl, alone
    Wear(player(), c.worn);
    if (c.after) c.after(outfit(player()));
    RunFor(1.5);  // recolours and blinks of the set-up are over
    Judge(c.reference);
    const double steps = static_cast<double>(c.reference.size()) + 1;
    RunFor(steps + 1);  // past the verdict and the text's last pulse
    EXPECT_FLOAT_EQ(comparison().PlayerPercentage, c.score);
    EXPECT_EQ(comparison().PlayerPercentageText->text, c.text);
    EXPECT_EQ(Glow(outfit(player())._CurrentActiveBody), kGlowMatch);
    WearableManagerImproved& reference =
        *ui()._BuildReference->ActiveBody->wearableManager->ImprovedManager;
    for (std::size_t i = 0; i < c.reference.size(); ++i) {
      const WearableCategory category = c.reference[i].ItemCategory;
      const Color expected = c.matches[i] ? kGlowMatch : kGlowMiss;
      EXPECT_EQ(Glow(outfit(player()).Worn(category)->ColorSetter), expected) << i;
      // Alone on the stage, the reference doll shows the same verdicts.
      EXPECT_EQ(Glow(reference.Worn(category)->ColorSetter), expected) << i;
    }
    app.reset();
  }
}

TEST_F(ComparisonTest, ScoreTextIsClampedAndRoundedUp) {
  struct Case {
    float score;
    const char* text;
  };
  const Case cases[] = {{0.0f, "1%"},   {0.4f, "1%"},     {100.0f / 3.0f, "34%"},
                        {75.0f, "75%"}, {99.01f, "100%"}, {150.0f, "100%"}};
  for (const Case& c : cases) EXPECT_EQ(ComparisonManager::ScoreText(c.score), c.text) << c.score;
}

// Alone and below the passing score: the loser's tears and the fail sound at the verdict, then
// level failed and the view closed 2 s later, the level-failed call first.
TEST_F(ComparisonTest, AFailedSoloLevelCriesThenFailsThenCloses) {
  Open(1);
  level().PassingScore = 60;
  Wear(player(), {Item(WearableCategory::Dress, 1)});
  RunFor(1);
  ClearSounds();
  const double t0 = Judge({Item(WearableCategory::Dress, 2)});  // body 50, dress missed
  EXPECT_FLOAT_EQ(comparison().PlayerPercentage, 50.0f);
  EXPECT_EQ(Plays(SoundType::StarPoint), 1);

  const double verdict = RunUntil([&] { return Plays(SoundType::Fail) > 0; }, 5);
  EXPECT_AT(verdict - t0, 2.0);
  EXPECT_TRUE(player().Tears_Left->gameObject().activeSelf());
  EXPECT_TRUE(player().Tears_Right->gameObject().activeSelf());
  Step();
  EXPECT_EQ(State(player()), "Loser");
  EXPECT_FALSE(ui().LevelFailPanel->activeSelf());

  const double failed = RunUntil([&] { return ui().LevelFailPanel->activeSelf(); }, 5);
  EXPECT_AT(failed - t0, 4.0);
  // Closed in the same frame, after the level-failed call (which closing would have cancelled).
  EXPECT_FALSE(comparison().gameObject().activeSelf());
  EXPECT_FALSE(ui()._BuildReference->gameObject().parent()->activeSelf());
  EXPECT_EQ(ui().CurrentPanel, Panel::LevelFail);
  const auto events = Events("GameData");
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "{\"LVL_1\":\"Fail\"}");
  EXPECT_EQ(GameData::VisibleLevelId(), 1);
}

// With a rival both are judged side by side; the higher score wins and a tie goes to the player.
TEST_F(ComparisonTest, AgainstTheRivalTheHigherScoreWinsAndATieGoesToThePlayer) {
  struct Case {
    const char* name;
    bool rivalDressed;
    bool playerDressed;
    bool won;
  };
  const Case cases[] = {{"tie", true, true, true}, {"rival ahead", true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(2);  // a boy against the rival
    ASSERT_TRUE(level().HasAI);
    const std::vector<ItemInfo> reference = level().ItemToWear;
    ASSERT_EQ(reference.size(), 3u);
    if (c.playerDressed) {
      Wear(player(), reference);
    } else {
      // Another item of each reference category.
      for (ItemInfo other : reference) {
        const auto& catalogue = *outfit(player()).Catalogue(other.ItemCategory);
        other.ItemIndex = other.ItemIndex % static_cast<int>(catalogue.size()) + 1;
        Wear(player(), {other});
      }
    }
    if (c.rivalDressed) Wear(rival(), reference);
    RunFor(1);
    const double t0 = Judge(reference);
    const double verdict =
        RunUntil([&] { return State(player()) == (c.won ? "KickAI" : "Loser"); }, 6);
    EXPECT_AT(verdict - t0, 4.0);
    EXPECT_FLOAT_EQ(comparison().AIPercentage, 100.0f);
    EXPECT_FLOAT_EQ(comparison().PlayerPercentage, c.won ? 100.0f : 25.0f);
    if (!c.won) {
      EXPECT_EQ(State(rival()), "Winner");
    }
    const double closed = RunUntil([&] { return !comparison().gameObject().activeSelf(); }, 4);
    EXPECT_AT(closed - t0, 6.0);
    EXPECT_EQ(ui().LevelFailPanel->activeSelf(), !c.won);
    RunFor(1);
    EXPECT_NEAR(gm().JudgeCam->transform().localPosition().x, 0.0f, 1e-4f);
    app.reset();
  }
}

// On item levels the collected numbers are judged, 100 / m each, and one collected twice counts
// twice: the score passes 100 while the text stops there.
TEST_F(ComparisonTest, AnItemLevelCountsEveryCollectedCopy) {
  Open(1);
  level().HasItems = true;
  level().ItemToCollect = {2, 5};
  CartLine* cart = player().Refs->Cart.get();
  ASSERT_NE(cart, nullptr);
  cart->CollectedItemsIndex = {5, 2, 5};
  comparison().Init();
  comparison().gameObject().SetActive(true);
  const double t0 = Now();
  comparison().StartComparing();
  EXPECT_FLOAT_EQ(comparison().PlayerPercentage, 50.0f);  // item 2, at once
  RunFor(1);
  EXPECT_FLOAT_EQ(comparison().PlayerPercentage, 150.0f);  // item 5, twice
  const double verdict = RunUntil([&] { return State(player()) == "Winner"; }, 4);
  EXPECT_AT(verdict - t0, 2.0);
  RunFor(1);
  EXPECT_EQ(comparison().PlayerPercentageText->text, "100%");
}

// The score displays: side by side against a rival, the player's alone in the middle otherwise.
TEST_F(ComparisonTest, PlacesTheScoreDisplays) {
  Open(2);
  EXPECT_TRUE(comparison().AIScore->activeSelf());
  EXPECT_EQ(comparison().PlayerScore->transform().localPosition(), Vec3(180, 330, 0));
  EXPECT_EQ(comparison().AIScore->transform().localPosition(), Vec3(-180, 330, 0));
  // Still there once the view is shown and laid out.
  comparison().gameObject().SetActive(true);
  Step();
  EXPECT_EQ(comparison().PlayerScore->transform().localPosition(), Vec3(180, 330, 0));
  app.reset();

  Open(1);
  EXPECT_FALSE(comparison().AIScore->activeSelf());
  comparison().gameObject().SetActive(true);
  Step();
  EXPECT_EQ(comparison().PlayerScore->transform().localPosition(), Vec3(0, 330, 0));
}

}  // namespace
}  // namespace dd::game
