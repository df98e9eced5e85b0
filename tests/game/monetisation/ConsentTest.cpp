/*
 * Follows a consent answer from the simulated consent form to the places that use it:
 * ConsentManager's flags, the stored values, attribution, the platform, mediation and the
 * secondary network's requests. The first test takes the answer given at start-up; the others work
 * through ConsentSettings, the button that opens the form again later. Each test configures region
 * and purposes, starts the services and waits for the primary network before it looks at the
 * result, since consent is gathered on the way there.
 */
#include <string>

#include "engine/scene/SceneObject.h"
#include "game/monetisation/ConsentManager.h"
#include "game/monetisation/ConsentSettings.h"
#include "tests/game/monetisation/AdsFixture.h"

namespace dd::game {
namespace {

class ConsentTest : public AdsFixture {
 protected:
  static ServicesConfig Config(ConsentGeography geography, const std::string& purposes) {
    ServicesConfig c = TestConfig();
    // Count and SecondaryNpa read the services' records back from the data folder, so the logs
    // have to be written.
    c.writeLogs = true;
    c.primary.consent.geography = geography;
    c.primary.consent.purposes = purposes;
    return c;
  }
  // The settings screen's consent button, as the settings panel holds it.
  ConsentSettings* AddSettingsButton() {
    world->BeginBuild();
    SceneObject* root = world->CreateObject("ConsentSettings");
    button = world->CreateObject("SettingsBtn", root);
    auto* settings = root->AddComponent<ConsentSettings>();
    // The button is assigned before EndBuild and before the first frame, so the component already
    // has it when it starts to run.
    settings->SettingsBtn = button;
    world->EndBuild();
    // One frame at 60 per second lets the component act before a test reads the button's state.
    Run(1.0 / 60.0);
    return settings;
  }
  int Count(const std::string& channel, const std::string& event) {
    int n = 0;
    // The comparison adds 1 or 0. A record without "ev" reads as an empty string instead of
    // throwing.
    for (const auto& r : ServiceRecords(dataDir, channel)) n += r.value("ev", "") == event;
    return n;
  }
  // The "npa" extra of every secondary request so far, oldest first.
  std::vector<std::string> SecondaryNpa() {
    std::vector<std::string> npa;
    for (const auto& r : ServiceRecords(dataDir, "ads"))
      if (r.value("ev", "") == "load" && r.value("net", "") == "secondary")
        npa.push_back(r.value("npa", ""));
    return npa;
  }

