// What only the file-backed store has to get right: durability across a kill, files that are not
// settings databases, another process holding the lock, and rows this build cannot read.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>

#include "engine/core/Log.h"
#include "engine/store/DataDir.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StoredValueMap.h"
#include "tests/engine/store/StoreTestSupport.h"

namespace dd {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class SqliteStoreTest : public ::testing::Test {
 protected:
  [[nodiscard]] fs::path File() const { return SettingsFile(dir_.Path()); }
  [[nodiscard]] std::vector<fs::path> SetAsideFiles() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir_.Path())) {
      // The match may be anywhere in the name, so a log kept beside a bad file, named like it with
      // -wal added, would be listed as well.
      if (e.path().filename().string().find(".corrupt-") != std::string::npos)
        out.push_back(e.path());
    }
    return out;
  }
  test::TempDir dir_;
};

// The child commits a counter as fast as it can and reports each value only after its Set
// returned; the parent kills it mid-stream, so the file must hold the last reported value or the
// one after it (committed, killed before it could report).
TEST_F(SqliteStoreTest, LastCommittedValueSurvivesSigkill) {
  // Carried from round to round: each child goes on from one past the value found in the file, so
  // a stale counter from an earlier round would fall below what was reported.
  std::int32_t next = 1;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      // Opened after the fork, inside the child, because an SQLite connection must not be carried
      // across a fork.
      SqliteStore store(File());
      for (std::int32_t i = next; i < next + 1'000'000; ++i) {
        // The exit codes tell a failed write to the store (2) from a failed write to the pipe (3).
        // _exit leaves without unwinding, so the child's copy of the fixture never removes the
        // folder the parent is still using.
        if (!store.SetInt("Counter", i) || !store.SetString("Slot_1", std::to_string(i))) _exit(2);
        if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
      }
      _exit(0);
    }
    // While the parent held its own copy of the write end, the pipe would never report end of file
    // and the draining loop after the kill would block.
    close(fds[1]);
    std::int32_t reported = 0;
    std::int32_t value = 0;
    // Lets the child get about 200 commits in before the kill. In the first round next is 1, so
    // the loop stops once 201 has been reported.
    while (reported < next + 200 && read(fds[0], &value, sizeof value) == sizeof value) {
      reported = value;
    }
    kill(child, SIGKILL);
    int status = 0;
    // Reaping the child before draining means its write end is closed, so the loop below takes
    // what was left in the pipe and then meets end of file.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that left through _exit was not killed while writing, so the round would prove
    // nothing about durability.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended early with status " << status;
    while (read(fds[0], &value, sizeof value) == sizeof value) reported = value;
    close(fds[0]);

    SqliteStore reopened(File());
    const std::int32_t stored = reopened.GetInt("Counter");
    EXPECT_GE(stored, reported);
    EXPECT_LE(stored, reported + 1);
    // Each Set is its own transaction, so the string may trail the counter by one, never more.
    const std::string slot = reopened.GetString("Slot_1");
    EXPECT_TRUE(slot == std::to_string(stored) || slot == std::to_string(stored - 1)) << slot;
    next = stored + 1;
  }
}

TEST_F(SqliteStoreTest, SaveFoldsTheLogIntoTheDatabaseFile) {
  SqliteStore store(File());
  store.SetInt("LevelNo", 12);
  ASSERT_TRUE(store.Save());
  // Only the main file is copied: what Save promised must not still sit in the -wal beside it.
  test::TempDir other;
  // The store stays open during the copy. SQLite folds the log in by itself when the last
  // connection closes, which would hide a Save that had not done so.
  fs::copy_file(File(), SettingsFile(other.Path()));
  SqliteStore copy(SettingsFile(other.Path()));
  EXPECT_EQ(copy.GetInt("LevelNo"), 12);
}

// Loading takes the entries made for new keys; keys written for the first time after a load of
// more rows than there are spares, and after saves that make them again, must all reach the file.
TEST_F(SqliteStoreTest, NewKeysAfterALargeLoadAndAfterSavesAreCommitted) {
  // Three times the spares, so the second opening loads more rows than there are entries made
  // ahead, and the writes after it outnumber them again.
  const std::size_t rows = 3 * StoredValueMap::kSpareEntries;
  const auto key = [](std::size_t i) { return std::to_string(i) + "_key"; };
  {
    SqliteStore store(File());
    for (std::size_t i = 0; i < rows; ++i) store.SetInt(key(i), static_cast<std::int32_t>(i));
  }
  {
    SqliteStore store(File());
    for (std::size_t i = rows; i < 2 * rows; ++i) {
      EXPECT_TRUE(store.SetInt(key(i), static_cast<std::int32_t>(i)));
      if (i % 10 == 0) {
        EXPECT_TRUE(store.Save());
      }
    }
    // Checked while the store is still open, so the writes must have been committed as they were
    // made and not left for closing.
    EXPECT_EQ(store.UnwrittenChanges(), 0u);
  }
  SqliteStore store(File());
  // The exact count also catches an extra key, which the loop below would never ask for.
  ASSERT_EQ(store.Entries().size(), 2 * rows);
  for (std::size_t i = 0; i < 2 * rows; ++i) {
    EXPECT_EQ(store.GetInt(key(i), -1), static_cast<std::int32_t>(i)) << key(i);
  }
}

