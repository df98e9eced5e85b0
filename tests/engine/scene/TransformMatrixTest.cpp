#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/scene/World.h"

namespace dd {
namespace {

// The world matrix is built without the general products; physics and every kept pose rely on
// it giving the very floats the products give. These compare the two bit for bit over values
// picked to reach every sign of zero the products can make, plus the values that must take the
// general way.

Mat4 GeneralLocal(const Vec3& p, const Quat& q, const Vec3& s) {
  return glm::translate(Mat4(1.0f), p) * glm::mat4_cast(q) * glm::scale(Mat4(1.0f), s);
}

// Bit for bit, but any NaN matches any NaN: which NaN a product gives depends on the order the
// compiler puts its operands in, which two copies of the very same code need not share.
bool SameBits(const Mat4& a, const Mat4& b) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      const float x = a[c][r], y = b[c][r];
      if (std::isnan(x) && std::isnan(y)) continue;
      if (std::memcmp(&x, &y, sizeof x) != 0) return false;
    }
  return true;
}

std::string Describe(const Vec3& p, const Quat& q, const Vec3& s) {
  char buf[256];
  std::snprintf(buf, sizeof buf, "p(%a %a %a) q(w %a x %a y %a z %a) s(%a %a %a)", p.x, p.y, p.z,
                q.w, q.x, q.y, q.z, s.x, s.y, s.z);
  return buf;
}

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kTiny = 1e-40f;  // subnormal: products with it underflow to zero

// Positions and scales: both zeros, both signs, products that underflow or overflow, and the
// values that are not finite.
constexpr std::array<float, 12> kValues{0.0f, -0.0f, 1.0f, -1.0f, 2.5f,  -3.0f,
                                        kTiny, -kTiny, 3e38f, -3e38f, 1e-30f, 0.5f};
constexpr std::array<float, 3> kNonFinite{kInf, -kInf, kNan};
// Quaternion components: zeros of both signs matter most (axis turns and the identity), then
// ordinary values, and a size whose squares overflow.
constexpr std::array<float, 9> kQuatParts{0.0f, -0.0f, 1.0f, -1.0f, 0.70710678f, -0.70710678f,
                                          0.5f, -0.25f, 1e-23f};

class Picker {
 public:
  explicit Picker(std::uint32_t seed) : rng_(seed) {}
  template <std::size_t N>
  float From(const std::array<float, N>& values) {
    return values[std::uniform_int_distribution<std::size_t>(0, N - 1)(rng_)];
  }
  float Value(bool allowNonFinite) {
    if (allowNonFinite && Chance(20)) return From(kNonFinite);
    return From(kValues);
  }
  Vec3 Vec(bool allowNonFinite) { return {Value(allowNonFinite), Value(allowNonFinite), Value(allowNonFinite)}; }
  Quat Rotation(bool allowNonFinite) {
    if (Chance(8)) {
      // Whole turns as the game makes them, normalised.
      const float deg = std::uniform_real_distribution<float>(-360.0f, 360.0f)(rng_);
      return Euler(Chance(2) ? deg : 0.0f, Chance(2) ? deg : 0.0f, Chance(2) ? deg : 0.0f);
    }
    if (allowNonFinite && Chance(20)) return {From(kNonFinite), 0.0f, 1.0f, -0.0f};
    if (Chance(30)) return {1e20f, 0.0f, 1.0f, 0.0f};  // its squares overflow
    return {From(kQuatParts), From(kQuatParts), From(kQuatParts), From(kQuatParts)};
  }

 private:
  bool Chance(int oneIn) { return std::uniform_int_distribution<int>(0, oneIn - 1)(rng_) == 0; }
  std::mt19937 rng_;
};

TEST(TransformMatrix, RootMatchesTheGeneralProductsToTheBit) {
  World w;
  Transform& t = w.CreateObject("o")->transform();
  Picker pick(20261224u);
  for (int i = 0; i < 200000; ++i) {
    const bool wild = i % 4 == 0;
    const Vec3 p = pick.Vec(wild), s = pick.Vec(wild);
    const Quat q = pick.Rotation(wild);
    t.SetLocalPosition(p);
    t.SetNormalizedLocalRotation(q);  // stored as given, not normalised
    t.SetLocalScale(s);
    const Mat4 expected = GeneralLocal(p, q, s);
    ASSERT_TRUE(SameBits(t.localToWorldMatrix(), expected)) << Describe(p, q, s);
  }
}

// Every turn made of the table's parts, with positions and scales of every sign pattern: the
// rarest zeros (a whole column of the turn signed negative with one of its entries -0, under a
// negative position) need the exact combination, which random picks miss.
TEST(TransformMatrix, EveryTableTurnWithEverySignPattern) {
  World w;
  Transform& t = w.CreateObject("o")->transform();
  constexpr std::array<float, 3> kPos{-2.0f, 0.0f, -0.0f};
  constexpr std::array<float, 2> kScale{1.5f, -1.0f};
  for (float qw : kQuatParts)
    for (float qx : kQuatParts)
      for (float qy : kQuatParts)
        for (float qz : kQuatParts)
          for (int pi = 0; pi < 27; ++pi)
            for (int si = 0; si < 8; ++si) {
              const Vec3 p{kPos[pi % 3], kPos[pi / 3 % 3], kPos[pi / 9]};
              const Vec3 s{kScale[si & 1], kScale[si >> 1 & 1], kScale[si >> 2]};
              const Quat q{qw, qx, qy, qz};
              t.SetLocalPosition(p);
              t.SetNormalizedLocalRotation(q);
              t.SetLocalScale(s);
              ASSERT_TRUE(SameBits(t.localToWorldMatrix(), GeneralLocal(p, q, s))) << Describe(p, q, s);
            }
}

TEST(TransformMatrix, ChildMatchesTheGeneralProductsToTheBit) {
  World w;
  SceneObject* parent = w.CreateObject("parent");
  Transform& child = w.CreateObject("child", parent)->transform();
  Picker pick(7u);
  for (int i = 0; i < 100000; ++i) {
    const bool wild = i % 8 == 0;
    const Vec3 pp = pick.Vec(wild), ps = pick.Vec(false), p = pick.Vec(wild), s = pick.Vec(false);
    const Quat pq = pick.Rotation(false), q = pick.Rotation(wild);
    parent->transform().SetLocalPosition(pp);
    parent->transform().SetNormalizedLocalRotation(pq);
    parent->transform().SetLocalScale(ps);
    child.SetLocalPosition(p);
    child.SetNormalizedLocalRotation(q);
    child.SetLocalScale(s);
    const Mat4 expected = GeneralLocal(pp, pq, ps) * GeneralLocal(p, q, s);
    ASSERT_TRUE(SameBits(child.localToWorldMatrix(), expected))
        << "parent " << Describe(pp, pq, ps) << " child " << Describe(p, q, s);
    // The position read without the matrix agrees with the matrix for finite values.
    const Vec3 viaMatrix = Vec3(expected[3]);
    const Vec3 direct = [&] {
      child.SetLocalPosition(p);  // dirty again
      return child.positionWithoutMatrix();
    }();
    if (std::isfinite(viaMatrix.x) && std::isfinite(viaMatrix.y) && std::isfinite(viaMatrix.z)) {
      ASSERT_EQ(std::memcmp(&viaMatrix, &direct, sizeof direct), 0) << Describe(p, q, s);
    }
  }
}

}  // namespace
}  // namespace dd