  SceneObject* button = nullptr;
};

TEST_F(ConsentTest, TheFlagsFollowTheRegionAndThePurposesAndReachEveryService) {
  struct Case {
    ConsentGeography geography;
    const char* purposes;  // purpose 1 first
    bool eea, personalized;
  };
  // Outside the consent region the purposes don't matter: nothing is granted in the first row, yet
  // adverts are personalised. Inside it one missing purpose is enough to refuse: the third row
  // lacks the ninth, the last row only the tenth.
  const Case cases[] = {
      {ConsentGeography::NotRequired, "00000000000", false, true},
      {ConsentGeography::ConsentRequired, "11111111111", true, true},
      // Purposes 1, 2, 3, 4, 7 and 10 but not 9: six of the seven.
      {ConsentGeography::ConsentRequired, "11110010011", true, false},
      {ConsentGeography::ConsentRequired, "11111111101", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.purposes);
    Restart(true);
    Start(Config(c.geography, c.purposes));
    ASSERT_TRUE(RunUntil([&] { return NetworksReady() && ads->HasRewarded(); }, 20));
    EXPECT_EQ(ConsentManager::isEurArea(), c.eea);
    EXPECT_EQ(ConsentManager::isPersonalized(), c.personalized);
    EXPECT_EQ(store.GetInt("Consent_isEurArea"), c.eea ? 1 : 0);
    EXPECT_EQ(store.GetInt("Consent_isPersonalized"), c.personalized ? 1 : 0);

    const auto sharing = hub->Attribution().LastSharing();
    ASSERT_TRUE(sharing.has_value());
    // The answer travels in the granular options alone; the overall sharing switch stays unset.
    EXPECT_FALSE(sharing->enabled.has_value());
    const auto& dma = sharing->granularOptions.at("google_dma");
    EXPECT_EQ(dma.at("eea"), c.eea ? "1" : "0");
    EXPECT_EQ(dma.at("ad_personalization"), c.personalized ? "1" : "0");
    EXPECT_EQ(dma.at("ad_user_data"), c.personalized ? "1" : "0");
    const auto granted =
        c.personalized ? PlatformConsentStatus::Granted : PlatformConsentStatus::Denied;
    // The four platform consents move together with the one personalisation flag, so a partial
    // grant of purposes denies them all.
    for (auto type : {PlatformConsentType::AdStorage, PlatformConsentType::AnalyticsStorage,
                      PlatformConsentType::AdUserData, PlatformConsentType::AdPersonalization})
      EXPECT_EQ(hub->Platform().Consent(type), granted);
    EXPECT_EQ(hub->Mediation().HasUserConsent(), c.personalized);
    // The secondary network starts first: until the primary has gathered consent its requests
    // ask for non-personalised adverts; the request after a shown advert carries the answer.
    ASSERT_FALSE(SecondaryNpa().empty());
    EXPECT_EQ(SecondaryNpa().front(), "1");
    // An interstitial of the secondary network must be loaded first, because showing it is what
    // leads to the new request read below.
    ASSERT_TRUE(RunUntil([&] { return secondary->HasInterstitial(false); }, 10));
    ads->ShowInterstitial("FinishLine", true);
    Run(2);
    // The first request stays "1" in all four cases, while the newest has "0" where
    // personalisation is allowed.
    EXPECT_EQ(SecondaryNpa().back(), c.personalized ? "0" : "1");
    bool reported = false;
    for (const auto& r : hub->AnalyticsEvents().Recent(256))
      reported = reported || r.body == std::string("{\"PersonalizedAds\":\"") +
                                           (c.personalized ? "True" : "False") + "\"}";
    EXPECT_TRUE(reported);
  }
}

TEST_F(ConsentTest, TheSettingsButtonShowsOnlyInTheConsentRegion) {
  for (const auto geography : {ConsentGeography::NotRequired, ConsentGeography::ConsentRequired}) {
    SCOPED_TRACE(ToString(geography));
    Restart(true);
    Start(Config(geography, "11111111111"));
    ASSERT_TRUE(RunUntil([&] { return primary->isInitialized; }, 20));
    // Added only once the primary network is up, when the region is known.
    AddSettingsButton();
    EXPECT_EQ(button->activeSelf(), geography == ConsentGeography::ConsentRequired);
  }
}

TEST_F(ConsentTest, TwoTapsWhileTheFormLoadsOpenItOnceAndItsAnswersAreApplied) {
  // These purposes lack the ninth, so the run starts without personalisation. The form then
  // answers with all of them, and the flag flipping to true proves that its answers were read.
  ServicesConfig config = Config(ConsentGeography::ConsentRequired, "11110010011");
  config.primary.consent.formPurposes = "11111111111";
  // Stored before Start, because the test ends by looking for a line that the advert layer logs.
  store.SetInt("UseLogs", 1);
  Start(config);
  ASSERT_TRUE(RunUntil([&] { return primary->isInitialized; }, 20));
  ASSERT_FALSE(ConsentManager::isPersonalized());
  ConsentSettings* settings = AddSettingsButton();
  // Start-up may already have shown toasts, so only the increase is checked.
  const int toasts = hub->Toast().Count();
  settings->OpenSettings();
  // Arrives while isLoading is still set and is ignored: one more toast and one form, not two.
  settings->OpenSettings();
  EXPECT_TRUE(settings->isLoading);
  EXPECT_EQ(hub->Toast().Count(), toasts + 1);
  EXPECT_EQ(hub->LastToast()->text, "Loading Consent!");
  ASSERT_TRUE(RunUntil([&] { return !settings->isLoading; }, 5));
  EXPECT_EQ(Count("consent", "form_shown"), 1);
  EXPECT_TRUE(ConsentManager::isPersonalized());
  EXPECT_TRUE(hub->Mediation().HasUserConsent());
  EXPECT_EQ(hub->Attribution().LastSharing()->granularOptions.at("google_dma").at("ad_user_data"),
            "1");
  EXPECT_TRUE(logs.Contains("Consent Successfully updated for existing user!"));
}

TEST_F(ConsentTest, AFormThatFailsIsLoggedAndChangesNothing) {
  ServicesConfig config = Config(ConsentGeography::ConsentRequired, "11110010011");
  // The form would grant everything, so a flag that stays false shows that the answers of a failed
  // form are not applied.
  config.primary.consent.formPurposes = "11111111111";
  config.primary.consent.formError = ConsentFlowError{7, "form unavailable", "cmp offline"};
  store.SetInt("UseLogs", 1);
  Start(config);
  ASSERT_TRUE(RunUntil([&] { return primary->isInitialized; }, 20));
  ConsentSettings* settings = AddSettingsButton();
  settings->OpenSettings();
  ASSERT_TRUE(RunUntil([&] { return !settings->isLoading; }, 5));
  EXPECT_FALSE(ConsentManager::isPersonalized());
  // The needle has to match the logged text exactly, including the missing space after "error.",
  // and the line must appear once.
  EXPECT_EQ(logs.Count(LogLevel::Error,
                       "Failed to show consent privacy settings with error.Message : form "
                       "unavailable and error.CmpMessage : cmp offline"),
            1);
}

TEST_F(ConsentTest, AFormThatClosesAfterTheSettingsScreenWentIsDropped) {
  ServicesConfig config = Config(ConsentGeography::ConsentRequired, "11110010011");
  config.primary.consent.formPurposes = "11111111111";
  Start(config);
  ASSERT_TRUE(RunUntil([&] { return primary->isInitialized; }, 20));
  ConsentSettings* settings = AddSettingsButton();
  settings->OpenSettings();
  // Half a second leaves the form under way, so the screen is destroyed between the request and
  // its callback.
  Run(0.5);
  world->Destroy(&settings->gameObject());
  Run(2);
  EXPECT_EQ(Count("consent", "form_shown"), 1);
  // The answers were given, but nobody was left to read them.
  EXPECT_FALSE(ConsentManager::isPersonalized());
  // The late callback has been taken off the queue, not left waiting for an object that is gone.
  EXPECT_EQ(ThreadDispatcher::Pending(), 0u);
}

}  // namespace
}  // namespace dd::game
