#pragma once
// The storage behind the tween system (internal: game code uses TweenSystem and the handles).
//
// A tween is split in two. The hot record holds what every step reads (times, values, the
// target, its life block) and lives in one contiguous array walked in creation order; the cold
// part holds the callbacks, getter/setter and sequence timeline, lives in chunks indexed by
// slot (so it never moves while one of its callbacks runs) and is touched only when a tween
// starts, ends or calls back. Slots are pooled: their callbacks' storage and a sequence's
// timeline keep their capacity for the next tween.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/scene/Ref.h"

namespace dd::tween_detail {

inline constexpr std::uint32_t kNoSlot = std::numeric_limits<std::uint32_t>::max();
// A tolerance on time comparisons, so a half-second tween at 60 fps ends on frame 30, not 31.
inline constexpr float kTimeEpsilon = 1e-5f;

enum class TweenKind : std::uint8_t {
  Floats,    // target: `aux` floats in a row (a float, Vec2/3/4 or Color field)
  Accessor,  // getter/setter in the cold part; `aux` floats
  Position,  // target: Transform; world position
  LocalPosition,
  PositionAxis,  // `aux` = 0, 1, 2 for x, y, z
  LocalPositionAxis,
  Scale,     // local scale
  Rotation,  // `aux` = RotateMode
  LocalRotation,
  Jump,  // from[3] = power, to[3] = number of jumps
  LocalJump,
  Sequence,  // the timeline is in the cold part
};

enum TweenFlag : std::uint16_t {
  kStarted = 1u << 0,  // its delay is over and its start value read
  kDead = 1u << 1,     // ended; its slot is freed after the pass
  kEnding = 1u << 2,   // completing or being killed: further kills are ignored
  kNested = 1u << 3,   // driven by its sequence, not by the pass
  kUnscaled = 1u << 4,
  kSpeedBased = 1u << 5,
  kRelative = 1u << 6,
  kOnUpdate = 1u << 7,
  kOnStep = 1u << 8,
  kHasLink = 1u << 9,     // also dies with the object in its cold part's `link`
  kAtEnd = 1u << 10,      // a nested tween whose completion has fired; cleared when rewound
  kEndIsQuat = 1u << 11,  // a rotation whose end was given as a quaternion
  kLooping = 1u << 12,    // loops is not 1
  kIsSequence = 1u << 13,
};
// A started tween without any of these takes the plain step of the pass.
inline constexpr std::uint16_t kGeneralPath =
    kDead | kNested | kOnUpdate | kOnStep | kHasLink | kLooping | kIsSequence;
// Nor these, a looping one: the pass steps it itself until its last loop ends.
inline constexpr std::uint16_t kPlainLoopingPath =
    static_cast<std::uint16_t>(kGeneralPath & ~kLooping);

struct TweenRecord {
  float from[4];
  float to[4];         // the end; before the start, the end as given (relative or not)
  float position;      // seconds played; negative while the delay runs
  float duration;      // of one loop; until a speed-based tween starts, its speed
  void* target;        // float* for Floats, Transform* for transform kinds
  LifeBlock* life;     // the target's, retained; null for a tween without an owner
  std::int32_t loops;  // -1 endless
  std::uint32_t slot;
  std::uint16_t flags;
  TweenKind kind;
  std::uint8_t ease;
  std::uint8_t loopType;
  std::uint8_t aux;
};

struct TweenSequenceItem {
  float start = 0;               // on the sequence's timeline
  float delay = 0;               // the child's own delay, the first part of its span
  float span = 0;                // delay + duration x loops; 0 for a callback
  std::uint32_t slot = kNoSlot;  // kNoSlot for a callback
  std::uint32_t generation = 0;
  std::function<void()> callback;
};

struct TweenCold {
  // What a step of a tween with callbacks reads first, together.
  std::uint32_t generation = 1;
  std::uint32_t index = 0;          // of the record in its list
  bool pending = true;              // the record is in the pending list, not yet in the pass
  std::uint32_t callbackEpoch = 0;  // counts replacements, so a running callback knows
  LifeBlock* link = nullptr;        // retained
  std::function<void()> onUpdate, onStepComplete;
  // The rest.
  std::function<void()> onStart, onComplete, onKill;
  std::function<void(float*)> get;
  std::function<void(const float*)> set;
  std::uint64_t bornFrame = 0;
  const Object* target = nullptr;  // what KillTweensOf matches
  std::uint64_t id = 0;
  bool hasId = false;
  // A sequence's timeline and where its playback stands.
  std::vector<TweenSequenceItem> items;
  float seqEnd = 0;
  float lastStart = 0;
  int seqLoop = 0;
  float seqLocal = -1;  // timeline time last driven; -1 before the loop's start
};

// The cold parts by slot, in chunks that never move: a callback running from one keeps its
// storage while others are added.
class TweenColdPool {
 public:
  static constexpr std::uint32_t kChunk = 256;

  [[nodiscard]] std::size_t size() const { return size_; }
  TweenCold& operator[](std::size_t i) { return chunks_[i / kChunk][i % kChunk]; }
  const TweenCold& operator[](std::size_t i) const { return chunks_[i / kChunk][i % kChunk]; }
  TweenCold& emplace_back() {
    if (size_ == chunks_.size() * kChunk) chunks_.push_back(std::make_unique<TweenCold[]>(kChunk));
    return (*this)[size_++];
  }
  template <class Fn>
  void ForEach(Fn&& fn) {
    for (std::size_t i = 0; i < size_; ++i) fn((*this)[i]);
  }

 private:
  std::vector<std::unique_ptr<TweenCold[]>> chunks_;
  std::size_t size_ = 0;
};

}  // namespace dd::tween_detail
