#include "game/bot/TrackPlanner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/bot/LookJudge.h"
#include "game/core/Level.h"
#include "game/runner/PlayerManager.h"
#include "game/runner/PlayerMovement.h"
#include "game/runner/TerrainPatch.h"
#include "game/track/CashPick.h"
#include "game/track/FashionHouse.h"
#include "game/track/Finishline.h"
#include "game/track/FireExtinguisher.h"
#include "game/track/Gate.h"
#include "game/track/Hit.h"
#include "game/track/Hurdle.h"
#include "game/track/JumpPatch.h"
#include "game/track/PaintPool.h"
#include "game/track/Pickable.h"
#include "game/track/RewardedFix.h"
#include "game/track/SprayCan.h"

namespace dd::game {

namespace {
constexpr float kLaneCost = 0.5f;
// The part of an object's cost charged in the margin beside its touching range.
constexpr float kMarginShare = 0.3f;  // points a lane change costs, so that the path stays calm
constexpr float kNone = -std::numeric_limits<float>::infinity();

// Four lanes of the grid pass at once, in the compilers' portable vectors.
constexpr int kWidth = 4;
using F4 = float __attribute__((vector_size(16)));
using I4 = std::int32_t __attribute__((vector_size(16)));
F4 Load(const float* p) {
  F4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void Store(float* p, const F4& v) { std::memcpy(p, &v, sizeof v); }
// Where `mask` is set, a; elsewhere b: the bits, so nothing is computed again.
F4 Pick(const I4& mask, const F4& a, const F4& b) {
  I4 ai, bi;
  std::memcpy(&ai, &a, sizeof ai);
  std::memcpy(&bi, &b, sizeof bi);
  const I4 r = (mask & ai) | (~mask & bi);
  F4 out;
  std::memcpy(&out, &r, sizeof out);
  return out;
}

// The axis-aligned reach of a collider on the ground (x and z) in world space.
bool GroundReach(const Collider& c, float& x0, float& x1, float& z0, float& z1) {
  const ColliderVolume v = c.Volume();
  const Transform& t = c.transform();
  Vec3 half{0.5f, 0.5f, 0.5f};
  switch (v.shape) {
    case ColliderShape::Box: half = v.halfExtents; break;
    case ColliderShape::Sphere: half = Vec3{v.radius, v.radius, v.radius}; break;
    case ColliderShape::Capsule: {
      half = Vec3{v.radius, v.radius, v.radius};
      const float along = std::max(v.radius, v.height * 0.5f);
      if (v.axis >= 0 && v.axis < 3) half[v.axis] = along;
      break;
    }
  }
  x0 = z0 = std::numeric_limits<float>::infinity();
  x1 = z1 = -std::numeric_limits<float>::infinity();
  for (int i = 0; i < 4; ++i) {
    const Vec3 corner = c.center() + Vec3{(i & 1) ? half.x : -half.x, 0.0f, (i & 2) ? half.z : -half.z};
    const Vec3 w = t.TransformPoint(corner);
    x0 = std::min(x0, w.x);
    x1 = std::max(x1, w.x);
    z0 = std::min(z0, w.z);
    z1 = std::max(z1, w.z);
  }
  return std::isfinite(x0) && std::isfinite(z0);
}

bool Live(const Ref<Component>& c, const Ref<Collider>& col) {
  return c && c->gameObject().activeInHierarchy() && col && col->isActiveAndEnabled();
}
}  // namespace

template <class T>
void TrackPlanner::Collect(Level& level, Kind kind) {
  std::vector<T*> found;
  level.gameObject().GetComponentsInChildren<T>(found, true);
  for (T* c : found) {
    Entry e;
    e.kind = kind;
    e.component = c;
    e.collider = c->gameObject().template GetComponent<Collider>();
    if constexpr (std::is_same_v<T, JumpPatch>) {
      e.landing = c->BoosterEndPoint;
      e.slide = c->PatchType == BoosterType::Slide;
      if (!e.landing) continue;  // a booster that lands nowhere is not planned through
    }
    if (!e.collider) continue;
    entries_.push_back(std::move(e));
  }
}

void TrackPlanner::Clear() {
  scanned_ = false;
  player_ = nullptr;
  finish_ = nullptr;
  entries_.clear();
  rows_ = 0;
  rampsTaken_ = 0;
  stale_ = true;
}

void TrackPlanner::Scan(Level& level, PlayerManager& player) {
  Clear();
  player_ = &player;
  if (const PlayerMovement* m = player.MovementManager.get()) {
    minX_ = m->CenterPoint - m->RampWidth;
    maxX_ = m->CenterPoint + m->RampWidth;
  }
  if (maxX_ <= minX_) maxX_ = minX_ + 0.01f;
  radius_ = 0.35f;
  if (const Collider* c = player.PlayerCollider.get()) {
    float x0, x1, z0, z1;
    if (GroundReach(*c, x0, x1, z0, z1)) radius_ = std::max(0.05f, 0.5f * (x1 - x0));
  }

  Collect<Pickable>(level, Kind::Pickup);
  Collect<Gate>(level, Kind::Gate);
  Collect<SprayCan>(level, Kind::Spray);
  Collect<PaintPool>(level, Kind::Pool);
  Collect<Hurdle>(level, Kind::Hurdle);
  Collect<TerrainPatch>(level, Kind::Wash);
  Collect<FireExtinguisher>(level, Kind::Extinguisher);
  Collect<RewardedFix>(level, Kind::Ramp);
  Collect<FashionHouse>(level, Kind::FashionHouse);
  Collect<CashPick>(level, Kind::Cash);
  Collect<JumpPatch>(level, Kind::Booster);
  Collect<Hit>(level, Kind::Obstacle);
  for (Entry& e : entries_) e.wasLive = Live(e.component, e.collider);

  const float start = player.transform().position().z;
  zEnd_ = start;
  std::vector<Finishline*> finishes;
  level.gameObject().GetComponentsInChildren<Finishline>(finishes, true);
  if (!finishes.empty()) {
    finish_ = &finishes.front()->gameObject();
    zEnd_ = finish_->transform().position().z;
  }
  for (const Entry& e : entries_) {
    Reach r;
    if (ReachOf(e, r)) zEnd_ = std::max(zEnd_, finish_ ? std::min(r.z1, zEnd_) : r.z1 + 2.0f);
  }
  // Rows are shortest at the slowest a runner goes (half speed after a slow-down).
  float slowest = 4.0f;
  if (const PlayerMovement* m = player.MovementManager.get()) slowest = std::max(1.0f, 0.5f * m->ForwordSpeed);
  maxRows_ = static_cast<int>(std::ceil((zEnd_ - std::min(start, 0.0f)) / (slowest * kRowSeconds))) + 8;
  const std::size_t cells = static_cast<std::size_t>(maxRows_) * kLanes;
  best_.assign(cells, 0.0f);
  bad_.assign(cells, 0.0f);
  value_.assign(cells, 0.0f);
  teleport_.assign(cells, -1);
  teleportLane_.assign(cells, -1);
  teleportTouches_.assign(cells, 0);
  teleportWorth_.assign(cells, 0.0f);
  next_.assign(cells, -1);
  targetX_ = player.transform().position().x;
  scanned_ = true;
}

bool TrackPlanner::ReachOf(const Entry& e, Reach& out) const {
  return e.collider && GroundReach(*e.collider, out.x0, out.x1, out.z0, out.z1);
}

float TrackPlanner::Worth(const Entry& e, const LookJudge& judge, unsigned obtainable) const {
  Component& c = *e.component;
  switch (e.kind) {
    case Kind::Pickup: {
      Reach r;
      return judge.PickupValue(static_cast<Pickable&>(c), ReachOf(e, r) ? r.z0 : 0.0f);
    }
    case Kind::Gate: return judge.GateValue(static_cast<Gate&>(c));
    case Kind::Spray: return judge.SprayValue(static_cast<SprayCan&>(c).HairColor());
    case Kind::Pool: return judge.PoolValue(static_cast<PaintPool&>(c).PoolColor);
    case Kind::Hurdle: return judge.HurdleValue(static_cast<Hurdle&>(c).type == HurdleType::Stumble);
    case Kind::Wash: return judge.WashValue();
    case Kind::Extinguisher: return judge.ExtinguisherValue();
    case Kind::Ramp: return judge.FixValue(static_cast<RewardedFix&>(c).IsRewarded, obtainable);
    case Kind::FashionHouse: return judge.FixValue(true, obtainable);
    case Kind::Cash: return LookJudge::kPerCoin * static_cast<float>(static_cast<CashPick&>(c).value);
    case Kind::Booster: return 0.0f;
    case Kind::Obstacle: return -LookJudge::kSmall;
  }
  return 0.0f;
}

int TrackPlanner::LaneOf(float x) const {
  const float t = (x - minX_) / (maxX_ - minX_);
  return std::clamp(static_cast<int>(std::lround(t * (kLanes - 1))), 0, kLanes - 1);
}

float TrackPlanner::XOf(int lane) const {
  return minX_ + (maxX_ - minX_) * static_cast<float>(lane) / static_cast<float>(kLanes - 1);
}

int TrackPlanner::RowOf(float z) const {
  return std::clamp(static_cast<int>(std::floor((z - z0_) / rowDepth_)), 0, rows_ - 1);
}

// Track units run while a paint-pool dive holds the steering: the runner's model sinks 3.5
// units and comes back up at ForwordSpeed / 2.75 units a second (the runner's dive), so the
// length does not depend on the speed.
float TrackPlanner::PoolDiveLength() {
  constexpr float kDiveDepth = 3.5f, kDiveSpeedDivisor = 2.75f;
  return 2.0f * kDiveDepth * kDiveSpeedDivisor;
}

void TrackPlanner::Mark(const Reach& r, float worth, int teleportRow, int teleportLane, bool touches) {
  if (teleportRow >= 0) {
    // A booster or a pool takes the runner wherever its collider touches it, edge or not: every
    // cell of its reach carries the path to where the boost or the dive ends.
    const float a = r.x0 - radius_ - kAvoidMargin, b = r.x1 + radius_ + kAvoidMargin;
    const int first = RowOf(r.z0 - radius_), last = RowOf(r.z1 + radius_);
    for (int row = first; row <= last; ++row)
      for (int lane = 0; lane < kLanes; ++lane) {
        const float x = XOf(lane);
        if (x < a || x > b || teleportRow <= row) continue;
        const std::size_t cell = static_cast<std::size_t>(row * kLanes + lane);
        teleport_[cell] = teleportRow;
        teleportLane_[cell] = teleportLane;
        teleportTouches_[cell] = touches ? 1 : 0;
        teleportWorth_[cell] = worth;
      }
    return;
  }
  if (worth > 0.0f) {
    // Taken on the row where the runner's front meets the object's front.
    float a = r.x0 - radius_ + kAimMargin, b = r.x1 + radius_ - kAimMargin;
    if (a > b) a = b = 0.5f * (r.x0 + r.x1);
    const int row = RowOf(std::max(r.z0 - radius_, z0_));
    bool any = false;
    for (int pass = 0; pass < 2 && !any; ++pass) {
      for (int lane = 0; lane < kLanes; ++lane) {
        const float x = XOf(lane);
        // A target narrower than a lane is given its nearest lane.
        const bool inside = pass == 0 ? (x >= a && x <= b) : lane == LaneOf(0.5f * (a + b));
        if (!inside) continue;
        any = true;
        const std::size_t cell = static_cast<std::size_t>(row * kLanes + lane);
        best_[cell] = std::max(best_[cell], worth);
      }
    }
    return;
  }
  if (worth == 0.0f) return;
  // Touching range costs it all; the margin beside it only part, so that a narrow gap between
  // two bad objects is still taken when there is no other way.
  const float a = r.x0 - radius_, b = r.x1 + radius_;
  const int first = RowOf(r.z0 - radius_ - kAvoidMargin), last = RowOf(r.z1 + radius_ + kAvoidMargin);
  for (int row = first; row <= last; ++row)
    for (int lane = 0; lane < kLanes; ++lane) {
      const float x = XOf(lane);
      const float out = std::max(a - x, x - b);  // how far outside touching range
      if (out > kAvoidMargin) continue;
      bad_[static_cast<std::size_t>(row * kLanes + lane)] += out <= 0.0f ? worth : kMarginShare * worth;
    }
}

bool TrackPlanner::Plan(LookJudge& judge) {
  if (!scanned_ || !player_) return false;
  const PlayerManager& player = *player_;
  const Vec3 at = player.transform().position();
  const float speed = std::max(1.0f, player.MovementManager ? player.MovementManager->ForwordSpeed : 8.0f);

  // Which reference items a pickup ahead can still bring (a fix is not needed for those), and
  // how far ahead a colour can still be mended.
  unsigned obtainable = 0;
  std::array<float, LookJudge::kCategories> fixes;
  fixes.fill(-std::numeric_limits<float>::infinity());
  bool changed = false;  // something taken, gone or come back
  for (Entry& e : entries_) {
    const bool live = Live(e.component, e.collider);
    if (e.kind == Kind::Ramp && e.wasLive && !live) ++rampsTaken_;
    if (live != e.wasLive) changed = true;
    e.wasLive = live;
    if (live && (e.kind == Kind::Spray || e.kind == Kind::Pool)) {
      Reach r;
      if (!ReachOf(e, r) || r.z0 < at.z) continue;
      if (e.kind == Kind::Spray) {
        const ItemInfo* hair = judge.Wanted(WearableCategory::Hair);
        if (hair && hair->ColorToApply == static_cast<const SprayCan&>(*e.component).HairColor())
          fixes[0] = std::max(fixes[0], r.z0);
      } else {
        const Color paint = static_cast<const PaintPool&>(*e.component).PoolColor;
        for (WearableCategory c : {WearableCategory::Shirt, WearableCategory::Dress, WearableCategory::Pent}) {
          const ItemInfo* want = judge.Wanted(c);
          const auto i = static_cast<std::size_t>(c);
          if (want && want->ColorToApply == paint) fixes[i] = std::max(fixes[i], r.z0);
        }
      }
    }
    if (!live || e.kind != Kind::Pickup) continue;
    const auto& p = static_cast<const Pickable&>(*e.component);
    if (p.flag != e.wasFlagged) changed = true;  // taken by its trigger, still showing
    e.wasFlagged = p.flag;
    Reach r;
    if (!p.flag && ReachOf(e, r) && r.z0 > at.z && judge.IsWantedPickup(p))
      obtainable |= 1u << static_cast<unsigned>(p.WearableItemInfo.ItemCategory);
  }

  judge.SetColourFixes(fixes);
  // The last plan stands while the runner is still in its first rows and nothing it was made
  // from has changed.
  const int rowsIn = rows_ >= 2 ? static_cast<int>(std::floor((at.z - z0_) / rowDepth_)) : -1;
  if (stale_ || changed || speed != plannedSpeed_ || obtainable != plannedObtainable_ || fixes != plannedFixes_ ||
      rowsIn < 0 || rowsIn >= kReplanRows || rowsIn >= rows_ - 1) {
    stale_ = false;
    plannedSpeed_ = speed;
    plannedObtainable_ = obtainable;
    plannedFixes_ = fixes;
    Replan(judge, at, speed, obtainable);
  } else {
    Follow(at);
  }
  return true;
}

void TrackPlanner::Replan(const LookJudge& judge, const Vec3& at, float speed, unsigned obtainable) {
  z0_ = at.z;
  rowDepth_ = speed * kRowSeconds;
  constexpr int kHorizonRows = static_cast<int>(kHorizonSeconds / kRowSeconds);
  rows_ = std::min({maxRows_, kHorizonRows, static_cast<int>(std::ceil((zEnd_ - z0_) / rowDepth_)) + 1});
  if (rows_ < 2) {
    targetX_ = at.x;
    targetSeconds_ = kLookAhead;
    pathWorth_ = 0.0f;
    return;
  }
  const std::size_t cells = static_cast<std::size_t>(rows_) * kLanes;
  std::fill_n(best_.begin(), cells, 0.0f);
  std::fill_n(bad_.begin(), cells, 0.0f);
  std::fill_n(teleport_.begin(), cells, -1);

  // What starts past the last row planned is left for a later plan.
  const float zLast = std::min(zEnd_, z0_ + static_cast<float>(rows_) * rowDepth_);
  for (const Entry& e : entries_) {
    if (!e.wasLive) continue;
    if (e.kind == Kind::Pickup && static_cast<const Pickable&>(*e.component).flag) continue;
    Reach r;
    if (!ReachOf(e, r) || r.z1 + radius_ < z0_ || r.z0 - radius_ > zLast) continue;
    int teleportRow = -1, teleportLane = -1;
    if (e.kind == Kind::Pool) {
      // The dive centres the runner on the pool and takes its steering for the way down and up.
      const Transform& pool = e.component->transform();
      teleportRow = RowOf(r.z0 - radius_ + PoolDiveLength());
      teleportLane = LaneOf(pool.position().x);
    }
    if (e.kind == Kind::Extinguisher) {
      // Its advert's loading overlay covers the touch field: the runner goes straight on, out of
      // the finger's reach, until the advert has been and gone.
      teleportRow = RowOf(r.z0 - radius_ + speed * kOverlaySeconds);
    }
    if (e.kind == Kind::Booster) {
      if (!e.landing) continue;
      const Vec3 land = e.landing->transform().position();
      teleportRow = RowOf(land.z);
      if (!e.slide) teleportLane = LaneOf(land.x);
    }
      Mark(r, Worth(e, judge, obtainable), teleportRow, teleportLane, e.kind != Kind::Booster);
  }

  // One lane a row is the easy pace; two are allowed, at a price, where nothing slower makes it.
  // Straight on first, then one lane each way, then two: on a tie the calmer move stays.
  constexpr int kMoves = 5;
  constexpr std::array<int, kMoves> kStep{0, 1, -1, 2, -2};
  constexpr std::array<float, kMoves> kCost{kLaneCost * 0.0f, kLaneCost * 1.0f, kLaneCost * 1.0f, kLaneCost * 4.0f,
                                            kLaneCost * 4.0f};
  constexpr int kReach = 2;

  const float* best = best_.data();
  const float* bad = bad_.data();
  float* value = value_.data();
  int* next = next_.data();
  {
    const std::size_t last = static_cast<std::size_t>(rows_ - 1) * kLanes;
    for (std::size_t cell = last; cell < last + kLanes; ++cell) {
      value[cell] = best[cell] + bad[cell];
      next[cell] = -1;
    }
  }
  for (int row = rows_ - 2; row >= 0; --row) {
    const std::size_t base = static_cast<std::size_t>(row) * kLanes;
    const float* __restrict ahead = value + base + kLanes;
    float* __restrict here = value + base;
    int* __restrict to = next + base;
    const int aheadBase = (row + 1) * kLanes;
    // The lanes away from the edges have every move: four at a time in one vector (each lane's
    // sums, comparisons and choices are the scalar ones below, in their order), then the rest.
    const float* __restrict bestRow = best + base;
    const float* __restrict badRow = bad + base;
    int lane = kReach;
    for (; lane + kWidth <= kLanes - kReach; lane += kWidth) {
      F4 bestNext = F4{} + kNone;
      I4 choice = I4{0, 1, 2, 3} + lane;
      for (int m = 0; m < kMoves; ++m) {
        const int step = kStep[static_cast<std::size_t>(m)];
        const F4 v = Load(ahead + lane + step) - kCost[static_cast<std::size_t>(m)];
        const I4 better = v > bestNext + 1e-4f;
        bestNext = Pick(better, v, bestNext);
        choice = (better & (I4{0, 1, 2, 3} + (lane + step))) | (~better & choice);
      }
      Store(here + lane, Load(bestRow + lane) + Load(badRow + lane) + bestNext);
      choice += aheadBase;
      std::memcpy(to + lane, &choice, sizeof choice);
    }
    for (; lane < kLanes - kReach; ++lane) {
      float bestNext = kNone;
      int choice = lane;
      for (int m = 0; m < kMoves; ++m) {
        const float v = ahead[lane + kStep[static_cast<std::size_t>(m)]] - kCost[static_cast<std::size_t>(m)];
        if (v > bestNext + 1e-4f) {
          bestNext = v;
          choice = lane + kStep[static_cast<std::size_t>(m)];
        }
      }
      here[lane] = bestRow[lane] + badRow[lane] + bestNext;
      to[lane] = aheadBase + choice;
    }
    for (const int lane : {0, 1, kLanes - 2, kLanes - 1}) {
      float bestNext = kNone;
      int choice = lane;
      for (int m = 0; m < kMoves; ++m) {
        const int t = lane + kStep[static_cast<std::size_t>(m)];
        if (t < 0 || t >= kLanes) continue;
        const float v = ahead[t] - kCost[static_cast<std::size_t>(m)];
        if (v > bestNext + 1e-4f) {
          bestNext = v;
          choice = t;
        }
      }
      here[lane] = best[base + static_cast<std::size_t>(lane)] + bad[base + static_cast<std::size_t>(lane)] + bestNext;
      to[lane] = aheadBase + choice;
    }
    // A booster or pool cell carries the path past the rows between: it replaces what the
    // steering pass above wrote there, which nothing in this row has read.
    for (int lane = 0; lane < kLanes; ++lane) {
      const std::size_t cell = base + static_cast<std::size_t>(lane);
      const int landRow = teleport_[cell];
      if (landRow <= row) continue;
      const int landLane = teleportLane_[cell] >= 0 ? teleportLane_[cell] : lane;
      const std::size_t land = static_cast<std::size_t>(landRow * kLanes + landLane);
      float along = 0.0f;
      if (teleportTouches_[cell]) {
        // Carried with the collider on (a dive, a blind run): what lies on the way is met.
        for (int r = row + 1; r < landRow; ++r) {
          const int l = lane + (landLane - lane) * (r - row) / (landRow - row);
          const std::size_t on = static_cast<std::size_t>(r * kLanes + l);
          along += best[on] + bad[on];
        }
      }
      const float cellHere = best[cell] + bad[cell];
      value[cell] = cellHere + teleportWorth_[cell] + along + value[land];
      next[cell] = static_cast<int>(land);
    }
  }

  Follow(at);
}

void TrackPlanner::Follow(const Vec3& at) {
  // Follow the best path a quarter of a second ahead, or up to the booster it takes.
  const int first = std::clamp(static_cast<int>(std::floor((at.z - z0_) / rowDepth_)), 0, rows_ - 1);
  int cell = first * kLanes + LaneOf(at.x);
  pathWorth_ = value_[static_cast<std::size_t>(cell)];
  const int ahead = std::max(1, static_cast<int>(std::lround(kLookAhead / kRowSeconds)));
  for (int i = 0; i < ahead; ++i) {
    const int n = next_[static_cast<std::size_t>(cell)];
    if (n < 0 || n / kLanes != cell / kLanes + 1) break;
    cell = n;
  }
  targetX_ = XOf(cell % kLanes);
  targetSeconds_ = std::max(0.05f, static_cast<float>(cell / kLanes - first) * kRowSeconds);
}

}  // namespace dd::game
