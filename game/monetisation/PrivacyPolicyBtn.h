#pragma once
#include "engine/scene/Component.h"

namespace dd::game {

// A button that opens the privacy policy.
class PrivacyPolicyBtn : public Component {
  DD_COMPONENT(PrivacyPolicyBtn)
 public:
  void VisitWebsite();
};

}  // namespace dd::game
