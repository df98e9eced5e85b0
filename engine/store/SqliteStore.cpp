/*
 * Keeps all settings in a memory map and mirrors each change into one SQLite table. The
 * constructor checks the file, prepares the statements and loads the rows; from then on reads
 * touch only the map. A write changes the map first and then commits the key by looking its value
 * up there, so a key that could not be written needs only its name remembered. Such keys wait in a
 * backlog that the next write or Save commits in one transaction. While opening, Unusable leads to
 * the file being moved aside and Failed to a session without a database.
 */
#include "engine/store/SqliteStore.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace dd {

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE settings("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
    " int_value INTEGER, real_value REAL, text_value TEXT) WITHOUT ROWID";
// CheckSchema compares these, in this order, with the table it finds, so they must agree with
// kCreateTable; changing only one would turn away files this code created itself.
constexpr std::array<std::string_view, 5> kColumns = {"key", "type", "int_value", "real_value",
                                                      "text_value"};
constexpr int kSchemaVersion = 1;
constexpr const char kHeader[] = "SQLite format 3";  // with its terminating NUL: 16 bytes

// Only these mean the bytes are not a settings database; a lock, a missing permission or an I/O
// error says nothing about the file, which is then left alone.
bool MeansUnusable(int rc) {
  // Extended result codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and
  // 267 & 0xff is 11, SQLITE_CORRUPT.
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string_view ColumnText(sqlite3_stmt* s, int column) {
  // The text is fetched before its length, because fetching may convert the cell and change its
  // byte count. The view points into the statement's own memory and dies at the next step, reset
  // or finalize.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(s, column)))
              : std::string_view();
}

int BindText(sqlite3_stmt* s, int index, std::string_view text) {
  DD_ASSERT(text.size() <= static_cast<std::size_t>(std::numeric_limits<int>::max()),
            "stored setting text is too long to bind");
  // SQLITE_STATIC makes SQLite keep the pointer instead of a copy, so the text must stay alive and
  // unchanged until the statement has been stepped.
  return sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string LocalTimestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::array<char, 32> text{};
  std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &local);
  return text.data();
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
  std::filesystem::path out = file;
  // Appending with += adds no path separator, so settings.db and -wal give settings.db-wal, the
  // name SQLite uses.
  out += suffix;
  return out;
}

// Runs one statement that yields at most a single text cell.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(s);
    // Copied out before the finalize below frees the cell. With no row, out keeps what it held.
    if (rc == SQLITE_ROW) out = ColumnText(s, 0);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  sqlite3_finalize(s);
  return rc;
}

}  // namespace

SqliteStore::SqliteStore(std::filesystem::path file, SqliteStoreOptions options)
    : file_(std::move(file)), options_(options) {
  Open();
}

SqliteStore::~SqliteStore() {
  // Tried once more before counting, so only changes that also fail here are reported as lost.
  if (db_) Save();
  if (const std::size_t lost = UnwrittenChanges(); lost > 0) {
    LogError("stored settings: {} change(s) could not be written to {} and are lost: {}", lost,
             file_.string(), lastError_);
  }
  Close();
}

// ---- opening -------------------------------------------------------------------------------

void SqliteStore::Open() {
  std::error_code ec;
  // A bare file name has no folder to create, and asking for an empty path could itself report an
  // error.
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  std::string reason;
  OpenResult result = ec ? OpenResult::Failed : TryOpen(reason);
  if (ec) reason = "cannot create its folder: " + ec.message();
  if (result == OpenResult::Unusable) {
    // The connection must be gone before the file is renamed. The second TryOpen then finds no
    // file and creates one; if that fails too, whatever the result, there is no third attempt.
    Close();
    if (SetAside(reason)) {
      result = TryOpen(reason);
    } else {
      result = OpenResult::Failed;
    }
  }
  if (result != OpenResult::Ok) {
    // Leaves db_ null, which is what IsPersistent and the write methods test. Statements prepared
    // before the failure are released as well.
    Close();
    lastError_ = reason;
    LogError("stored settings: cannot open {} ({}); settings will not be saved this session",
             file_.string(), reason);
  }
  // The rows just loaded took entries made for new keys.
  values_.ReserveNewKeys();
}

