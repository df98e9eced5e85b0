#include "game/monetisation/AppRating.h"

namespace dd::game {

void AppRating::OnCreate() {
  if (!instance) instance = this;
}

void AppRating::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void AppRating::Init() {}
void AppRating::RateAndReview() {}

}  // namespace dd::game
