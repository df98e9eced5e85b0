/*
 * Expands one 64-bit seed into four 32-bit state words that every draw advances, so equal seeds
 * and equal calls repeat the same sequence.
 */
#include "engine/core/Random.h"

namespace dd {

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// `k` must be 1 to 31; 0 would shift by 32, which is undefined.
inline std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::Seed(std::uint64_t seed) {
  std::uint64_t a = SplitMix(seed), b = SplitMix(seed);
  s_[0] = static_cast<std::uint32_t>(a);
  s_[1] = static_cast<std::uint32_t>(a >> 32);
  s_[2] = static_cast<std::uint32_t>(b);
  s_[3] = static_cast<std::uint32_t>(b >> 32);
  // All-zero state would stay zero forever, since stepping only shifts, rotates and xors.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t Random::Next() {
  const std::uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  const std::uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
  // The product's high half scales the draw without division: with span 6, 0x80000000 gives 3.
  return static_cast<int>(lo + static_cast<std::int64_t>((static_cast<std::uint64_t>(Next()) * span) >> 32));
}

float Random::Range(float lo, float hi) {
  // A float holds 24 bits exactly, and dividing by 2^24 - 1 lets `u` reach 1.
  const float u = static_cast<float>(Next() >> 8) / static_cast<float>((1u << 24) - 1);
  return lo + (hi - lo) * u;
}

Random& Random::Global() {
  static Random r(1);
  return r;
}

}  // namespace dd
