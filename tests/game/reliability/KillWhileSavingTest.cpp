// The game is killed with SIGKILL while it plays and saves (cash picked up on the track, levels
// completed, cash drained into the idle scene's zones), then its stored settings are reopened:
// the database must open as it is, and the cash and level numbers must be a state that was
// committed: the last one the game saw committed, or the one it was committing when it died.
//
// The writer is this test binary run again with only KillWhileSaving.Writer selected, so it
// starts as a clean process. DD_KILL_ROUNDS sets the number of kills (the soak runs 200).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/store/DataDir.h"
#include "engine/store/SqliteStore.h"
#include "game/GameApp.h"
#include "game/bot/BotRunner.h"
#include "game/core/GameData.h"
#include "tests/game/reliability/CommitLogStore.h"

namespace dd::game {
namespace {

namespace fs = std::filesystem;

const char* const kDirVariable = "DD_KILL_WRITER_DIR";
const char* const kSeedVariable = "DD_KILL_WRITER_SEED";
const std::vector<std::string> kWatched = {"Coins", "LevelNo", "VisibleLevelId"};

fs::path CommitFile(const fs::path& dir) { return dir / "commits.log"; }

struct Note {
  char what;  // 'P' on its way, 'C' committed
  std::string key;
  int value;
};

std::vector<Note> ReadNotes(const fs::path& file) {
  std::vector<Note> notes;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    Note n{};
    if (s >> n.what >> n.key >> n.value) notes.push_back(n);
  }
  return notes;
}

// Plays from wherever the stored progress stands until it is killed. The first round starts at
// level 6, so the idle scene (and its cash drains) comes up within a few levels.
[[noreturn]] void RunWriter(const fs::path& dir, std::uint64_t seed) {
  SetLogLevel(LogLevel::Off);
  GameAppOptions o;
  o.dataDir = dir;
  o.seed = seed;
  o.writeServiceLogs = false;
  ServicesConfig services;
  services.seed = seed;
  o.services = services;
  GameApp app(o);
  CommitLogStore log(app.store(), CommitFile(dir), kWatched);
  if (!log.IsOpen()) std::_Exit(3);
  GameData::Bind(&log);
  if (!log.HasKey("VisibleLevelId")) {
    log.SetInt("VisibleLevelId", 6);
    log.SetInt("LevelNo", 5);
    log.SetInt("Coins", 400);
  }
  if (!app.Start()) std::_Exit(4);
  BotRunner bot(app, BotOptions{.seed = seed});
  LevelOutcome out;
  for (;;) (void)bot.PlayLevel(out);
}

TEST(KillWhileSaving, Writer) {
  const char* dir = std::getenv(kDirVariable);
  if (!dir) GTEST_SKIP() << "started by KillWhileSaving.EveryKillLeavesACommittedState";
  const char* seed = std::getenv(kSeedVariable);
  RunWriter(dir, seed ? std::strtoull(seed, nullptr, 10) : 1);
}

pid_t StartWriter(const fs::path& dir, std::uint64_t seed) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  setenv(kDirVariable, dir.c_str(), 1);
  setenv(kSeedVariable, std::to_string(seed).c_str(), 1);
  execl("/proc/self/exe", "writer", "--gtest_filter=KillWhileSaving.Writer", "--gtest_brief=1",
        static_cast<char*>(nullptr));
  std::_Exit(127);
}

std::size_t CountLines(const fs::path& file) {
  std::ifstream in(file);
  std::size_t n = 0;
  std::string line;
  while (std::getline(in, line)) ++n;
  return n;
}

int Rounds() {
  const char* v = std::getenv("DD_KILL_ROUNDS");
  const int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : 20;
}

TEST(KillWhileSaving, EveryKillLeavesACommittedState) {
  std::string tmpl = (fs::temp_directory_path() / "dolldash-kill-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const fs::path dir = tmpl;
  std::mt19937_64 rng(20261223);
  const int rounds = Rounds();
  int killedWriting = 0, killedMidWrite = 0;

  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::size_t before = CountLines(CommitFile(dir));
    const pid_t pid = StartWriter(dir, 100 + static_cast<std::uint64_t>(round));
    ASSERT_GT(pid, 0);

    // Half the kills wait for some writes to go by and land just after one; the others fall at
    // any moment of a run, start-up included.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int status = 0;
    bool exited = false;
    if (round % 2 == 0) {
      const std::size_t want = before + 1 + rng() % 60;
      while (CountLines(CommitFile(dir)) < want && std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
          exited = true;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20000));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(100 + rng() % 3000));
    }
    if (!exited) {
      kill(pid, SIGKILL);
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
    }
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer ended by itself (status " << status << ")";

    const std::vector<Note> notes = ReadNotes(CommitFile(dir));
    if (notes.size() > before) ++killedWriting;
    if (!notes.empty() && notes.back().what == 'P') ++killedMidWrite;
    LogCapture logs;
    SqliteStore store(SettingsFile(dir));
    ASSERT_TRUE(store.IsPersistent()) << store.LastError();
    ASSERT_TRUE(store.SetAsideFile().empty()) << "the database was set aside as unusable";
    EXPECT_EQ(logs.Count(LogLevel::Warn), 0) << "reopening warned";

    for (const std::string& key : kWatched) {
      bool hasCommitted = false, hasPending = false;
      int committed = 0, pending = 0;
      for (std::size_t i = 0; i < notes.size(); ++i) {
        const Note& n = notes[i];
        if (n.key != key) continue;
        if (n.what == 'C') {
          hasCommitted = true;
          committed = n.value;
        }
        // Only the very last note can be a write that never returned.
        hasPending = n.what == 'P' && i + 1 == notes.size();
        pending = n.value;
      }
      const int stored = store.GetInt(key, INT_MIN);
      const bool ok = (hasCommitted && stored == committed) || (hasPending && stored == pending) ||
                      (!hasCommitted && !hasPending && !store.HasKey(key));
      EXPECT_TRUE(ok) << key << " reads " << stored << " after the kill; last committed "
                      << (hasCommitted ? std::to_string(committed) : "none") << ", on its way "
                      << (hasPending ? std::to_string(pending) : "none");
    }
  }
  // Most rounds must have died in the middle of play, not before the first save.
  EXPECT_GE(killedWriting, rounds / 2);
  std::printf("%d kills: %d after saves of cash or levels, %d with a save on its way; %zu saves noted\n",
              rounds, killedWriting, killedMidWrite, ReadNotes(CommitFile(dir)).size() / 2);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace dd::game
