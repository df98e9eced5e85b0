// The contract both stores share, checked on the memory store, on the SQLite store, and on the
// SQLite store after closing and reopening it (so every value also round-trips through the file).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "engine/store/DataDir.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/SqliteStore.h"
#include "tests/engine/store/StoreTestSupport.h"

namespace dd {
namespace {

enum class Kind { Memory, Sqlite, SqliteReopened };

// Each TEST_P below runs once per Kind, starting from a new folder and a newly made store. The
// tests go through Store() every time instead of keeping a reference, because ReopenIfAsked
// replaces the object behind it.
class StoreContract : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override { store_ = Make(); }

  std::unique_ptr<KeyValueStore> Make() {
    if (GetParam() == Kind::Memory) return std::make_unique<MemoryStore>();
    return std::make_unique<SqliteStore>(SettingsFile(dir_.Path()));
  }
  // Between writing and reading, so the reopened variant reads back what reached the file.
  void ReopenIfAsked() {
    if (GetParam() != Kind::SqliteReopened) return;
    // The old store has to be closed first. A plain store_ = Make() would open the second store on
    // the same file while the first still had it open.
    store_.reset();
    store_ = Make();
  }
  KeyValueStore& Store() { return *store_; }

 private:
  // Declared before store_, so it is destroyed after it: the store closes its file before the
  // folder is removed.
  test::TempDir dir_;
  std::unique_ptr<KeyValueStore> store_;
};

// The alternative held by expected matters as much as its value, since it decides which of the
// three getters may return something other than the fallback.
struct TypedCase {
  const char* key;
  std::function<void(KeyValueStore&, const char*)> write;
  StoredValue expected;
};

// None of the three fallbacks equals an expected value in the table, so a getter that fell back
// cannot be mistaken for one that found the value.
constexpr std::int32_t kIntFallback = -999;
constexpr float kFloatFallback = -0.5f;
constexpr const char* kStringFallback = "fallback";

const std::vector<TypedCase>& TypedCases() {
  using S = KeyValueStore;
  // The keys all differ, so one store can hold the whole table at once. The floats include
  // 1.0e-40f, which is below the smallest normal float, and NaN, which SQLite turns into NULL when
  // it is bound as a double.
  static const std::vector<TypedCase> cases = {
      {"LevelNo", [](S& s, const char* k) { s.SetInt(k, 7); }, std::int32_t{7}},
      {"IntMin", [](S& s, const char* k) { s.SetInt(k, INT32_MIN); }, std::int32_t{INT32_MIN}},
      {"IntMax", [](S& s, const char* k) { s.SetInt(k, INT32_MAX); }, std::int32_t{INT32_MAX}},
      {"SoundVolume", [](S& s, const char* k) { s.SetFloat(k, 0.3f); }, 0.3f},
      {"FloatHuge", [](S& s, const char* k) { s.SetFloat(k, -3.0e38f); }, -3.0e38f},
      {"FloatTiny", [](S& s, const char* k) { s.SetFloat(k, 1.0e-40f); }, 1.0e-40f},
      {"FloatInf",
       [](S& s, const char* k) { s.SetFloat(k, std::numeric_limits<float>::infinity()); },
       std::numeric_limits<float>::infinity()},
      {"FloatNaN",
       [](S& s, const char* k) { s.SetFloat(k, std::numeric_limits<float>::quiet_NaN()); },
       std::numeric_limits<float>::quiet_NaN()},
      {"Slot_3", [](S& s, const char* k) { s.SetString(k, "1,4,0,2,7|ff00ff"); },
       std::string("1,4,0,2,7|ff00ff")},
      {"EmptyText", [](S& s, const char* k) { s.SetString(k, ""); }, std::string()},
      {"Utf8Text", [](S& s, const char* k) { s.SetString(k, "Jewelery \xe2\x9c\xa8 \xc3\xa9"); },
       std::string("Jewelery \xe2\x9c\xa8 \xc3\xa9")},
      {"TextWithNul", [](S& s, const char* k) { s.SetString(k, std::string_view("a\0b", 3)); },
       std::string("a\0b", 3)},
      {"IntThenText",
       [](S& s, const char* k) {
         // The second write has to replace the type along with the value: afterwards GetInt gives
         // the fallback, not the 5 written first.
         s.SetInt(k, 5);
         s.SetString(k, "five");
       },
       std::string("five")},
      {"TextThenFloat",
       [](S& s, const char* k) {
         s.SetString(k, "five");
         s.SetFloat(k, 5.5f);
       },
       5.5f},
      // Keys are bound, never spliced: quotes and SQL in a key are just characters.
      {"x'); DROP TABLE settings;--", [](S& s, const char* k) { s.SetInt(k, 1); }, std::int32_t{1}},
      {"", [](S& s, const char* k) { s.SetInt(k, 2); }, std::int32_t{2}},
  };
  return cases;
}

void ExpectHolds(const KeyValueStore& store, std::string_view key, const StoredValue& expected) {
  // A failed ASSERT leaves only this helper, so the caller's loop still goes on to the next key.
  ASSERT_TRUE(store.HasKey(key));
  const StoredType type = TypeOf(expected);
  EXPECT_EQ(store.GetInt(key, kIntFallback),
            type == StoredType::Int ? std::get<std::int32_t>(expected) : kIntFallback);
  const float f = store.GetFloat(key, kFloatFallback);
  if (type != StoredType::Float) {
    EXPECT_EQ(f, kFloatFallback);
  } else if (std::isnan(std::get<float>(expected))) {
    // NaN compares unequal even to itself, so EXPECT_EQ would fail on a correct result.
    EXPECT_TRUE(std::isnan(f));
  } else {
    EXPECT_EQ(f, std::get<float>(expected));
  }
  EXPECT_EQ(store.GetString(key, kStringFallback),
            type == StoredType::String ? std::get<std::string>(expected) : kStringFallback);
}

TEST_P(StoreContract, TypedReadsGiveTheValueOrTheFallback) {
  // Everything is written before anything is read, so a write that disturbed another key would
  // show, and one reopening covers the whole table.
  for (const TypedCase& c : TypedCases()) c.write(Store(), c.key);
  ReopenIfAsked();
  for (const TypedCase& c : TypedCases()) {
    SCOPED_TRACE(c.key);
    ExpectHolds(Store(), c.key, c.expected);
  }
  EXPECT_FALSE(Store().HasKey("Absent"));
  EXPECT_EQ(Store().GetInt("Absent", 3), 3);
  // Without a second argument the fallback is 0 for an int and the empty string for text.
  EXPECT_EQ(Store().GetInt("Absent"), 0);
  EXPECT_EQ(Store().GetFloat("Absent", 1.5f), 1.5f);
  EXPECT_EQ(Store().GetString("Absent", "none"), "none");
  EXPECT_EQ(Store().GetString("Absent"), "");
}

TEST_P(StoreContract, DeleteKeyAndDeleteAll) {
  Store().SetInt("Coins", 120);
  Store().SetString("Girl_Smelly", "");
  Store().SetFloat("MusicVolume", 0.8f);
  EXPECT_TRUE(Store().DeleteKey("Girl_Smelly"));
  // Deleting a key that does not exist counts as success; false is not a way to learn whether the
  // key was there.
  EXPECT_TRUE(Store().DeleteKey("NeverWritten"));
  ReopenIfAsked();
  EXPECT_FALSE(Store().HasKey("Girl_Smelly"));
  EXPECT_EQ(Store().GetInt("Coins"), 120);
  EXPECT_EQ(Store().GetFloat("MusicVolume"), 0.8f);

  EXPECT_TRUE(Store().DeleteAll());
  EXPECT_TRUE(Store().Entries().empty());
  // Written between the wipe and the reopening, so the single entry at the end shows both that the
  // wipe lasted and that the store still takes writes after it.
  Store().SetInt("LevelNo", 2);
  ReopenIfAsked();
  EXPECT_FALSE(Store().HasKey("Coins"));
  EXPECT_FALSE(Store().HasKey("MusicVolume"));
  EXPECT_EQ(Store().GetInt("LevelNo"), 2);
  EXPECT_EQ(Store().Entries().size(), 1u);
}

TEST_P(StoreContract, EntriesListEveryKeySortedWithTypeAndValue) {
  // Written out of order on purpose: the entries must come back as Coins, Slot_1, SoundVolume,
  // where the last two are told apart by their second letter.
  Store().SetString("Slot_1", "a\"b");
  Store().SetInt("Coins", 40);
  Store().SetFloat("SoundVolume", 0.5f);
  ReopenIfAsked();
  const std::vector<StoredEntry> entries = Store().Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].key, "Coins");
  EXPECT_EQ(TypeOf(entries[0].value), StoredType::Int);
  EXPECT_EQ(FormatStoredValue(entries[0].value), "40");
  EXPECT_EQ(entries[1].key, "Slot_1");
  EXPECT_EQ(TypeName(TypeOf(entries[1].value)), "string");
  // Text is formatted inside quotes with its inner quotes escaped, so the three characters a"b
  // come out as seven wide once the backslash and outer quotes are counted with them, minus one:
  // "a\"b".
  EXPECT_EQ(FormatStoredValue(entries[1].value), "\"a\\\"b\"");
  EXPECT_EQ(entries[2].key, "SoundVolume");
  EXPECT_EQ(FormatStoredValue(entries[2].value), "0.5");
}

