// The entries made ahead for new keys: taking them, running out of them and making them again must
// never change what the map holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/StoredValueMap.h"

namespace dd {
namespace {

constexpr std::size_t kSpares = StoredValueMap::kSpareEntries;

// Key shapes around the room an entry made ahead has for its text.
std::vector<std::string> KeyShapes() {
  return {"",
          "A",
          "Consent_isPersonalized",
          std::string(StoredValueMap::kSpareKeyRoom, 'k'),
          std::string(StoredValueMap::kSpareKeyRoom + 1, 'l'),
          std::string(300, 'm')};
}

std::string NumberedKey(std::size_t i) { return std::to_string(i) + "_key"; }

TEST(StoredValueMapSpares, NewKeysPastTheSparesAndEveryKeyShapeReadBack) {
  StoredValueMap map;
  EXPECT_EQ(map.SpareEntries(), kSpares);
  const std::vector<std::string> shapes = KeyShapes();
  for (std::size_t i = 0; i < shapes.size(); ++i) map.SetString(shapes[i], std::to_string(i) + "v");
  // Well past the spares, so the table also grows while holding keys that took them.
  const std::size_t count = 3 * kSpares;
  for (std::size_t i = 0; i < count; ++i) map.SetInt(NumberedKey(i), static_cast<std::int32_t>(i));
  EXPECT_EQ(map.SpareEntries(), 0u);

  ASSERT_EQ(map.Size(), shapes.size() + count);
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    EXPECT_EQ(map.GetString(shapes[i], "absent"), std::to_string(i) + "v") << shapes[i].size();
  }
  for (std::size_t i = 0; i < count; ++i) {
    EXPECT_EQ(map.GetInt(NumberedKey(i), -1), static_cast<std::int32_t>(i)) << i;
  }
  // The placeholders the spares were made under never show as keys.
  for (std::size_t i = 0; i < kSpares; ++i) EXPECT_FALSE(map.Contains(std::to_string(i))) << i;
}

TEST(StoredValueMapSpares, MakingRoomAgainKeepsEveryValueAndOnlyRefills) {
  StoredValueMap map;
  for (std::size_t i = 0; i < kSpares / 2; ++i) map.SetFloat(NumberedKey(i), 0.5f);
  map.SetString("Outfit", std::string(100, 'o'));
  EXPECT_EQ(map.SpareEntries(), kSpares / 2 - 1);

  map.ReserveNewKeys();
  EXPECT_EQ(map.SpareEntries(), kSpares);
  map.ReserveNewKeys();
  EXPECT_EQ(map.SpareEntries(), kSpares);
  EXPECT_EQ(map.Size(), kSpares / 2 + 1);
  for (std::size_t i = 0; i < kSpares / 2; ++i) EXPECT_EQ(map.GetFloat(NumberedKey(i), -1.0f), 0.5f);
  EXPECT_EQ(map.GetString("Outfit", ""), std::string(100, 'o'));

  // Rewriting a key that took a spare neither takes another nor loses its type change.
  map.SetInt("Outfit", 3);
  EXPECT_EQ(map.SpareEntries(), kSpares);
  EXPECT_EQ(map.GetInt("Outfit", -1), 3);
  EXPECT_EQ(map.GetString("Outfit", "fallback"), "fallback");
}

}  // namespace
}  // namespace dd
