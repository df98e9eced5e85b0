// The browser: which addresses are accepted, and that an address reaches the launcher as one
// argument without a shell in between.
#include "engine/services/BrowserSim.h"

#include <sys/stat.h>

#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/services/ServiceTestSupport.h"

namespace dd {
namespace {

// CheckUrl returns the reason for refusing an address, and an empty string means it is accepted.
// The refused rows cover a leading dash, which a launcher could take for an option, white space,
// other schemes and an address with no scheme.
TEST(BrowserSim, OnlyPlainWebAndStoreAddressesAreAccepted) {
  struct Case {
    const char* url;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"https://example.org/privacy", true},
      {"http://example.org/a?b=c&d=e", true},
      {"market://details?id=com.example.game", true},
      {"mailto:support@example.org", true},
      {"", false},
      {"-dangerous", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"example.org", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(BrowserSim::CheckUrl(c.url).empty(), c.ok) << BrowserSim::CheckUrl(c.url);
  }
}

TEST(BrowserSim, RefusedAddressesAreWarnedAboutAndNotRecordedAsOpened) {
  test::TempDir dir;
  ServiceLog log(dir.Path(), false, nullptr);
  // With Never the browser still accepts and records an address but starts no process, so Count
  // becomes 1 while Launched stays 0.
  BrowserSim browser(BrowserConfig{BrowserLaunch::Never, "xdg-open"}, log);
  LogCapture capture;
  EXPECT_FALSE(browser.OpenUrl("file:///etc/passwd"));
  EXPECT_EQ(capture.Count(LogLevel::Warn, "refused to open"), 1);
  EXPECT_TRUE(browser.OpenUrl("https://example.org/privacy"));
  EXPECT_EQ(browser.Count(), 1);
  EXPECT_EQ(browser.Launched(), 0);
  EXPECT_EQ(browser.LastUrl(), "https://example.org/privacy");
}

TEST(BrowserSim, TheAddressIsPassedAsOneArgumentWithoutAShell) {
  test::TempDir dir;
  // A stand-in launcher that writes how many arguments it got and the first one.
  const auto script = dir.Path() / "launcher.sh";
  const auto result = dir.Path() / "args.txt";
  // The script writes to a .tmp file and then renames it, so the file the test waits for appears
  // only once its content is complete.
  dir.Write("launcher.sh", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + result.string() +
                               ".tmp'\nmv '" + result.string() + ".tmp' '" + result.string() +
                               "'\n");
  ::chmod(script.c_str(), 0755);
  ServiceLog log(dir.Path(), false, nullptr);
  // The characters & ; and $( ) would split or expand in a shell. The address must come back
  // unchanged, with an argument count of 1.
  const std::string url = "https://example.org/a?x=1&y=$(touch${IFS}pwned);z";
  {
    BrowserSim browser(BrowserConfig{BrowserLaunch::Always, script.string()}, log);
    ASSERT_TRUE(browser.OpenUrl(url));
    EXPECT_EQ(browser.Launched(), 1);
    // Waits at most 500 * 10 ms = 5 s for the launcher, inside the block so that the browser still
    // exists while the script runs.
    for (int i = 0; i < 500 && !std::filesystem::exists(result); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  std::ifstream in(result);
  std::string got;
  std::getline(in, got);
  EXPECT_EQ(got, "1|" + url);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "pwned"));
}

}  // namespace
}  // namespace dd