// SQLite deletes a -wal on closing even a file it could not read, so bytes that are plainly not
// a database are turned away before SQLite sees them, and the log beside them is kept.
SqliteStore::OpenResult SqliteStore::CheckHeader(std::string& reason) const {
  std::error_code ec;
  const auto status = std::filesystem::status(file_, ec);
  // A missing file is fine, since SQLite will create it. The type is tested before ec because a
  // missing file may set ec too.
  if (status.type() == std::filesystem::file_type::not_found) return OpenResult::Ok;
  if (status.type() != std::filesystem::file_type::regular) {
    reason = ec ? ec.message() : "it is not a regular file";
    return OpenResult::Failed;
  }
  std::ifstream in(file_, std::ios::binary);
  std::array<char, 16> header{};
  in.read(header.data(), header.size());
  // A short file sets only the fail and eof bits, so it passes here and is judged by gcount below.
  if (!in.is_open() || in.bad()) {
    reason = "it cannot be read";
    return OpenResult::Failed;
  }
  // SQLite treats a file of zero bytes as a new database, so it is accepted, while one of 5 bytes
  // is unusable.
  if (in.gcount() == 0) return OpenResult::Ok;
  if (in.gcount() < static_cast<std::streamsize>(header.size())) {
    reason = "it is too short to be a database";
    return OpenResult::Unusable;
  }
  // Both views are given the length 16 because the header ends in a NUL, at which a view built
  // from the pointer alone would stop after 15.
  if (std::string_view(header.data(), header.size()) != std::string_view(kHeader, header.size())) {
    reason = "it does not start with a database header";
    return OpenResult::Unusable;
  }
  return OpenResult::Ok;
}

SqliteStore::OpenResult SqliteStore::TryOpen(std::string& reason) {
  values_.Clear();
  if (const OpenResult r = CheckHeader(reason); r != OpenResult::Ok) return r;
  const auto fail = [&](int rc) {
    // A failed open usually still yields a handle that carries the message; without one only the
    // code can be described. Open closes that handle afterwards.
    reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return MeansUnusable(rc) ? OpenResult::Unusable : OpenResult::Failed;
  };
  int rc =
      sqlite3_open_v2(file_.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  // Set before the first statement, so the checks below also wait for a lock instead of failing at
  // once.
  sqlite3_busy_timeout(db_, static_cast<int>(options_.busyTimeout.count()));

  // Everything up to the schema check only reads, so a file that is turned away is kept exactly
  // as it was found. The integrity check is cheap on a settings-sized file and catches
  // truncation the header alone cannot show.
  std::string check;
  if ((rc = QueryText(db_, "PRAGMA quick_check", check)) != SQLITE_OK) return fail(rc);
  // Damage can come back as a successful query whose text describes the problem, so the result
  // code alone is not enough.
  if (check != "ok") {
    reason = "integrity check failed: " + check;
    return OpenResult::Unusable;
  }
  bool empty = false;
  if (const OpenResult r = CheckSchema(reason, empty); r != OpenResult::Ok) return r;

  std::string mode;
  if ((rc = QueryText(db_, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) return fail(rc);
  // SQLite answers with the mode now in force and may keep the old one without an error. The store
  // works in either, so this only warns.
  if (mode != "wal") {
    LogWarn("stored settings: {} runs in journal mode '{}' instead of wal", file_.string(), mode);
  }
  // Unlike WAL mode, this setting is not kept in the file and must be made on every open.
  if ((rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
    return fail(rc);
  // The table has to exist before PrepareStatements, because SQLite resolves table and column
  // names while preparing.
  if (empty) {
    const std::string create =
        std::string(kCreateTable) + "; PRAGMA user_version=" + std::to_string(kSchemaVersion);
    if ((rc = sqlite3_exec(db_, create.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK)
      return fail(rc);
  }
  if (const OpenResult r = PrepareStatements(reason); r != OpenResult::Ok) return r;
  return LoadRows(reason);
}

SqliteStore::OpenResult SqliteStore::CheckSchema(std::string& reason, bool& empty) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db_, "PRAGMA table_info(settings)", -1, &s, nullptr);
  std::vector<std::string> columns;
  // rc goes back to SQLITE_OK after each row so the loop steps again; it ends as SQLITE_DONE after
  // the last row, or as the error of the prepare or step that failed.
  while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
    columns.emplace_back(ColumnText(s, 1));
    rc = SQLITE_OK;
  }
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) {
    reason = sqlite3_errmsg(db_);
    return MeansUnusable(rc) ? OpenResult::Unusable : OpenResult::Failed;
  }

  // table_info gives no rows for a table that does not exist, so this is either a new database or
  // one made for something else.
  if (columns.empty()) {
    std::string objects;
    if ((rc = QueryText(db_, "SELECT count(*) FROM sqlite_master", objects)) != SQLITE_OK) {
      reason = sqlite3_errmsg(db_);
      return MeansUnusable(rc) ? OpenResult::Unusable : OpenResult::Failed;
    }
    // The count is read as text. A new database gives "0"; one foreign table gives "1", and the
    // file is turned away rather than having a settings table added to it.
    if (objects != "0") {
      reason = "it holds other tables but no settings table";
      return OpenResult::Unusable;
    }
    empty = true;
    return OpenResult::Ok;
  }

  // With both ends given, lengths are compared too, so a sixth column or a different order is
  // refused. Only names are checked, not declared types or constraints.
  if (!std::equal(columns.begin(), columns.end(), kColumns.begin(), kColumns.end())) {
    reason = "its settings table has the columns (";
    for (std::size_t i = 0; i < columns.size(); ++i) reason += (i ? ", " : "") + columns[i];
    reason += ") instead of (key, type, int_value, real_value, text_value)";
    return OpenResult::Unusable;
  }
  return OpenResult::Ok;
}

SqliteStore::OpenResult SqliteStore::PrepareStatements(std::string& reason) {
  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
      {&upsert_,
       "INSERT OR REPLACE INTO settings(key, type, int_value, real_value, text_value)"
       " VALUES(?1, ?2, ?3, ?4, ?5)"},
      {&delete_, "DELETE FROM settings WHERE key = ?1"},
      {&deleteAll_, "DELETE FROM settings"},
  };
  for (const auto& [target, sql] : statements) {
    // The persistent flag tells SQLite that these statements are kept for long use. If one fails,
    // those already prepared stay in their members until Close.
    const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, target, nullptr);
    if (rc != SQLITE_OK) {
      reason = sqlite3_errmsg(db_);
      return MeansUnusable(rc) ? OpenResult::Unusable : OpenResult::Failed;
    }
  }
  return OpenResult::Ok;
}

SqliteStore::OpenResult SqliteStore::LoadRows(std::string& reason) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(
      db_, "SELECT key, type, int_value, real_value, text_value FROM settings", -1, &s, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
    LoadRow(s);
    rc = SQLITE_OK;
  }
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) {
    reason = sqlite3_errmsg(db_);
    // Drops the rows read so far, so a failed load leaves no half-filled settings behind.
    values_.Clear();
    return MeansUnusable(rc) ? OpenResult::Unusable : OpenResult::Failed;
  }
  return OpenResult::Ok;
}

