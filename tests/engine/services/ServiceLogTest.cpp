// The JSON-lines records and their readable form.
#include "engine/services/ServiceLogPrinter.h"

#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "tests/engine/services/ServiceTestSupport.h"

namespace dd {
namespace {

// Checks the record files from both ends: ServiceLog writes one JSON object per line, and
// PrintServiceLogs turns the files of a folder into readable text. Some tests write through
// ServiceLog, others lay down files by hand so that times and broken lines are known in advance.
// The printed text is split into lines to check count and order. The printer can also follow the
// files until a stop token fires, so that test runs it on its own thread.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ServiceLog, EveryRecordIsOneTimeStampedJsonLine) {
  test::TempDir dir;
  SimClock clock(SimClock::Mode::Manual);
  {
    // The inner scope destroys the log before its file is opened for reading below.
    ServiceLog log(dir.Path(), true, &clock);
    // The body is itself JSON text. It is stored as a string with its quotes escaped, so the
    // record still fits on one line.
    log.Write("analytics", "event", {{"name", "GameData"}, {"body", "{\"LVL_1\":\"Start\"}"}});
    clock.Advance(1.5);
    log.Write("analytics", "error", {{"condition", "Dispatcher"}});
  }
  std::ifstream in(ServiceLog::FileOf(dir.Path(), "analytics"));
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  const auto a = nlohmann::json::parse(first);
  const auto b = nlohmann::json::parse(second);
  EXPECT_EQ(a["ev"], "event");
  EXPECT_EQ(a["name"], "GameData");
  EXPECT_EQ(a["t"].get<std::string>().size(), 24u);  // 2024-10-01T12:00:01.234Z
  // "sim" is the simulated time at the moment of writing, here after the 1.5 s advance.
  EXPECT_DOUBLE_EQ(b["sim"].get<double>(), 1.5);
}

TEST(ServiceLog, PrintsRecordsOfAllChannelsInTimeOrder) {
  test::TempDir dir;
  // This record, at 2 s, lies between the two analytics records at 1 s and 3 s, so printing file
  // by file would give the wrong order.
  dir.Write("ads.jsonl",
            R"({"t":"2024-10-01T12:00:02.000Z","sim":2.0,"ev":"shown","net":"primary","kind":"rewarded","placement":"Level Skipped"})"
            "\n");
  dir.Write("analytics.jsonl",
            R"({"t":"2024-10-01T12:00:01.000Z","sim":1.0,"ev":"event","name":"GameData"})"
            "\nnot a record\n"
            R"({"t":"2024-10-01T12:00:03.000Z","sim":3.0,"ev":"error","condition":"Dispatcher"})"
            "\n");
  std::ostringstream out;
  PrintServiceLogs(dir.Path(), false, out);
  const auto lines = Lines(out.str());
  ASSERT_EQ(lines.size(), 4u) << out.str();
  // The unreadable line has no time, so it sorts first.
  EXPECT_NE(lines[0].find("(unreadable) not a record"), std::string::npos);
  // The channel comes from the file name and is padded to a fixed column; the simulated time
  // follows a plus sign with three decimals.
  EXPECT_EQ(lines[1], "2024-10-01 12:00:01.000  +1.000  analytics     event  name=GameData");
  // A value containing a space is put in quotes, unlike "rewarded" beside it.
  EXPECT_EQ(lines[2],
            "2024-10-01 12:00:02.000  +2.000  ads           shown  net=primary  kind=rewarded  "
            "placement=\"Level Skipped\"");
  EXPECT_NE(lines[3].find("error  condition=Dispatcher"), std::string::npos);
}

TEST(ServiceLog, FollowPrintsRecordsAsTheyAreAppended) {
  test::TempDir dir;
  std::stringstream out;  // written by the follower, read here only after it stopped
  std::stop_source stop;
  std::thread follower([&] { PrintServiceLogs(dir.Path(), true, out, stop.get_token()); });
  {
    ServiceLog log(dir.Path(), true, nullptr);
    log.Write("device", "vibrate", {{"ms", 40}});
    log.Write("device", "toast", {{"text", "Logs Enabled"}});
  }
  // Wait for two poll rounds so the follower has read what was written.
  std::this_thread::sleep_for(std::chrono::milliseconds(350));
  // The stop has to come before the join, since a following printer does not end by itself. After
  // the join this thread alone uses the stream.
  stop.request_stop();
  follower.join();
  const auto lines = Lines(out.str());
  // Exactly two lines: repeated polling must neither lose a record nor print one twice.
  ASSERT_EQ(lines.size(), 2u) << out.str();
  EXPECT_NE(lines[0].find("device        vibrate  ms=40"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("text=\"Logs Enabled\""), std::string::npos) << lines[1];
}

TEST(ServiceLog, AnEmptyDataFolderSaysSo) {
  test::TempDir dir;
  std::ostringstream out;
  PrintServiceLogs(dir.Path(), false, out);
  EXPECT_NE(out.str().find("no service records"), std::string::npos);
}

}  // namespace
}  // namespace dd