TEST_P(StoreContract, ChangeCountGrowsWithEveryWriteAndNoRead) {
  const std::uint64_t start = Store().ChangeCount();
  Store().SetInt("Coins", 1);
  // Writing the value a key already has still counts as a change.
  Store().SetInt("Coins", 1);
  Store().SetFloat("F", 1.0f);
  Store().SetString("S", "s");
  Store().DeleteKey("S");
  Store().DeleteAll();
  // Four sets and two deletes make six. DeleteAll adds one however many keys it removes; here
  // Coins and F are still present when it runs.
  EXPECT_EQ(Store().ChangeCount(), start + 6);
  (void)Store().GetInt("Coins");
  (void)Store().HasKey("Coins");
  (void)Store().Entries();
  EXPECT_EQ(Store().ChangeCount(), start + 6);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreContract,
                         ::testing::Values(Kind::Memory, Kind::Sqlite, Kind::SqliteReopened),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           // The returned text becomes part of the test's name, where GoogleTest
                           // accepts only letters, digits and underscores.
                           switch (info.param) {
                             case Kind::Memory:
                               return "Memory";
                             case Kind::Sqlite:
                               return "Sqlite";
                             case Kind::SqliteReopened:
                               return "SqliteReopened";
                           }
                           return "Unknown";
                         });

}  // namespace
}  // namespace dd
