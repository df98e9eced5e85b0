/*
 * Checks the event name and JSON body that AnalyticsManager builds from a list of strings. The
 * fixture binds a recording service to the static manager before each test, so whatever
 * ReportCustomEvent sends lands in `events`, where the tests compare it as raw text or parse it
 * back.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/services/AnalyticsEventService.h"
#include "game/monetisation/AnalyticsManager.h"

namespace dd::game {
namespace {

struct RecordingAnalytics final : AnalyticsEventService {
  struct Event {
    std::string name, body;
  };
  std::vector<Event> events;
  std::vector<std::pair<std::string, std::string>> errors;
  void ReportEvent(std::string_view name, std::string_view body) override {
    events.push_back({std::string(name), std::string(body)});
  }
  void ReportAdRevenue(const AnalyticsAdRevenue&) override {}
  void ReportError(std::string_view condition, std::string_view details) override {
    errors.emplace_back(condition, details);
  }
};

class AnalyticsManagerTest : public testing::Test {
 protected:
  void SetUp() override { AnalyticsManager::Bind(&service); }
  // The manager is static and outlives the fixture, so it has to let go of `service` before that
  // member is destroyed.
  void TearDown() override { AnalyticsManager::Bind(nullptr); }
  RecordingAnalytics service;
};

// The last element is the value and each one before it is a key. "Version", "4.1.0", "October 01,
// 2024" gives two nested objects around the date, while a single element has no key and becomes a
// bare JSON string.
TEST_F(AnalyticsManagerTest, BodiesNestOneLevelPerElement) {
  struct Case {
    AnalyticsType type;
    std::vector<std::string> data;
    const char* name;
    const char* body;
  };
  const Case cases[] = {
      {AnalyticsType::Monetization,
       {"InternetPopup", "Show"},
       "Monetization",
       R"({"InternetPopup":"Show"})"},
      {AnalyticsType::Monetization,
       {"Version", "4.1.0", "October 01, 2024"},
       "Monetization",
       R"({"Version":{"4.1.0":"October 01, 2024"}})"},
      {AnalyticsType::GameData, {"LVL_12", "Complete"}, "GameData", R"({"LVL_12":"Complete"})"},
      {AnalyticsType::GameData, {"LVL_4", "Idle Start"}, "GameData", R"({"LVL_4":"Idle Start"})"},
      {AnalyticsType::Extras, {"Rate", "5"}, "Extras", R"({"Rate":"5"})"},
      {AnalyticsType::Extras, {"x"}, "Extras", R"("x")"},
      {AnalyticsType::Extras,
       {"DeviceInfo", "TargetResolution", "720x1280", "Model_4GB", "Device"},
       "Extras",
       R"({"DeviceInfo":{"TargetResolution":{"720x1280":{"Model_4GB":"Device"}}}})"},
  };
  for (const Case& c : cases) {
    // Events pile up in the fixture, so they are cleared to make the count of one hold for each
    // case.
    service.events.clear();
    AnalyticsManager::ReportCustomEvent(c.type, c.data);
    ASSERT_EQ(service.events.size(), 1u) << c.body;
    EXPECT_EQ(service.events[0].name, c.name);
    EXPECT_EQ(service.events[0].body, c.body);
  }
}

TEST_F(AnalyticsManagerTest, NoElementsSendsNothing) {
  AnalyticsManager::ReportCustomEvent(AnalyticsType::GameData, std::vector<std::string>{});
  AnalyticsManager::ReportCustomEvent(AnalyticsType::GameData, {});
  EXPECT_TRUE(service.events.empty());
}

TEST_F(AnalyticsManagerTest, ElementsAreEscapedSoTheBodyIsAlwaysJson) {
  // Holds a quote, a backslash, a tab, a control character and the byte 0xFF, which can't occur in
  // UTF-8.
  const std::vector<std::string> data = {"DeviceInfo", "Pixel \"Pro\" \\ 7", "tab\there",
                                         std::string("bad\xff utf8 \x01")};
  AnalyticsManager::ReportCustomEvent(AnalyticsType::Extras, data);
  ASSERT_EQ(service.events.size(), 1u);
  const auto json = nlohmann::json::parse(service.events[0].body);
  // The invalid byte comes back as EF BF BD, the UTF-8 form of the replacement character U+FFFD;
  // the other characters survive the round trip.
  EXPECT_EQ(json["DeviceInfo"]["Pixel \"Pro\" \\ 7"]["tab\there"], "bad\xEF\xBF\xBD utf8 \x01");
  // Multi-byte text that is valid passes through unchanged.
  service.events.clear();
  AnalyticsManager::ReportCustomEvent(AnalyticsType::Extras, {"Name", "Zoë’s phone"});
  EXPECT_EQ(service.events[0].body, "{\"Name\":\"Zoë’s phone\"}");
}

TEST_F(AnalyticsManagerTest, ManyElementsStillNest) {
  std::vector<std::string> data;
  for (int i = 0; i < 12; ++i) data.push_back("k" + std::to_string(i));
  AnalyticsManager::ReportCustomEvent(AnalyticsType::Extras, data);
  ASSERT_EQ(service.events.size(), 1u);
  auto json = nlohmann::json::parse(service.events[0].body);
  // Steps one level down per pass. Of the twelve elements k0 to k10 are keys, so eleven steps end
  // at the string k11.
  for (int i = 0; i < 11; ++i) json = json.at("k" + std::to_string(i));
  EXPECT_EQ(json.get<std::string>(), "k11");
}

}  // namespace
}  // namespace dd::game
