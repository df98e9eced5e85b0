/*
 * Holds the one advert card on screen with the hooks of the simulator that put it up. Begin()
 * fills the slot, and Finish(), End() or Abandon() empties it; all of them work under one mutex.
 * Whichever clears the card first wins, and a later Finish() or End() with that id returns false,
 * so a card's finished hook runs at most once.
 */
#include "engine/services/AdPresenter.h"

#include <algorithm>

namespace dd {

AdPresenter::AdPresenter(Mode mode, double displaySeconds)
    : mode_(mode), displaySeconds_(std::max(0.0, displaySeconds)) {}

void AdPresenter::SetMode(Mode mode) {
  std::lock_guard lock(mutex_);
  mode_ = mode;
}

AdPresenter::Mode AdPresenter::GetMode() const {
  std::lock_guard lock(mutex_);
  return mode_;
}

void AdPresenter::SetDisplaySeconds(double seconds) {
  std::lock_guard lock(mutex_);
  displaySeconds_ = std::max(0.0, seconds);
}

double AdPresenter::DisplaySeconds() const {
  std::lock_guard lock(mutex_);
  return displaySeconds_;
}

std::optional<AdCard> AdPresenter::Current() const {
  std::lock_guard lock(mutex_);
  return current_;
}

std::uint64_t AdPresenter::CurrentId() const {
  std::lock_guard lock(mutex_);
  return current_ ? current_->id : 0;
}

bool AdPresenter::Finish(std::uint64_t id, AdCloseReason reason) {
  std::function<void(AdCloseReason)> finished;
  {
    std::lock_guard lock(mutex_);
    if (!current_ || current_->id != id) return false;
    current_.reset();
    finished = std::move(hooks_.finished);
    hooks_ = {};
  }
  // Outside the lock: the hook only posts to its simulator's thread.
  if (finished) finished(reason);
  return true;
}

bool AdPresenter::Click(std::uint64_t id) {
  std::function<void()> clicked;
  {
    std::lock_guard lock(mutex_);
    if (!current_ || current_->id != id) return false;
    // Copied, not moved, because the card stays up and may be clicked again.
    clicked = hooks_.clicked;
  }
  if (clicked) clicked();
  return true;
}

std::optional<AdCard> AdPresenter::Begin(AdCard card, Hooks hooks) {
  std::lock_guard lock(mutex_);
  if (current_) return std::nullopt;
  // Ids start at 1, so CurrentId() can use 0 for no card. Display time and mode are fixed here;
  // later changes apply to the next card.
  card.id = nextId_++;
  card.displaySeconds = displaySeconds_;
  card.external = mode_ == Mode::External;
  current_ = card;
  hooks_ = std::move(hooks);
  return card;
}

bool AdPresenter::End(std::uint64_t id) {
  // Declared before the lock, so the hooks and what they captured are destroyed after the mutex is
  // released.
  Hooks dropped;
  std::lock_guard lock(mutex_);
  if (!current_ || current_->id != id) return false;
  current_.reset();
  dropped = std::move(hooks_);
  hooks_ = {};
  return true;
}

void AdPresenter::Abandon(const std::string& network) {
  std::lock_guard lock(mutex_);
  if (current_ && current_->network == network) {
    current_.reset();
    hooks_ = {};
  }
}

}  // namespace dd
