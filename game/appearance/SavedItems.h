#pragma once
// The doll house's shown items: 0-based indices into its item list, stored as text under
// "SavedItems" ("0,2,5"). Written when the doll house sets up an item-level doll; read when it
// starts.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dd::game {

class SavedItems {
 public:
  SavedItems() = delete;

  static constexpr std::string_view kKey = "SavedItems";

  [[nodiscard]] static std::string Format(std::span<const int> indices);
  // False (with `out` cleared) when the text is not a list of non-negative whole numbers.
  [[nodiscard]] static bool Parse(std::string_view text, std::vector<int>& out);

  static void Save(std::span<const int> indices);
  // False when nothing is stored. A stored text that does not parse is warned about, answered
  // as nothing shown, and left in the store as it is.
  static bool Load(std::vector<int>& out);
};

}  // namespace dd::game