// A row the game could not have written is skipped with a warning but stays in the file, so a
// later build that understands it still finds it.
void SqliteStore::LoadRow(sqlite3_stmt* row) {
  if (sqlite3_column_type(row, 0) == SQLITE_NULL) {
    LogWarn("stored settings: skipped a row without a key in {}", file_.string());
    return;
  }
  const std::string_view key = ColumnText(row, 0);
  const auto skip = [&](std::string_view why) {
    LogWarn("stored settings: skipped '{}' in {}: {}", key, file_.string(), why);
  };
  if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) return skip("its type tag is not a number");
  const sqlite3_int64 tag = sqlite3_column_int64(row, 1);
  // The types are taken before any of these values is read, since a read may convert the cell and
  // leave its reported type undefined. They need checking because SQLite lets a cell hold a type
  // other than its column's declared one.
  const int intType = sqlite3_column_type(row, 2);
  const int realType = sqlite3_column_type(row, 3);
  const int textType = sqlite3_column_type(row, 4);
  switch (tag) {
    case static_cast<int>(StoredType::Int): {
      if (intType != SQLITE_INTEGER) return skip("marked int but holds no integer");
      const sqlite3_int64 v = sqlite3_column_int64(row, 2);
      // A value such as 3000000000 is skipped instead of being cut down to a different number.
      if (v < std::numeric_limits<std::int32_t>::min() ||
          v > std::numeric_limits<std::int32_t>::max()) {
        return skip("its integer does not fit 32 bits");
      }
      values_.SetInt(key, static_cast<std::int32_t>(v));
      return;
    }
    case static_cast<int>(StoredType::Float):
      // SQLite stores a NaN as NULL, so an empty float is the NaN that was written.
      if (realType == SQLITE_NULL) {
        values_.SetFloat(key, std::numeric_limits<float>::quiet_NaN());
      } else if (realType == SQLITE_FLOAT || realType == SQLITE_INTEGER) {
        values_.SetFloat(key, static_cast<float>(sqlite3_column_double(row, 3)));
      } else {
        skip("marked float but holds no number");
      }
      return;
    case static_cast<int>(StoredType::String):
      if (textType != SQLITE_TEXT) return skip("marked string but holds no text");
      values_.SetString(key, ColumnText(row, 4));
      return;
    default:
      LogWarn("stored settings: skipped '{}' in {}: unknown type tag {}", key, file_.string(), tag);
      return;
  }
}

