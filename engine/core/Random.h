#pragma once
#include <cstdint>

namespace dd {

// A small seedable generator (xoshiro128**) so headless runs repeat exactly on every platform.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { Seed(seed); }
  void Seed(std::uint64_t seed);
  std::uint32_t Next();
  // Integer in [minInclusive, maxExclusive); returns min when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  float Value() { return Range(0.0f, 1.0f); }

  // The generator game code draws from; `--seed` seeds it.
  static Random& Global();

 private:
  std::uint32_t s_[4];
};

}  // namespace dd
