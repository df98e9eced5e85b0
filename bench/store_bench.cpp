// What a stored setting costs the game: a committed write, a read from the memory copy, and for
// comparison the point read the store would do without that copy.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/DataDir.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StoredValueMap.h"
#include "support/AllocCounter.h"

namespace {

namespace fs = std::filesystem;
constexpr int kKeys = 1000;

// A settings file of a realistic size in a folder of its own, removed afterwards.
class BenchFile {
 public:
  BenchFile() {
    std::string pattern = (fs::temp_directory_path() / "dd-store-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    // This store is local to the constructor, so it is gone before a benchmark opens its own on
    // the same file. Key_0 to Key_999 start with their own index as value.
    dd::SqliteStore store(File());
    for (int i = 0; i < kKeys; ++i) store.SetInt(Key(i), i);
  }
  // Benchmarks declare the BenchFile before their store, so the store is destroyed first and the
  // folder is removed after it.
  ~BenchFile() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  [[nodiscard]] fs::path File() const { return dd::SettingsFile(dir_); }
  static std::string Key(int i) { return "Key_" + std::to_string(i); }

 private:
  fs::path dir_;
};

// Built ahead of the timed loops so that formatting a key is not part of the measured cost.
std::vector<std::string> Keys() {
  std::vector<std::string> keys;
  for (int i = 0; i < kKeys; ++i) keys.push_back(BenchFile::Key(i));
  return keys;
}

void ReportAllocations(benchmark::State& state, std::uint64_t before) {
  state.counters["allocs/op"] =
      benchmark::Counter(static_cast<double>(dd::bench::AllocationCount() - before) /
                         static_cast<double>(state.iterations()));
}

void BM_SqliteStoreSetInt(benchmark::State& state) {
  BenchFile file;
  dd::SqliteStore store(file.File());
  const std::vector<std::string> keys = Keys();
  std::int32_t value = 0;
  const std::uint64_t before = dd::bench::AllocationCount();
  for (auto _ : state) {
    // The key is picked before value goes up: the first pass writes 1 to Key_0, the thousandth
    // writes 1000 to Key_999, and the next writes 1001 to Key_0. Since Key_i starts at i, a write
    // always changes the stored number.
    const std::string& key = keys[static_cast<std::size_t>(value) % keys.size()];
    benchmark::DoNotOptimize(store.SetInt(key, ++value));
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_SqliteStoreSetInt)->Unit(benchmark::kMicrosecond);

void BM_SqliteStoreSetString(benchmark::State& state) {
  BenchFile file;
  dd::SqliteStore store(file.File());
  const std::string outfit = "3,1,4,1,5|ff8800|00ff88|8800ff|ffffff|000000|0|1";
  const std::uint64_t before = dd::bench::AllocationCount();
  // The first pass creates Slot_1, and later ones store the same text under it again.
  for (auto _ : state) benchmark::DoNotOptimize(store.SetString("Slot_1", outfit));
  ReportAllocations(state, before);
}
BENCHMARK(BM_SqliteStoreSetString)->Unit(benchmark::kMicrosecond);

// A key written for the first time, committed: the store saves (outside the timing) as often as
// it has entries made ahead for new keys, as the game saves when it loses focus.
void BM_SqliteStoreSetNewKey(benchmark::State& state) {
  BenchFile file;
  dd::SqliteStore store(file.File());
  // A fixed buffer keeps the making of the key off the heap. "NewKey_" and the 20 digits of the
  // largest 64-bit number come to 27 characters, so 32 are enough.
  std::array<char, 32> key{};
  std::uint64_t allocations = 0;
  std::size_t n = 0;
  for (auto _ : state) {
    // True at n = 0 as well, so a save comes before the first new key and then after each run of
    // kSpareEntries keys. n itself goes up in the format call below.
    if (n % dd::StoredValueMap::kSpareEntries == 0) {
      state.PauseTiming();
      store.Save();
      state.ResumeTiming();
    }
    const auto end = fmt::format_to_n(key.data(), key.size(), "NewKey_{}", n++).out;
    const std::string_view name(key.data(), static_cast<std::size_t>(end - key.data()));
    // Read right around SetInt and summed, because PauseTiming stops the clock but not the
    // allocation counter: a single difference over the loop would include what Save allocates.
    const std::uint64_t before = dd::bench::AllocationCount();
    benchmark::DoNotOptimize(store.SetInt(name, 1));
    allocations += dd::bench::AllocationCount() - before;
  }
  state.counters["allocs/op"] = benchmark::Counter(static_cast<double>(allocations) /
                                                   static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SqliteStoreSetNewKey)->Unit(benchmark::kMicrosecond);

void BM_SqliteStoreSave(benchmark::State& state) {
  BenchFile file;
  dd::SqliteStore store(file.File());
  std::int32_t value = 0;
  for (auto _ : state) {
    // Gives Save a changed value to deal with on each pass. This write is inside the timing too,
    // so the figure is for the pair.
    store.SetInt("Coins", ++value);
    benchmark::DoNotOptimize(store.Save());
  }
}
BENCHMARK(BM_SqliteStoreSave)->Unit(benchmark::kMicrosecond);

void BM_SqliteStoreGetInt(benchmark::State& state) {
  BenchFile file;
  dd::SqliteStore store(file.File());
  const std::vector<std::string> keys = Keys();
  std::size_t i = 0;
  const std::uint64_t before = dd::bench::AllocationCount();
  for (auto _ : state) {
    // Walks the keys in order and starts again after the last, so the reads are spread over the
    // whole set rather than repeated on one entry.
    benchmark::DoNotOptimize(store.GetInt(keys[i], -1));
    i = (i + 1) % keys.size();
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_SqliteStoreGetInt)->Unit(benchmark::kMicrosecond);

void BM_MemoryStoreGetInt(benchmark::State& state) {
  dd::MemoryStore store;
  const std::vector<std::string> keys = Keys();
  // The same keys and values as BenchFile writes, so the two GetInt benchmarks differ only in the
  // store behind them.
  for (int k = 0; k < kKeys; ++k) store.SetInt(keys[static_cast<std::size_t>(k)], k);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.GetInt(keys[i], -1));
    i = (i + 1) % keys.size();
  }
}
BENCHMARK(BM_MemoryStoreGetInt)->Unit(benchmark::kMicrosecond);

// The same read straight from SQLite with a prepared statement, as the store would cost without
// its memory copy.
void BM_RawSqlitePointRead(benchmark::State& state) {
  BenchFile file;
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.File().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  // Prepared once, outside the loop, so the timing covers binding, stepping and resetting but not
  // parsing the SQL.
  sqlite3_prepare_v2(db, "SELECT int_value FROM settings WHERE key = ?1", -1, &s, nullptr);
  const std::vector<std::string> keys = Keys();
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& key = keys[i];
    // SQLITE_STATIC tells SQLite not to copy the text. That holds here because keys is left
    // unchanged and outlives the statement's use.
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(s) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_int(s, 0));
    // A stepped statement must be reset before it is bound again, otherwise the next bind is
    // refused.
    sqlite3_reset(s);
    i = (i + 1) % keys.size();
  }
  // The statement goes first: sqlite3_close refuses to close a connection that still has
  // unfinalized statements.
  sqlite3_finalize(s);
  sqlite3_close(db);
}
BENCHMARK(BM_RawSqlitePointRead)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
