#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/services/ServiceHub.h"
#include "engine/ui/Text.h"
#include "game/appearance/BodyManager.h"
#include "game/appearance/WearableManager.h"
#include "game/appearance/WearableManagerImproved.h"
#include "game/core/GameData.h"
#include "game/interface/DollFixOffer.h"
#include "game/monetisation/AdsManager.h"
#include "game/runner/References.h"
#include "game/track/DollChecker.h"
#include "tests/game/ending/EndingFixture.h"

namespace dd::game {
namespace {

class DollFixOfferTest : public EndingFixture {
 protected:
  DollFixOffer& offer() { return *ui().DollFixOfferPanel; }
  DollChecker& checker() { return *ending().DollChecker; }
  BodyManager& body() { return *player().BodyManager; }

  // Opens the popup as its openers do: title and variant first, then the object.
  void Show(bool fixAll) {
    offer().FixAllDoll = fixAll;
    offer().PopupTitleText->text = fixAll ? "Not Matching!" : "Your Doll is On Fire!";
    offer().gameObject().SetActive(true);
    Step();
  }
  // Sets the player's doll on fire and wraps it, as a level start would.
  void Burn() {
    const std::string type = EnumName(level().LevelPlayerType);
    app->store().SetInt(type + "_IsOnFire", 1);
    app->store().SetInt(type + "_HasToiletRolls", 1);
    body().IsOnFire = true;
    body().HasToiletRolls = true;
  }
  bool Shown() { return offer().gameObject().activeSelf(); }
  int Interstitials() { return app->services().AdvertsShown(AdKind::Interstitial); }
  // Waits until the networks have a rewarded advert, presses fix and plays the advert out.
  void FixForReward() {
    ASSERT_GE(RunUntil([] { return AdsManager::Instance->HasRewarded(); }, 20), 0.0);
    offer().BUTTON_Fix();
    RunUntil([&] { return !Shown(); }, 40);
  }
  int Children(const Ref<SceneObject>& holder) {
    int n = 0;
    for (const SceneObject* c : holder->children())
      if (!c->destroyed()) ++n;
    return n;
  }
};

// The variants: full or fire-only, fixed for a reward or skipped (with an interstitial from
// level 2 on). The full offer approves the doll either way; the fire-only offer never does.
TEST_F(DollFixOfferTest, FixesOrSkipsEachVariant) {
  struct Case {
    const char* name;
    int visible;
    bool fixAll;
    bool fix;
    int interstitials;
    bool approved;
    bool stillOnFire;
  };
  const Case cases[] = {
      {"full, skipped on level 1", 1, true, false, 0, true, true},
      {"full, skipped on level 2", 2, true, false, 1, true, true},
      {"fire only, skipped", 1, false, false, 0, false, true},
      {"fire only, fixed", 1, false, true, 0, false, false},
      {"full, fixed", 1, true, true, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.visible);
    RunFor(6);  // the networks have their adverts by now
    checker().IsDollApproved = false;
    Burn();
    const std::vector<ItemInfo> reference = level().ItemToWear;
    WearableManagerImproved& outfit = *player().WearableManager->ImprovedManager;
    const int wornBefore = outfit.Worn(reference[0].ItemCategory)->Info.ItemIndex;
    Show(c.fixAll);
    ASSERT_TRUE(Shown());
    const int before = Interstitials();
    if (c.fix)
      FixForReward();
    else
      offer().BUTTON_Skip();
    RunFor(1);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Interstitials() - before, c.interstitials);
    EXPECT_EQ(checker().IsDollApproved, c.approved);
    EXPECT_EQ(body().IsOnFire, c.stillOnFire);
    EXPECT_EQ(body().HasToiletRolls, c.stillOnFire);
    const int wornAfter = outfit.Worn(reference[0].ItemCategory)->Info.ItemIndex;
    const int expectedWorn = c.fix && c.fixAll ? reference[0].ItemIndex : wornBefore;
    EXPECT_EQ(wornAfter, expectedWorn)
        << "only the full fix dresses the doll in the reference look";
    const auto events = Events("GameData");
    const bool reported =
        !events.empty() &&
        events.back() == "{\"LVL_" + std::to_string(c.visible) + "\":\"Doll_Fix_Offer_popup\"}";
    EXPECT_EQ(reported, c.fix);
    app.reset();
  }
}

// The crying copy: 1.3 times larger for a baby (crying), normal size otherwise (sad), and shrunk
// for a stretched torso or head so that it fits the popup.
TEST_F(DollFixOfferTest, SizesTheCryingCopy) {
  struct Case {
    const char* name;
    PlayerType type;
    float spine, head;  // scale x of the parts, 1 = normal
    float size;
    const char* mood;
  };
  const Case cases[] = {
      {"girl", PlayerType::Girl, 1, 1, 1.0f, "SadIdle"},
      {"baby", PlayerType::Baby, 1, 1, 1.3f, "LoserCry"},
      {"stretched spine", PlayerType::Girl, 3.5f, 1, 0.5f, "SadIdle"},
      {"big head alone", PlayerType::Girl, 1, 2, 1.0f, "SadIdle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(1);
    level().LevelPlayerType = c.type;
    body()._Spine.IsNormal = c.spine == 1;
    body()._Spine.Part->transform().SetLocalScale({c.spine, c.spine, c.spine});
    body()._Head.IsNormal = c.head == 1;
    body()._Head.Part->transform().SetLocalScale({c.head, c.head, c.head});
    Show(false);
    ASSERT_TRUE(offer().mainDoll);
    EXPECT_NEAR(offer().mainDoll->transform().localScale().x, c.size, 1e-4f);
    EXPECT_NEAR(offer().mainDoll->transform().localEulerAngles().y, 180.0f, 1e-3f);
    EXPECT_TRUE(offer().mainDollRef->_Anim->GetBool(c.mood));
    EXPECT_TRUE(offer().mainDollRef->Tears_Left->gameObject().activeSelf());
    EXPECT_TRUE(offer().mainDollRef->Tears_Right->gameObject().activeSelf());
    EXPECT_EQ(offer().FixBtnText->text, c.type == PlayerType::Girl ? "Fix Her" : "Fix Him");
    // The copy is the live doll, not its template: it wears the same outfit.
    EXPECT_NE(&offer().mainDoll->gameObject(), &body().gameObject());
    app.reset();
  }
}

// Each showing builds fresh copies and each hiding removes them: nothing is left behind, the
// reference display is back and the interface camera draws what it drew before.
TEST_F(DollFixOfferTest, LeavesNoCopyBehind) {
  Open(1);
  Camera& uiCamera = *gm().UICamera;
  const int mask = uiCamera.cullingMask;
  for (int round = 0; round < 2; ++round) {
    Show(true);
    EXPECT_EQ(Children(offer().DollHolder), 1);
    EXPECT_EQ(Children(offer().DollRefHolder), 1);
    EXPECT_FALSE(ui().RefHolder->activeSelf());
    EXPECT_TRUE(uiCamera.DrawsLayer(0));
    EXPECT_TRUE(uiCamera.DrawsLayer(5)) << "the interface itself is still drawn";
    offer().BUTTON_Skip();
    Step();
    EXPECT_EQ(Children(offer().DollHolder), 0);
    EXPECT_EQ(Children(offer().DollRefHolder), 0);
    EXPECT_FALSE(offer().mainDoll);
    EXPECT_FALSE(offer().refDoll);
    EXPECT_TRUE(ui().RefHolder->activeSelf());
    EXPECT_EQ(uiCamera.cullingMask, mask);
  }
  // A camera that already draws layer 0 is left as it is, in both directions.
  uiCamera.cullingMask = -1;
  Show(false);
  EXPECT_EQ(uiCamera.cullingMask, -1);
  offer().BUTTON_Skip();
  EXPECT_EQ(uiCamera.cullingMask, -1);
}

// A body without its parts list cannot be shown crying; the popup says so in the log and stays
// usable instead of retrying for ever.
TEST_F(DollFixOfferTest, ABodyWithoutReferencesShowsNoCopy) {
  Open(1);
  References* refs = body().GetComponent<References>();
  ASSERT_NE(refs, nullptr);
  app->world().Destroy(refs);
  Step();
  checker().IsDollApproved = false;
  LogCapture capture;
  Show(true);
  EXPECT_EQ(capture.Count(LogLevel::Error, "has no References"), 1);
  Step();
  EXPECT_FALSE(offer().mainDoll);
  EXPECT_EQ(Children(offer().DollHolder), 0);
  offer().BUTTON_Skip();
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(checker().IsDollApproved);
}

}  // namespace
}  // namespace dd::game