struct BadFileCase {
  const char* name;
  std::function<void(const fs::path&)> make;
  bool withLog;  // a -wal beside the bad file, which must travel with it
};

// The seed is fixed, so each run sees the same bytes and a shorter result is the beginning of a
// longer one.
std::string RandomBytes(std::size_t n) {
  std::mt19937 random(1234);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(random() & 0xff);
  return out;
}

void MakeTruncatedDatabase(const fs::path& file) {
  {
    // The inner scope closes the store before the file is read, so the rows are in the main file
    // and not in a log beside it.
    SqliteStore store(file);
    for (int i = 0; i < 300; ++i)
      store.SetString("Slot_" + std::to_string(i), std::string(200, 'x'));
  }
  const std::string bytes = test::ReadBytes(file);
  // The start of the file survives, so it still looks like a database. Page sizes are powers of
  // two from 512 up, so half the size plus 100 bytes always ends in the middle of a page.
  test::WriteBytes(file, bytes.substr(0, bytes.size() / 2 + 100));
}

TEST_F(SqliteStoreTest, UnusableFileIsKeptAsideAndTheStoreStartsFresh) {
  const BadFileCase cases[] = {
      {"random bytes", [](const fs::path& f) { test::WriteBytes(f, RandomBytes(8192)); }, false},
      {"random bytes with a log", [](const fs::path& f) { test::WriteBytes(f, RandomBytes(4096)); },
       true},
      {"a text file", [](const fs::path& f) { test::WriteBytes(f, "LevelNo=3\nCoins=120\n"); },
       false},
      {"a truncated database", MakeTruncatedDatabase, false},
      {"a database with other tables",
       [](const fs::path& f) { test::RawDb(f).Exec("CREATE TABLE scores(name TEXT, points INT)"); },
       false},
      {"a settings table of another shape",
       [](const fs::path& f) {
         // The table has the expected name but other columns, so finding a table called settings
         // is not enough to accept the file.
         test::RawDb db(f);
         db.Exec("CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT)");
         db.Exec("INSERT INTO settings VALUES('Coins', '120')");
       },
       false},
  };
  for (const BadFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const fs::path file = SettingsFile(dir.Path());
    c.make(file);
    // Read before the store opens the path, because afterwards a new database stands there.
    const std::string original = test::ReadBytes(file);
    const std::string log = RandomBytes(1000);
    // SQLite finds a database's log by adding -wal to its file name, so this is where a real one
    // would be.
    if (c.withLog) test::WriteBytes(fs::path(file.string() + "-wal"), log);

    {
      LogCapture capture;
      SqliteStore store(file);
      EXPECT_EQ(capture.Count(LogLevel::Error, file.string()), 1);
      EXPECT_TRUE(capture.Contains("kept it as"));
      ASSERT_TRUE(store.IsPersistent());
      const fs::path aside = store.SetAsideFile();
      ASSERT_FALSE(aside.empty());
      EXPECT_EQ(aside.parent_path(), dir.Path());
      // rfind with position 0 matches only at the start of the name.
      EXPECT_EQ(aside.filename().string().rfind("settings.db.corrupt-", 0), 0u) << aside;
      // Compared inside EXPECT_TRUE so that a failure prints the message and not thousands of raw
      // bytes.
      EXPECT_TRUE(test::ReadBytes(aside) == original) << "the kept file differs from the bad one";
      // Left behind, the old log would sit under the very name SQLite uses for the log of the new
      // database.
      if (c.withLog) {
        EXPECT_TRUE(test::ReadBytes(fs::path(aside.string() + "-wal")) == log)
            << "the log beside the bad file was not kept with it";
      }
      EXPECT_TRUE(store.Entries().empty());
      EXPECT_TRUE(store.SetInt("Coins", 5));
    }
    // The replacement must be an ordinary settings file: the second opening sets nothing aside,
    // logs no warning and finds the value.
    LogCapture quiet;
    SqliteStore reopened(file);
    EXPECT_TRUE(reopened.SetAsideFile().empty());
    EXPECT_EQ(reopened.GetInt("Coins"), 5);
    EXPECT_EQ(quiet.Count(LogLevel::Warn), 0);
  }
}

TEST_F(SqliteStoreTest, SecondUnusableFileInTheSameSecondGetsItsOwnName) {
  LogCapture capture;
  test::WriteBytes(File(), RandomBytes(2048));
  { SqliteStore store(File()); }
  test::WriteBytes(File(), RandomBytes(3000));
  { SqliteStore store(File()); }
  // Had the second file been given the first one's name, only one would be left here.
  EXPECT_EQ(SetAsideFiles().size(), 2u);
}

