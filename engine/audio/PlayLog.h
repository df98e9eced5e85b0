#pragma once
// The latest starts of voices, oldest first: what tests and headless checks read back. Entries
// are written in place over the oldest once the log is full, so recording a start in play
// allocates nothing.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace dd {

struct PlayRecord {
  std::string_view clip;  // the clip's name (its recipe); `clipHeld` keeps it alive
  std::string source;     // path of the source's object
  float volume = 1.0f;    // the voice's volume: the source's volume times the one-shot's scale
  double time = 0.0;      // world (scaled) time of the start
  std::uint64_t frame = 0;
  bool oneShot = false;
  bool loop = false;
  std::shared_ptr<const AudioClip> clipHeld;
};

class PlayLog {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = PlayRecord;
    using difference_type = std::ptrdiff_t;
    using pointer = const PlayRecord*;
    using reference = const PlayRecord&;
    const_iterator(const PlayLog* log, std::size_t i) : log_(log), i_(i) {}
    reference operator*() const { return (*log_)[i_]; }
    pointer operator->() const { return &(*log_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++i_;
      return old;
    }
    bool operator==(const const_iterator& o) const { return i_ == o.i_; }
    bool operator!=(const const_iterator& o) const { return i_ != o.i_; }

   private:
    const PlayLog* log_;
    std::size_t i_;
  };

  // Room for `limit` entries up front.
  explicit PlayLog(std::size_t limit) { records_.reserve(limit); }

  // The entry to fill for a new start, keeping at most `limit` (at least one); it may hold an
  // older start's values, which the caller overwrites.
  PlayRecord& Next(std::size_t limit);

  [[nodiscard]] std::size_t size() const { return records_.size(); }
  [[nodiscard]] bool empty() const { return records_.empty(); }
  // The `i`th oldest entry.
  [[nodiscard]] const PlayRecord& operator[](std::size_t i) const {
    return records_[(head_ + i) % records_.size()];
  }
  [[nodiscard]] const PlayRecord& back() const { return (*this)[size() - 1]; }
  [[nodiscard]] const_iterator begin() const { return {this, 0}; }
  [[nodiscard]] const_iterator end() const { return {this, size()}; }
  void clear() {
    records_.clear();
    head_ = 0;
  }

 private:
  void Unwrap();

  std::vector<PlayRecord> records_;
  std::size_t head_ = 0;  // index of the oldest entry once the log has wrapped
};

}  // namespace dd