bool SqliteStore::SetAside(const std::string& reason) {
  std::filesystem::path aside = WithSuffix(file_, ".corrupt-" + LocalTimestamp());
  // A rename can replace an existing file, so a free name is sought first: a second file set aside
  // within the same second gets -2, the next -3.
  for (int n = 2; std::filesystem::exists(aside); ++n) {
    aside = WithSuffix(file_, ".corrupt-" + LocalTimestamp() + "-" + std::to_string(n));
  }
  std::error_code ec;
  // The main file goes first. If it cannot be moved, the files beside it have not been touched and
  // Open gives up on the database for this session.
  std::filesystem::rename(file_, aside, ec);
  if (ec) {
    LogError(
        "stored settings: {} is not a usable settings database ({}) and could not be moved "
        "aside ({}); it is left untouched",
        file_.string(), reason, ec.message());
    return false;
  }
  // The log belongs to the bad file: it must go with it, or SQLite would replay it into the new
  // database. The shared-memory index is rebuilt from the log, so it is only removed.
  for (const std::string_view journal : {"-wal", "-journal"}) {
    if (std::filesystem::exists(WithSuffix(file_, journal), ec)) {
      // Named after the moved file, so SQLite still finds the two together if the kept copy is
      // opened.
      std::filesystem::rename(WithSuffix(file_, journal), WithSuffix(aside, journal), ec);
      if (ec) {
        LogWarn("stored settings: could not move {} aside: {}", WithSuffix(file_, journal).string(),
                ec.message());
      }
    }
  }
  std::filesystem::remove(WithSuffix(file_, "-shm"), ec);
  setAside_ = aside;
  LogError(
      "stored settings: {} is not a usable settings database ({}); kept it as {} and "
      "started with empty settings",
      file_.string(), reason, aside.string());
  return true;
}

