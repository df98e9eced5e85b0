/*
 * Reuses a vector of records as a ring: once it is full, Next hands back the oldest slot and moves
 * head_ on.
 */
#include "engine/audio/PlayLog.h"

#include <algorithm>

namespace dd {

void PlayLog::Unwrap() {
  if (head_ == 0) return;
  std::rotate(records_.begin(), records_.begin() + static_cast<std::ptrdiff_t>(head_), records_.end());
  head_ = 0;
}

PlayRecord& PlayLog::Next(std::size_t limit) {
  limit = std::max<std::size_t>(limit, 1);
  if (records_.size() < limit) {
    // Appending keeps age order only while the oldest entry is at index 0.
    Unwrap();
    return records_.emplace_back();
  }
  if (records_.size() > limit) {
    // The limit was lowered: the oldest entries go.
    Unwrap();
    records_.erase(records_.begin(), records_.end() - static_cast<std::ptrdiff_t>(limit));
  }
  PlayRecord& oldest = records_[head_];
  head_ = (head_ + 1) % records_.size();
  return oldest;
}

}  // namespace dd
