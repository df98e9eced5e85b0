/*
 * Plays the two ways from a star rating to the store's review sheet in the whole game. One goes
 * through AdsManager::GetUserFeedback, which offers FakeReviewPanel if a remote setting asks for
 * it and otherwise goes straight to the review; the other is the FakeRating and AppRating pair. In
 * both a high rating leads to the sheet, or to the store page in the browser if the sheet can't be
 * shown. Stored flags keep a player who has rated from being asked again, so the tests choose with
 * care between a fresh boot and one that keeps the data.
 */
#include <string>

#include "engine/services/ReviewService.h"
#include "game/monetisation/AppRating.h"
#include "game/monetisation/FakeRating.h"
#include "game/monetisation/FakeReviewPanel.h"
#include "game/monetisation/InAppReviewManager.h"
#include "game/monetisation/InAppReviewMobile.h"
#include "tests/game/monetisation/AppFixture.h"

namespace dd::game {
namespace {

class ReviewTest : public AppFixture {
 protected:
  // The advert layer's star panel is offered (a remote setting).
  void BootWithStarPanel(bool fresh = true) {
    // Written before the boot, since the game fetches its remote settings while it starts.
    WriteRemoteConfig(dataDir, R"({"AdsSettings": {"ShowFakeRatingPanel": true}})");
    Boot(Options(fresh));
    ASSERT_TRUE(RunUntil([] { return AdsManager::RemoteSettings().ShowFakeRatingPanel; }, 10));
    // The store review has prepared its request by the time the main scene is up.
    Run(7);
  }
  InAppReviewManager& Manager() { return *AdsManager::Instance->InAppReview; }
  FakeReviewPanel* Panel() { return Find<FakeReviewPanel>(); }
  void RateAndSubmit(int stars) {
    FakeReviewPanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    Click(panel->gameObject().Find("RatingPopup/Stars/Star" + std::to_string(stars)));
    // Submit is hidden until a star is chosen, so the panel gets a few frames to show it before
    // the click.
    Run(0.1);
    Click(panel->gameObject().Find("RatingPopup/SubmitBtn"));
  }
  std::string StorePage() { return InAppReviewMobile::StorePage(world()); }
};

// Ratings 1 to 3 are stored and reported but stop at the thanks popup; 4 and 5 also bring up the
// review sheet.
TEST_F(ReviewTest, OnlyARatingAboveThreeLeadsToTheStoreReview) {
  for (int stars = 1; stars <= 5; ++stars) {
    SCOPED_TRACE(stars);
    // A fresh boot per rating, or the HasRated value of the previous pass would keep the panel
    // away.
    BootWithStarPanel();
    AdsManager::Instance->GetUserFeedback();
    Run(0.1);
    FakeReviewPanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    SceneObject* submit = panel->gameObject().Find("RatingPopup/SubmitBtn");
    EXPECT_FALSE(submit->activeSelf());
    RateAndSubmit(stars);
    // Stars is indexed from 0 while the objects are named from 1: a rating of 3 lights indexes 0,
    // 1 and 2.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(panel->Stars[i]->activeSelf(), i < stars) << "star " << i;
    EXPECT_EQ(store().GetInt("HasRated"), 1);
    EXPECT_EQ(Events("Monetization", "{\"Rating\":\"" + std::to_string(stars) + "\"}"), 1);
    Run(0.3);
    EXPECT_TRUE(panel->ThanksPopup->activeSelf());
    EXPECT_FALSE(panel->RatingPopup->activeSelf());
    Run(1);
    EXPECT_EQ(hub().Review().SheetsShown(), stars > 3 ? 1 : 0);
    // The store page is only the fallback, so the browser stays unused even for the high ratings.
    EXPECT_EQ(hub().Browser().Count(), 0);
    Click(panel->ThanksPopup->Find("CloseBtn"));
    Run(0.1);
    EXPECT_EQ(Panel(), nullptr);
  }
}

TEST_F(ReviewTest, TheStarPanelIsOfferedOncePerRunAndNeverAfterItWasSubmitted) {
  // Not fresh, here and below, so that what one run stores is still there in the next.
  BootWithStarPanel(false);
  AdsManager::Instance->GetUserFeedback();
  AdsManager::Instance->GetUserFeedback();
  Run(0.1);
  std::vector<FakeReviewPanel*> panels;
  world().FindObjectsOfType(panels, true);
  EXPECT_EQ(panels.size(), 1u);
  // Closed without rating: not offered again in this run.
  Click(panels[0]->gameObject().Find("RatingPopup/CloseBtn"));
  Run(0.1);
  AdsManager::Instance->GetUserFeedback();
  Run(0.1);
  EXPECT_EQ(Panel(), nullptr);

  // The next run offers it again; once submitted, neither it nor the store review comes back.
  BootWithStarPanel(false);
  AdsManager::Instance->GetUserFeedback();
  Run(0.1);
  RateAndSubmit(5);
  Run(2);
  EXPECT_EQ(hub().Review().SheetsShown(), 1);
  BootWithStarPanel(false);
  EXPECT_FALSE(Manager().appReview);
  AdsManager::Instance->GetUserFeedback();
  Manager().LaunchReview();
  Run(2);
  EXPECT_EQ(Panel(), nullptr);
  // Zero, although the previous run showed one: the services belong to the GameApp, and each boot
  // builds a new one.
  EXPECT_EQ(hub().Review().SheetsShown(), 0);
}

TEST_F(ReviewTest, WithoutTheStarPanelTheStoreReviewComesDirectly) {
  Boot(Options());
  // The same wait as in BootWithStarPanel, so that the review request is ready before feedback is
  // asked for.
  Run(7);
  AdsManager::Instance->GetUserFeedback();
  Run(1);
  EXPECT_EQ(Panel(), nullptr);
  EXPECT_EQ(hub().Review().SheetsShown(), 1);
  EXPECT_TRUE(Manager().flag);
}

TEST_F(ReviewTest, AStoreReviewThatCannotLaunchOpensTheStorePage) {
  struct Case {
    ReviewError request, launch;
  };
  for (const Case c : {Case{ReviewError::NoError, ReviewError::StoreNotFound},
                       Case{ReviewError::NoError, ReviewError::InternalError}}) {
    SCOPED_TRACE(ToString(c.launch));
    BootWithStarPanel();
    // Set after the boot, when the request has already been prepared, so only the launch can fail.
    hub().SetReviewErrors(c.request, c.launch);
    AdsManager::Instance->GetUserFeedback();
    Run(0.1);
    RateAndSubmit(4);
    Run(1);
    EXPECT_EQ(hub().Review().SheetsShown(), 0);
    EXPECT_EQ(hub().Browser().Count(), 1);
    EXPECT_EQ(hub().Browser().LastUrl().value_or(""), StorePage());
    // Pins the address itself, as the line above would also pass if StorePage and the game were
    // wrong in the same way.
    EXPECT_EQ(StorePage(), "market://details?id=com.dolldash.game");
  }
}

TEST_F(ReviewTest, TheRateButtonPairRatesThenReviewsAndFallsBackToTheStoreOnce) {
  struct Case {
    ReviewError request, launch;
    int stars;
    int sheets, storePages;
  };
  const Case cases[] = {
      {ReviewError::NoError, ReviewError::NoError, 5, 1, 0},
      {ReviewError::NoError, ReviewError::NoError, 3, 0, 0},
      {ReviewError::NoError, ReviewError::StoreNotFound, 4, 0, 1},
      // No request could be prepared: the store page opens, and only once.
      {ReviewError::NetworkError, ReviewError::NoError, 5, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stars);
    Boot(Options());
    // Set before the first frames run, so that preparing the request already meets the error. The
    // check on HasPreparedRequest below confirms it.
    hub().SetReviewErrors(c.request, c.launch);
    Run(1);
    FakeRating* rating = FakeRating::instance;
    ASSERT_NE(rating, nullptr);
    ASSERT_NE(AppRating::instance, nullptr);
    EXPECT_EQ(AppRating::instance->HasPreparedRequest(), c.request == ReviewError::NoError);
    rating->ShowFakeRatingPanel();
    EXPECT_TRUE(rating->Popup->activeSelf());
    Click(rating->Popup->Find("Window/Stars/Star" + std::to_string(c.stars)));
    Click(&rating->Submit->gameObject());
    // No frame has run since the clicks: closing the popup, storing the rating and sending the
    // event happen within the click on Submit.
    EXPECT_FALSE(rating->Popup->activeSelf());
    EXPECT_EQ(store().GetInt("IsRated"), 1);
    EXPECT_EQ(store().GetInt("Rating"), c.stars);
    EXPECT_EQ(Events("Extras", "{\"Rate\":\"" + std::to_string(c.stars) + "\"}"), 1);
    Run(2);
    EXPECT_EQ(hub().Review().SheetsShown(), c.sheets);
    EXPECT_EQ(hub().Browser().Count(), c.storePages);
    // Once rated, the popup is not shown again; it survives the load of the main scene.
    rating->ShowFakeRatingPanel();
    EXPECT_FALSE(rating->Popup->activeSelf());
    Run(6);
    // Comparing the pointer shows that the same object was carried over, not replaced by a new
    // one.
    EXPECT_EQ(FakeRating::instance, rating);
  }
}

}  // namespace
}  // namespace dd::game