void SqliteStore::Close() {
  // sqlite3_close refuses while statements are open, so they go first. Finalizing null does
  // nothing, and clearing each pointer lets Close run again after a failed open.
  for (sqlite3_stmt** s : {&begin_, &commit_, &rollback_, &upsert_, &delete_, &deleteAll_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (db_ && sqlite3_close(db_) != SQLITE_OK) {
    LogError("stored settings: closing {} failed: {}", file_.string(), sqlite3_errmsg(db_));
  }
  db_ = nullptr;
}

// ---- reads ---------------------------------------------------------------------------------

std::int32_t SqliteStore::GetInt(std::string_view key, std::int32_t fallback) const {
  return values_.GetInt(key, fallback);
}

float SqliteStore::GetFloat(std::string_view key, float fallback) const {
  return values_.GetFloat(key, fallback);
}

std::string SqliteStore::GetString(std::string_view key, std::string_view fallback) const {
  return values_.GetString(key, fallback);
}

// ---- writes --------------------------------------------------------------------------------

bool SqliteStore::SetInt(std::string_view key, std::int32_t value) {
  // Memory changes before WriteThrough, which passes on only the key; WriteKey fetches the value
  // from the map.
  values_.SetInt(key, value);
  ++changes_;
  return WriteThrough(key);
}

bool SqliteStore::SetFloat(std::string_view key, float value) {
  values_.SetFloat(key, value);
  ++changes_;
  return WriteThrough(key);
}

bool SqliteStore::SetString(std::string_view key, std::string_view value) {
  values_.SetString(key, value);
  ++changes_;
  return WriteThrough(key);
}

bool SqliteStore::DeleteKey(std::string_view key) {
  // Once the key is gone from the map, WriteKey finds no value and deletes the row.
  values_.Erase(key);
  ++changes_;
  return WriteThrough(key);
}

bool SqliteStore::DeleteAll() {
  values_.Clear();
  ++changes_;
  // Keys waiting from earlier writes no longer matter, as the flag covers them all. Keys set after
  // this join the set again and are written after the deletion.
  unwritten_.clear();
  unwrittenDeleteAll_ = true;
  return Flush("the removal of every key");
}

std::size_t SqliteStore::UnwrittenChanges() const {
  // A waiting removal of every key counts as one, so with three keys set since then the result is
  // 4.
  return unwritten_.size() + (unwrittenDeleteAll_ ? 1 : 0);
}

// The usual case, nothing waiting, commits the one key without touching the backlog, so a write
// of an existing key allocates nothing.
bool SqliteStore::WriteThrough(std::string_view key) {
  if (db_ && UnwrittenChanges() == 0) {
    if (Step(begin_)) {
      if (WriteKey(key) && Step(commit_)) return true;
      // Reached when the write or the commit failed; the transaction must be ended or the next
      // begin would fail.
      RollBack();
    }
    unwritten_.emplace(key);
    ReportWriteFailure(fmt::format("'{}'", key));
    return false;
  }
  // Added before flushing, so this key goes out in the same transaction as the backlog. A key that
  // fails twice waits once, and its latest value is what gets written.
  unwritten_.emplace(key);
  return Flush(fmt::format("'{}' and the changes waiting before it", key));
}

// Commits everything waiting in one transaction; each key is written as memory holds it now.
bool SqliteStore::Flush(std::string_view what) {
  // Open has already logged that nothing will be saved, so this stays quiet; the backlog keeps the
  // change.
  if (!db_) return false;
  if (!Step(begin_)) {
    ReportWriteFailure(what);
    return false;
  }
  // The deletion must come before the keys. After DeleteAll and then SetInt("a", 1), both waiting,
  // the table is emptied and then a is inserted; the other way round a would be lost.
  bool ok = !unwrittenDeleteAll_ || Step(deleteAll_);
  for (auto it = unwritten_.begin(); ok && it != unwritten_.end(); ++it) ok = WriteKey(*it);
  if (ok && Step(commit_)) {
    // Forgotten only after the commit. On a failure the whole backlog stays, because the rollback
    // undoes the keys already written too.
    unwritten_.clear();
    unwrittenDeleteAll_ = false;
    return true;
  }
  RollBack();
  ReportWriteFailure(what);
  return false;
}

bool SqliteStore::WriteKey(std::string_view key) {
  const StoredValue* value = values_.Find(key);
  // Absent from memory means deleted. Deleting a row that was never on disk also succeeds.
  if (!value) {
    BindText(delete_, 1, key);
    return Step(delete_);
  }
  BindText(upsert_, 1, key);
  sqlite3_bind_int(upsert_, 2, static_cast<int>(TypeOf(*value)));
  // Bindings outlive a reset, so without these an int written after a string would carry the old
  // text along in text_value.
  sqlite3_bind_null(upsert_, 3);
  sqlite3_bind_null(upsert_, 4);
  sqlite3_bind_null(upsert_, 5);
  if (const auto* i = std::get_if<std::int32_t>(value)) {
    sqlite3_bind_int(upsert_, 3, *i);
  } else if (const auto* f = std::get_if<float>(value)) {
    // Every float fits a double exactly, so narrowing it again in LoadRow gives back the same
    // number.
    sqlite3_bind_double(upsert_, 4, static_cast<double>(*f));
  } else {
    BindText(upsert_, 5, std::get<std::string>(*value));
  }
  return Step(upsert_);
}

bool SqliteStore::Step(sqlite3_stmt* statement) {
  const int rc = sqlite3_step(statement);
  // Reset on success and failure alike, so the statement can be bound and stepped again. The error
  // message is still that of the failed step.
  sqlite3_reset(statement);
  if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
  lastError_ = sqlite3_errmsg(db_);
  return false;
}

void SqliteStore::RollBack() {
  // SQLite ends the transaction itself after some errors, such as a full disk; autocommit is then
  // on again and a ROLLBACK would only fail.
  if (!sqlite3_get_autocommit(db_)) {
    // A failing rollback would overwrite lastError_ and hide why the write failed.
    const std::string cause = lastError_;
    Step(rollback_);
    lastError_ = cause;
  }
}

void SqliteStore::ReportWriteFailure(std::string_view what) {
  LogError(
      "stored settings: could not write {} to {} ({}); it is kept in memory and retried on "
      "the next write or save",
      what, file_.string(), lastError_);
}

// ---- saving --------------------------------------------------------------------------------

// Also the moment, outside play, to make room again for keys written for the first time.
bool SqliteStore::Save() {
  values_.ReserveNewKeys();
  // Without a database this is true only if nothing has been changed.
  if (!db_) return UnwrittenChanges() == 0;
  const bool flushed = UnwrittenChanges() == 0 || Flush("the changes waiting to be written");
  // Checkpoint stands first so that it runs even when the flush failed; earlier commits are still
  // folded in.
  return Checkpoint() && flushed;
}

bool SqliteStore::Checkpoint() {
  if (!db_) return false;
  // A full checkpoint waits up to the busy timeout for other connections. Outside WAL mode it does
  // nothing and returns SQLITE_OK.
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
  if (rc == SQLITE_OK) return true;
  lastError_ = sqlite3_errmsg(db_);
  LogWarn(
      "stored settings: checkpoint of {} did not finish ({}); every committed change is safe in "
      "its log and is folded in later",
      file_.string(), lastError_);
  return false;
}

}  // namespace dd
