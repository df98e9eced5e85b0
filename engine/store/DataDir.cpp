/*
 * Picks the data folder from XDG_DATA_HOME, then HOME, then the password database, and finally a
 * folder relative to the working directory. The first three count only when absolute. Nothing here
 * creates the folder.
 */
#include "engine/store/DataDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"

namespace dd {

namespace {

constexpr std::string_view kAppFolder = "dolldash";

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

// HOME can be unset under some service managers; the password database still knows.
std::filesystem::path HomeFromPasswordDatabase() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when it has no limit to report, so 16384 bytes are used instead.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // The call also returns 0 when no entry matches, so found must be checked before it is read.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      IsAbsolute(found->pw_dir)) {
    return found->pw_dir;
  }
  return {};
}

}  // namespace

std::filesystem::path DefaultDataDir(const char* xdgDataHome, const char* home) {
  if (IsAbsolute(xdgDataHome)) return std::filesystem::path(xdgDataHome) / kAppFolder;
  if (IsAbsolute(home)) return std::filesystem::path(home) / ".local/share" / kAppFolder;
  return {};
}

std::filesystem::path DefaultDataDir() {
  std::filesystem::path dir = DefaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (!dir.empty()) return dir;
  const std::filesystem::path home = HomeFromPasswordDatabase();
  // Passing null skips the XDG rule, so /home/user gives /home/user/.local/share/dolldash.
  if (!home.empty()) return DefaultDataDir(nullptr, home.c_str());
  LogWarn("no home folder is known (HOME unset); keeping data in ./{}", kAppFolder);
  return std::filesystem::path(kAppFolder);
}

}  // namespace dd
