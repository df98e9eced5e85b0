/*
 * Checks how the data folder is chosen: an absolute first value wins, otherwise an absolute home
 * gets .local/share appended, and with neither usable the result is an empty path.
 */
#include <gtest/gtest.h>

#include "engine/store/DataDir.h"

namespace dd {
namespace {

TEST(DataDir, FollowsXdgDataHomeThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/data/xdg", "/home/ann", "/data/xdg/dolldash"},
      {nullptr, "/home/ann", "/home/ann/.local/share/dolldash"},
      {"", "/home/ann", "/home/ann/.local/share/dolldash"},
      // A relative XDG_DATA_HOME must be ignored, not resolved against the working folder.
      {"rel/xdg", "/home/ann", "/home/ann/.local/share/dolldash"},
      {nullptr, nullptr, ""},
      {nullptr, "relative-home", ""},
  };
  for (const Case& c : cases) {
    // std::string cannot be built from a null pointer, so a null input is printed as (unset).
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " / " + (c.home ? c.home : "(unset)"));
    EXPECT_EQ(DefaultDataDir(c.xdg, c.home), std::filesystem::path(c.expected));
  }
  EXPECT_EQ(SettingsFile("/d"), std::filesystem::path("/d/settings.db"));
  EXPECT_FALSE(DefaultDataDir().empty());
}

}  // namespace
}  // namespace dd
