#pragma once
// The stored settings the game ships with: a write-through copy in memory over one SQLite table.
// Reads are hash lookups; every change is its own committed transaction in a WAL-mode database
// (synchronous NORMAL), so progress survives a crash or a kill of the process.
//
// A file that is not a usable settings database is renamed aside (settings.db.corrupt-<time>)
// and the store starts empty; it is never deleted. A write that cannot be committed (another
// process holds the write lock past the busy timeout, the disk is full) stays in memory, is
// reported, and is retried with the next write and on Save. When the file cannot be opened at
// all the store runs from memory for the session and every change reports false.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/store/KeyValueStore.h"
#include "engine/store/StoredValueMap.h"

struct sqlite3;
struct sqlite3_stmt;

namespace dd {

struct SqliteStoreOptions {
  // How long a write waits for another process's write lock before it is reported as failed.
  std::chrono::milliseconds busyTimeout{2000};
};

class SqliteStore final : public KeyValueStore {
 public:
  // Opens or creates `file` (see SettingsFile in DataDir.h), making its folder if needed.
  explicit SqliteStore(std::filesystem::path file, SqliteStoreOptions options = {});
  // Saves, then closes the database.
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;
  SqliteStore(SqliteStore&&) = delete;
  SqliteStore& operator=(SqliteStore&&) = delete;

  [[nodiscard]] bool HasKey(std::string_view key) const override { return values_.Contains(key); }
  [[nodiscard]] std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const override;
  [[nodiscard]] float GetFloat(std::string_view key, float fallback = 0.0f) const override;
  [[nodiscard]] std::string GetString(std::string_view key,
                                      std::string_view fallback = {}) const override;

  bool SetInt(std::string_view key, std::int32_t value) override;
  bool SetFloat(std::string_view key, float value) override;
  bool SetString(std::string_view key, std::string_view value) override;
  bool DeleteKey(std::string_view key) override;
  bool DeleteAll() override;

  // Commits any change still waiting, then checkpoints. False when something is still not on disk
  // or the checkpoint could not finish (committed changes are safe in the log either way).
  bool Save() override;
  // Folds the write-ahead log into the database file and syncs it (a full checkpoint).
  bool Checkpoint();

  [[nodiscard]] std::vector<StoredEntry> Entries() const override { return values_.Entries(); }
  [[nodiscard]] std::uint64_t ChangeCount() const override { return changes_; }

  [[nodiscard]] const std::filesystem::path& File() const { return file_; }
  // False when the file could not be opened and nothing this session reaches disk.
  [[nodiscard]] bool IsPersistent() const { return db_ != nullptr; }
  // Where an unusable file found at open was kept; empty when there was none.
  [[nodiscard]] const std::filesystem::path& SetAsideFile() const { return setAside_; }
  // Changes made in memory that are not yet committed to disk.
  [[nodiscard]] std::size_t UnwrittenChanges() const;
  // The last failure reported by the database, for the settings viewer; empty when none.
  [[nodiscard]] const std::string& LastError() const { return lastError_; }

 private:
  enum class OpenResult { Ok, Unusable, Failed };

  void Open();
  OpenResult CheckHeader(std::string& reason) const;
  OpenResult TryOpen(std::string& reason);
  OpenResult CheckSchema(std::string& reason, bool& empty);
  OpenResult PrepareStatements(std::string& reason);
  OpenResult LoadRows(std::string& reason);
  void LoadRow(sqlite3_stmt* row);
  bool SetAside(const std::string& reason);
  void Close();

  bool WriteThrough(std::string_view key);
  bool Flush(std::string_view what);
  bool WriteKey(std::string_view key);
  bool Step(sqlite3_stmt* statement);
  void RollBack();
  void ReportWriteFailure(std::string_view what);

  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
      return std::hash<std::string_view>{}(key);
    }
  };

  std::filesystem::path file_;
  SqliteStoreOptions options_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;

  StoredValueMap values_;
  // Keys whose memory state has not reached disk; written from memory on the next commit.
  std::unordered_set<std::string, KeyHash, std::equal_to<>> unwritten_;
  bool unwrittenDeleteAll_ = false;
  std::uint64_t changes_ = 0;
  std::filesystem::path setAside_;
  std::string lastError_;
};

}  // namespace dd
