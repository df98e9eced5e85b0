#pragma once
// The two stored consent flags and who reads them; true exactly when the stored value is 1.
#include <string_view>

namespace dd::game {

class ConsentManager {
 public:
  ConsentManager() = delete;
  static constexpr std::string_view kIsEurArea = "Consent_isEurArea";
  static constexpr std::string_view kIsPersonalized = "Consent_isPersonalized";

  // The consent service places the user where consent is required.
  [[nodiscard]] static bool isEurArea();
  static void SetIsEurArea(bool value);
  // Personalised advertising is allowed.
  [[nodiscard]] static bool isPersonalized();
  static void SetIsPersonalized(bool value);
};

}  // namespace dd::game
