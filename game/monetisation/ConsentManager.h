#pragma once
// The two stored consent flags, and how they are worked out from the primary network's consent
// service. The flags are true exactly when the stored value is 1. Main thread.
#include <string>
#include <string_view>

namespace dd::game {

class ConsentManager {
 public:
  ConsentManager() = delete;
  static constexpr std::string_view kIsEurArea = "Consent_isEurArea";
  static constexpr std::string_view kIsPersonalized = "Consent_isPersonalized";
  // The framework's purposes that together allow personalised advertising, in the order read.
  static constexpr int kPurposes[] = {1, 2, 3, 4, 7, 9, 10};

  // The consent service places the user where consent is required.
  [[nodiscard]] static bool isEurArea();
  static void SetIsEurArea(bool value);
  // Personalised advertising is allowed.
  [[nodiscard]] static bool isPersonalized();
  static void SetIsPersonalized(bool value);

  // Both flags anew from the consent service: outside the consent region personalised
  // advertising is allowed; inside, only with every one of kPurposes granted.
  static void GatherConsent();
  // isPersonalized from the purposes; returns the text of "1"/"0" read.
  static std::string CheckPurpose();
};

}  // namespace dd::game