// A lock held past the busy timeout fails the write loudly; the value stays readable and reaches
// the file once the lock is gone, through the next write or through Save.
TEST_F(SqliteStoreTest, LockedDatabaseReportsTheFailureAndRetriesLater) {
  for (const bool retryBySave : {false, true}) {
    SCOPED_TRACE(retryBySave ? "retried by Save" : "retried by the next write");
    test::TempDir dir;
    const fs::path file = SettingsFile(dir.Path());
    // The short timeout keeps the two blocked writes below from holding up the test.
    SqliteStore store(file, {.busyTimeout = 50ms});
    store.SetInt("Old", 1);
    test::RawDb other(file);
    // BEGIN IMMEDIATE takes the write lock at once, without changing a row, and keeps it until the
    // COMMIT.
    other.Exec("BEGIN IMMEDIATE");

    LogCapture capture;
    // False means only that the file was not reached. The change is already visible to reads from
    // this store and is counted as unwritten.
    EXPECT_FALSE(store.SetInt("Coins", 250));
    EXPECT_FALSE(store.DeleteKey("Old"));
    EXPECT_EQ(capture.Count(LogLevel::Error, "'Coins'"), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error, "'Old'"), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error, file.string()), 2);
    EXPECT_NE(store.LastError().find("locked"), std::string::npos) << store.LastError();
    EXPECT_EQ(store.GetInt("Coins"), 250);
    EXPECT_FALSE(store.HasKey("Old"));
    EXPECT_EQ(store.UnwrittenChanges(), 2u);

    other.Exec("COMMIT");
    if (retryBySave) {
      EXPECT_TRUE(store.Save());
    } else {
      // Writing an unrelated key has to carry the waiting set and the waiting delete with it.
      EXPECT_TRUE(store.SetInt("LevelNo", 4));
    }
    EXPECT_EQ(store.UnwrittenChanges(), 0u);
    // Asked through the other connection, so the answers come from the file and not from the
    // store's memory.
    EXPECT_EQ(other.QueryInt("SELECT int_value FROM settings WHERE key = 'Coins'"), 250);
    EXPECT_EQ(other.QueryInt("SELECT count(*) FROM settings WHERE key = 'Old'"), 0);
  }
}

TEST_F(SqliteStoreTest, RowsThisBuildCannotReadAreSkippedByNameAndKept) {
  {
    SqliteStore store(File());
    store.SetInt("Coins", 5);
  }
  {
    test::RawDb db(File());
    // The values are key, type tag and one column per type. Each row is broken differently: an
    // unknown tag, text where tag 1 needs an integer, 5000000000 above the int32 limit of
    // 2147483647, a tag that is itself text, and tag 3 without its text.
    db.Exec("INSERT INTO settings VALUES('Mystery', 9, 1, NULL, NULL)");
    db.Exec("INSERT INTO settings VALUES('NotAnInt', 1, NULL, NULL, 'seven')");
    db.Exec("INSERT INTO settings VALUES('TooBig', 1, 5000000000, NULL, NULL)");
    db.Exec("INSERT INTO settings VALUES('TagIsText', 'int', 3, NULL, NULL)");
    db.Exec("INSERT INTO settings VALUES('NoText', 3, NULL, NULL, NULL)");
  }
  LogCapture capture;
  SqliteStore store(File());
  EXPECT_EQ(store.GetInt("Coins"), 5);
  EXPECT_EQ(capture.Count(LogLevel::Warn, "'Mystery'"), 1);
  EXPECT_TRUE(capture.Contains("unknown type tag 9"));
  for (const char* key : {"Mystery", "NotAnInt", "TooBig", "TagIsText", "NoText"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(store.HasKey(key));
    // The key is matched with its quotes and the file's path, so each row must have exactly one
    // warning naming both.
    const std::string where = std::string(1, '\'').append(key).append("' in ").append(File().string());
    EXPECT_EQ(capture.Count(LogLevel::Warn, where), 1);
  }
  EXPECT_EQ(capture.Count(LogLevel::Error), 0);
  // Single unreadable rows do not make the whole file unusable, so it is not set aside.
  EXPECT_TRUE(store.SetAsideFile().empty());
  // Coins and the five skipped rows: loading must not delete what it could not read.
  EXPECT_EQ(test::RawDb(File()).QueryInt("SELECT count(*) FROM settings"), 6);
}

TEST_F(SqliteStoreTest, UnopenableFileRunsFromMemoryAndSaysSo) {
  test::WriteBytes(dir_.Path() / "blocker", "a file where the folder should be");
  // A path that runs through a regular file cannot be opened whatever the user's permissions, so
  // this also holds when the tests run as root.
  const fs::path file = SettingsFile(dir_.Path() / "blocker");
  LogCapture capture;
  SqliteStore store(file);
  EXPECT_EQ(capture.Count(LogLevel::Error, file.string()), 1);
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_FALSE(store.LastError().empty());
  // Writes report failure because nothing reaches a file, yet the value can still be read for as
  // long as the store lives.
  EXPECT_FALSE(store.SetInt("Coins", 9));
  EXPECT_EQ(store.GetInt("Coins"), 9);
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(test::ReadBytes(dir_.Path() / "blocker"), "a file where the folder should be");
}

}  // namespace
}  // namespace dd
