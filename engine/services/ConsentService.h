#pragma once
// The consent management service that comes with the primary advert mediation service. It
// runs its own consent flow while the mediation service initialises; afterwards it answers
// where the user is and what each purpose of the consent framework was granted.
#include <functional>
#include <optional>
#include <string>

#include "engine/services/Subscription.h"

namespace dd {

enum class ConsentGeography { Unknown, ConsentRequired, NotRequired };

// Purposes are numbered 1 to 11, as the consent framework numbers them.
inline constexpr int kConsentPurposeCount = 11;

struct ConsentFlowError {
  int code = 0;
  std::string message;     // the service's own description
  std::string cmpMessage;  // what the consent platform underneath reported
};

class ConsentService {
 public:
  virtual ~ConsentService() = default;

  [[nodiscard]] virtual ConsentGeography Geography() const = 0;
  // "1" when purpose `purpose` (1..11) was granted, "0" when denied or never asked.
  [[nodiscard]] virtual std::string PurposeConsent(int purpose) const = 0;

  // Shows the consent form to a user who has already answered it once. `done` runs on the
  // service's thread when the form closes: with no error, the answers were updated.
  virtual CallHandle ShowConsentFlowForExistingUser(
      std::function<void(const std::optional<ConsentFlowError>&)> done) = 0;
};

[[nodiscard]] const char* ToString(ConsentGeography g);

}  // namespace dd
