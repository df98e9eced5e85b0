#include "game/bot/TrackPlanner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <limits>
#include <typeinfo>
#include <unordered_map>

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
constexpr float kLaneCost = 0.5f;  // points a lane change costs, so that the path stays calm
// The part of an object's cost charged in the margin beside its touching range.
constexpr float kMarginShare = 0.3f;
constexpr float kNone = -std::numeric_limits<float>::infinity();

// A later move replaces the best so far only when better by more than this.
constexpr float kTie = 1e-4f;

// Lanes of the grid pass at once, in the compilers' portable vectors: four, or eight where the
// processor has the wider ones (the same sums and comparisons, so the same plan).
constexpr int kWidth = 4;
using F4 = float __attribute__((vector_size(16)));
using I4 = std::int32_t __attribute__((vector_size(16)));
using F8 = float __attribute__((vector_size(32)));
using I8 = std::int32_t __attribute__((vector_size(32)));
F4 Load(const float* p) {
  F4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void Store(float* p, const F4& v) { std::memcpy(p, &v, sizeof v); }

// Each lane's best takes the move's worth where that is clearly better: the bits, so nothing is
// computed again.
template <class V, class I>
[[gnu::always_inline]] inline void MoveTo(V& bestNext, const float* ahead, float cost) {
  V v;
  std::memcpy(&v, ahead, sizeof v);
  v -= cost;
  const I better = v > bestNext + kTie;
  I vi, bi;
  std::memcpy(&vi, &v, sizeof vi);
  std::memcpy(&bi, &bestNext, sizeof bi);
  const I r = (better & vi) | (~better & bi);
  std::memcpy(&bestNext, &r, sizeof bestNext);
}

// One row of the pass back: each lane's best move onto the row ahead, plus the lane's own worth
// (`own` null: the row holds nothing). Straight on is always on the track, so it starts each
// lane's best; a move off the track reads a pad and never wins. The last vector runs into the
// right-hand pad, which is put back.
template <class V, class I, bool kOwn, int kLanes>
[[gnu::always_inline]] inline void StepRow(const float* __restrict ahead, const float* __restrict own,
                                           float* __restrict here) {
  constexpr int kStep = static_cast<int>(sizeof(V) / sizeof(float));
  for (int lane = 0; lane < kLanes; lane += kStep) {
    V bestNext;
    std::memcpy(&bestNext, ahead + lane, sizeof bestNext);
    MoveTo<V, I>(bestNext, ahead + lane + 1, kLaneCost);
    MoveTo<V, I>(bestNext, ahead + lane - 1, kLaneCost);
    MoveTo<V, I>(bestNext, ahead + lane + 2, 4.0f * kLaneCost);
    MoveTo<V, I>(bestNext, ahead + lane - 2, 4.0f * kLaneCost);
    if constexpr (kOwn) {
      V o;
      std::memcpy(&o, own + lane, sizeof o);
      bestNext = o + bestNext;
    }
    std::memcpy(here + lane, &bestNext, sizeof bestNext);
  }
  const V pads = V{} + kNone;
  std::memcpy(here + kLanes, &pads, sizeof pads);
}

template <int kLanes>
void StepRowNarrow(const float* ahead, const float* own, float* here) {
  if (own)
    StepRow<F4, I4, true, kLanes>(ahead, own, here);
  else
    StepRow<F4, I4, false, kLanes>(ahead, own, here);
}

#if defined(__x86_64__) && defined(__GNUC__)
constexpr bool kCanGoWide = true;
template <int kLanes>
[[gnu::target("avx2")]] void StepRowWide(const float* ahead, const float* own, float* here) {
  if (own)
    StepRow<F8, I8, true, kLanes>(ahead, own, here);
  else
    StepRow<F8, I8, false, kLanes>(ahead, own, here);
}
bool GoWide() { return __builtin_cpu_supports("avx2"); }
#else
constexpr bool kCanGoWide = false;
template <int kLanes>
void StepRowWide(const float* ahead, const float* own, float* here) {
  StepRowNarrow<kLanes>(ahead, own, here);
}
bool GoWide() { return false; }
#endif

// `sum` with the worth of the marked cells of one lane from row `first` to `last` added in turn:
// `marked` holds a bit a row (with a word to spare past the last), `column` the lane's cell of
// row 0.
template <int kStride>
float AddMarked(float sum, const std::uint64_t* marked, const float* column, unsigned first, unsigned last) {
  for (;;) {
    // Up to 64 rows from `first`, from its word and the next.
    const unsigned word = first / 64, shift = first % 64, count = std::min(64u, last - first + 1);
    std::uint64_t bits = (marked[word] >> shift) | ((marked[word + 1] << 1) << (63 - shift));
    bits &= ~std::uint64_t{0} >> (64 - count);
    for (; bits != 0; bits &= bits - 1)
      sum += column[static_cast<std::size_t>(first + static_cast<unsigned>(std::countr_zero(bits))) * kStride];
    if (count == last - first + 1) return sum;
    first += count;
  }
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
void TrackPlanner::Collect(const std::vector<Component*>& found, const std::vector<unsigned>& kinds, Kind kind) {
  const unsigned bit = KindBit(kind);
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (!(kinds[i] & bit)) continue;
    T* c = dynamic_cast<T*>(found[i]);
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

unsigned TrackPlanner::KindsOf(Component* c) {
  unsigned kinds = 0;
  const auto add = [&](const void* as, Kind kind) {
    if (as) kinds |= KindBit(kind);
  };
  add(dynamic_cast<Pickable*>(c), Kind::Pickup);
  add(dynamic_cast<Gate*>(c), Kind::Gate);
  add(dynamic_cast<SprayCan*>(c), Kind::Spray);
  add(dynamic_cast<PaintPool*>(c), Kind::Pool);
  add(dynamic_cast<Hurdle*>(c), Kind::Hurdle);
  add(dynamic_cast<TerrainPatch*>(c), Kind::Wash);
  add(dynamic_cast<FireExtinguisher*>(c), Kind::Extinguisher);
  add(dynamic_cast<RewardedFix*>(c), Kind::Ramp);
  add(dynamic_cast<FashionHouse*>(c), Kind::FashionHouse);
  add(dynamic_cast<CashPick*>(c), Kind::Cash);
  add(dynamic_cast<JumpPatch*>(c), Kind::Booster);
  add(dynamic_cast<Hit*>(c), Kind::Obstacle);
  if (dynamic_cast<Finishline*>(c)) kinds |= kFinishBit;
  return kinds;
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

  // One walk of the level finds every kind: what a component is follows from its type, so each
  // type is asked once.
  std::vector<Component*> found;
  level.gameObject().GetComponentsInChildren<Component>(found, true);
  std::vector<unsigned> kinds(found.size());
  std::unordered_map<const std::type_info*, unsigned> byType;
  for (std::size_t i = 0; i < found.size(); ++i) {
    const Component& component = *found[i];
    const auto [at, added] = byType.try_emplace(&typeid(component), 0u);
    if (added) at->second = KindsOf(found[i]);
    kinds[i] = at->second;
  }
  Collect<Pickable>(found, kinds, Kind::Pickup);
  Collect<Gate>(found, kinds, Kind::Gate);
  Collect<SprayCan>(found, kinds, Kind::Spray);
  Collect<PaintPool>(found, kinds, Kind::Pool);
  Collect<Hurdle>(found, kinds, Kind::Hurdle);
  Collect<TerrainPatch>(found, kinds, Kind::Wash);
  Collect<FireExtinguisher>(found, kinds, Kind::Extinguisher);
  Collect<RewardedFix>(found, kinds, Kind::Ramp);
  Collect<FashionHouse>(found, kinds, Kind::FashionHouse);
  Collect<CashPick>(found, kinds, Kind::Cash);
  Collect<JumpPatch>(found, kinds, Kind::Booster);
  Collect<Hit>(found, kinds, Kind::Obstacle);
  for (Entry& e : entries_) e.wasLive = Live(e.component, e.collider);

  const float start = player.transform().position().z;
  zEnd_ = start;
  for (std::size_t i = 0; i < found.size(); ++i)
    if (kinds[i] & kFinishBit) {
      finish_ = &found[i]->gameObject();
      zEnd_ = finish_->transform().position().z;
      break;
    }
  for (const Entry& e : entries_) {
    Reach r;
    if (ReachOf(e, r)) zEnd_ = std::max(zEnd_, finish_ ? std::min(r.z1, zEnd_) : r.z1 + 2.0f);
  }
  // Rows are shortest at the slowest a runner goes (half speed after a slow-down).
  float slowest = 4.0f;
  if (const PlayerMovement* m = player.MovementManager.get()) slowest = std::max(1.0f, 0.5f * m->ForwordSpeed);
  // No plan reaches past the horizon, so no row beyond it is kept.
  maxRows_ = static_cast<int>(std::ceil((zEnd_ - std::min(start, 0.0f)) / (slowest * kRowSeconds))) + 8;
  maxRows_ = std::min(maxRows_, kHorizonRows);
  const std::size_t cells = static_cast<std::size_t>(maxRows_) * kStride;
  best_.assign(cells, 0.0f);
  bad_.assign(cells, 0.0f);
  worth_.assign(cells, 0.0f);
  value_.assign(cells, kNone);
  teleport_.assign(cells, -1);
  teleportLane_.assign(cells, -1);
  teleportTouches_.assign(cells, 0);
  teleportWorth_.assign(cells, 0.0f);
  rowMarks_.assign(static_cast<std::size_t>(maxRows_), 0);
  markedRows_ = 0;
  for (int lane = 0; lane < kLanes; ++lane) laneX_[static_cast<std::size_t>(lane)] = XOf(lane);
  wide_ = allowWide_ && GoWide();
  targetX_ = player.transform().position().x;
  scanned_ = true;
}

bool TrackPlanner::ReachOf(const Entry& e, Reach& out) const {
  return e.collider && GroundReach(*e.collider, out.x0, out.x1, out.z0, out.z1);
}

float TrackPlanner::Worth(const Entry& e, const Reach& r, const LookJudge& judge, unsigned obtainable) const {
  Component& c = *e.component;
  switch (e.kind) {
    case Kind::Pickup: return judge.PickupValue(static_cast<Pickable&>(c), r.z0);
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
    const int first = RowOf(r.z0 - radius_), last = std::min(RowOf(r.z1 + radius_), teleportRow - 1);
    int from = 0, to = kLanes - 1;
    while (from < kLanes && laneX_[static_cast<std::size_t>(from)] < a) ++from;
    while (to >= 0 && laneX_[static_cast<std::size_t>(to)] > b) --to;
    for (int row = first; row <= last; ++row) {
      rowMarks_[static_cast<std::size_t>(row)] |= kTeleportMarked;
      for (int lane = from; lane <= to; ++lane) {
        const std::size_t cell = Cell(row, lane);
        teleport_[cell] = teleportRow;
        teleportLane_[cell] = teleportLane;
        teleportTouches_[cell] = touches ? 1 : 0;
        teleportWorth_[cell] = worth;
      }
    }
    markedRows_ = std::max(markedRows_, last + 1);
    return;
  }
  if (worth > 0.0f) {
    // Taken on the row where the runner's front meets the object's front.
    float a = r.x0 - radius_ + kAimMargin, b = r.x1 + radius_ - kAimMargin;
    if (a > b) a = b = 0.5f * (r.x0 + r.x1);
    const int row = RowOf(std::max(r.z0 - radius_, z0_));
    rowMarks_[static_cast<std::size_t>(row)] |= kWorthMarked;
    markedRows_ = std::max(markedRows_, row + 1);
    bool any = false;
    for (int lane = 0; lane < kLanes; ++lane) {
      const float x = laneX_[static_cast<std::size_t>(lane)];
      if (x < a || x > b) continue;
      any = true;
      float& cell = best_[Cell(row, lane)];
      cell = std::max(cell, worth);
      MarkRows(lane, row, row);
    }
    if (!any) {
      // A target narrower than a lane is given its nearest lane.
      const int lane = LaneOf(0.5f * (a + b));
      float& cell = best_[Cell(row, lane)];
      cell = std::max(cell, worth);
      MarkRows(lane, row, row);
    }
    return;
  }
  if (worth == 0.0f) return;
  // Touching range costs it all; the margin beside it only part, so that a narrow gap between
  // two bad objects is still taken when there is no other way. Every row of the reach gets the
  // same lanes.
  const float a = r.x0 - radius_, b = r.x1 + radius_;
  std::array<float, kLanes> cost{};
  int from = kLanes, to = -1;
  for (int lane = 0; lane < kLanes; ++lane) {
    const float x = laneX_[static_cast<std::size_t>(lane)];
    const float out = std::max(a - x, x - b);  // how far outside touching range
    if (out > kAvoidMargin) continue;
    cost[static_cast<std::size_t>(lane)] = out <= 0.0f ? worth : kMarginShare * worth;
    from = std::min(from, lane);
    to = lane;
  }
  if (to < 0) return;
  const int first = RowOf(r.z0 - radius_ - kAvoidMargin), last = RowOf(r.z1 + radius_ + kAvoidMargin);
  std::uint64_t lanes = 0;
  for (int lane = from; lane <= to; ++lane)
    if (cost[static_cast<std::size_t>(lane)] != 0.0f) lanes |= std::uint64_t{1} << lane;
  for (int row = first; row <= last; ++row) {
    rowMarks_[static_cast<std::size_t>(row)] |= kWorthMarked;
    rowLanes_[static_cast<std::size_t>(row)] |= lanes;
    float* cells = bad_.data() + Cell(row, 0);
    for (int lane = from; lane <= to; ++lane)
      if (cost[static_cast<std::size_t>(lane)] != 0.0f) cells[lane] += cost[static_cast<std::size_t>(lane)];
  }
  for (std::uint64_t on = lanes; on != 0; on &= on - 1) MarkLaneRows(std::countr_zero(on), first, last);
  markedRows_ = std::max(markedRows_, last + 1);
}

void TrackPlanner::MarkRows(int lane, int first, int last) {
  for (int row = first; row <= last; ++row) rowLanes_[static_cast<std::size_t>(row)] |= std::uint64_t{1} << lane;
  MarkLaneRows(lane, first, last);
}

void TrackPlanner::MarkLaneRows(int lane, int first, int last) {
  auto& rows = laneRows_[static_cast<std::size_t>(lane)];
  for (int row = first; row <= last;) {
    const int word = row / 64, bit = row % 64, bits = std::min(64 - bit, last - row + 1);
    const std::uint64_t mask = bits == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << bits) - 1) << bit;
    rows[static_cast<std::size_t>(word)] |= mask;
    markedRowBits_[static_cast<std::size_t>(word)] |= mask;
    row += bits;
  }
}

void TrackPlanner::ClearMarks() {
  for (int row = 0; row < markedRows_; ++row) {
    unsigned char& marks = rowMarks_[static_cast<std::size_t>(row)];
    if (marks & kWorthMarked) {
      const auto at = static_cast<std::ptrdiff_t>(Cell(row, 0));
      std::fill_n(best_.begin() + at, kLanes, 0.0f);
      std::fill_n(bad_.begin() + at, kLanes, 0.0f);
      std::fill_n(worth_.begin() + at, kLanes + 3, 0.0f);
    }
    if (marks & kTeleportMarked) std::fill_n(teleport_.begin() + static_cast<std::ptrdiff_t>(Cell(row, 0)), kLanes, -1);
    marks = 0;
  }
  markedRows_ = 0;
  for (auto& rows : laneRows_) rows.fill(0);
  rowLanes_.fill(0);
  markedRowBits_.fill(0);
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
      // Where it lies matters only for a colour wanted.
      unsigned mends = 0;  // by category
      if (e.kind == Kind::Spray) {
        const ItemInfo* hair = judge.Wanted(WearableCategory::Hair);
        if (hair && hair->ColorToApply == static_cast<const SprayCan&>(*e.component).HairColor()) mends = 1u;
      } else {
        const Color paint = static_cast<const PaintPool&>(*e.component).PoolColor;
        for (WearableCategory c : {WearableCategory::Shirt, WearableCategory::Dress, WearableCategory::Pent}) {
          const ItemInfo* want = judge.Wanted(c);
          if (want && want->ColorToApply == paint) mends |= 1u << static_cast<unsigned>(c);
        }
      }
      Reach r;
      if (mends == 0 || !ReachOf(e, r) || r.z0 < at.z) continue;
      for (std::size_t i = 0; i < fixes.size(); ++i)
        if (mends & (1u << i)) fixes[i] = std::max(fixes[i], r.z0);
      continue;
    }
    if (!live || e.kind != Kind::Pickup) continue;
    const auto& p = static_cast<const Pickable&>(*e.component);
    if (p.flag != e.wasFlagged) changed = true;  // taken by its trigger, still showing
    e.wasFlagged = p.flag;
    Reach r;
    if (!p.flag && judge.IsWantedPickup(p) && ReachOf(e, r) && r.z0 > at.z)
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
  rows_ = std::min({maxRows_, kHorizonRows, static_cast<int>(std::ceil((zEnd_ - z0_) / rowDepth_)) + 1});
  if (rows_ < 2) {
    targetX_ = at.x;
    targetSeconds_ = kLookAhead;
    pathWorth_ = 0.0f;
    return;
  }
  // Only the rows the last plan marked are emptied: most of the grid holds nothing.
  ClearMarks();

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
    Mark(r, Worth(e, r, judge, obtainable), teleportRow, teleportLane, e.kind != Kind::Booster);
  }

  // A cell's own worth: the best thing taken there and the cost of all that is met there.
  const float* best = best_.data();
  const float* bad = bad_.data();
  float* worth = worth_.data();
  for (int row = 0; row < rows_; ++row) {
    if (!(rowMarks_[static_cast<std::size_t>(row)] & kWorthMarked)) continue;
    const std::size_t base = Cell(row, 0);
    for (int lane = 0; lane < kLanes; lane += kWidth)
      Store(worth + base + lane, Load(best + base + lane) + Load(bad + base + lane));
  }

  // The pass from the last row back to the runner keeps each cell's best worth from there on;
  // the move it takes is found again from the row ahead when the path is followed (NextOf).
  // One lane a row is the easy pace; two are allowed, at a price, where nothing slower makes it.
  // Straight on first, then one lane each way, then two: a later move replaces an earlier one
  // only when clearly better, so on a tie the calmer move stays.
  float* value = value_.data();
  for (int lane = 0; lane < kLanes; ++lane) {
    const std::size_t cell = Cell(rows_ - 1, lane);
    value[cell] = worth[cell];
  }
  for (int row = rows_ - 2; row >= 0; --row) {
    const std::size_t base = Cell(row, 0);
    const unsigned char marks = rowMarks_[static_cast<std::size_t>(row)];
    const float* own = (marks & kWorthMarked) ? worth + base : nullptr;
    if (kCanGoWide && wide_)
      StepRowWide<kLanes>(value + base + kStride, own, value + base);
    else
      StepRowNarrow<kLanes>(value + base + kStride, own, value + base);
    if (!(marks & kTeleportMarked)) continue;
    // A booster or pool cell carries the path past the rows between: it replaces what the
    // steering pass above wrote there, which nothing in this row has read.
    std::array<float, kLanes> dives{};
    SumDives(row, dives);
    for (int lane = 0; lane < kLanes; ++lane) {
      const std::size_t cell = base + static_cast<std::size_t>(lane);
      const int landRow = teleport_[cell];
      if (landRow <= row) continue;
      const int landLane = teleportLane_[cell] >= 0 ? teleportLane_[cell] : lane;
      // Carried with the collider on (a dive, a blind run): what lies on the way is met.
      float along = 0.0f;
      if (teleportTouches_[cell])
        along = teleportLane_[cell] >= 0 ? dives[static_cast<std::size_t>(lane)] : WorthDown(row, lane, landRow);
      value[cell] = worth[cell] + teleportWorth_[cell] + along + value[Cell(landRow, landLane)];
    }
  }

  Follow(at);
}

// The worth met going straight down `lane` from the row after `row` to the one before `landRow`.
float TrackPlanner::WorthDown(int row, int lane, int landRow) const {
  if (landRow - row < 2) return 0.0f;
  return AddMarked<kStride>(0.0f, laneRows_[static_cast<std::size_t>(lane)].data(), worth_.data() + Cell(0, lane),
                            static_cast<unsigned>(row + 1), static_cast<unsigned>(landRow - 1));
}

// A dive carries the runner from a cell of `row` to the pool's lane at its landing row, on the
// lanes of the straight line between, rounded toward the cell's lane: k rows on, lane
// + (pool - lane) * k / span in integer division. All the cells of a row diving into one pool
// are summed at once, a row of the way at a time, so each cell's sum adds what it meets in the
// order of the rows and nothing else; a row with nothing marked between the outermost lines is
// passed over.
void TrackPlanner::SumDives(int row, std::array<float, kLanes>& sums) const {
  std::uint64_t done = 0;
  for (int lane = 0; lane < kLanes; ++lane) {
    const std::size_t cell = Cell(row, lane);
    if (teleport_[cell] <= row || !teleportTouches_[cell] || teleportLane_[cell] < 0 || ((done >> lane) & 1u)) continue;
    const int landRow = teleport_[cell], pool = teleportLane_[cell];
    std::uint64_t cells = 0;
    for (int other = lane; other < kLanes; ++other) {
      const std::size_t c = Cell(row, other);
      if (teleport_[c] == landRow && teleportLane_[c] == pool && teleportTouches_[c])
        cells |= std::uint64_t{1} << other;
    }
    done |= cells;
    const int span = landRow - row;
    const int first = lane, last = 63 - std::countl_zero(cells);
    // Each cell: its lane, how far that is from the pool's, and the way toward it.
    std::array<int, kLanes> source, away, toward;
    int count = 0;
    for (std::uint64_t on = cells; on != 0; on &= on - 1, ++count) {
      const int s = std::countr_zero(on);
      source[static_cast<std::size_t>(count)] = s;
      away[static_cast<std::size_t>(count)] = std::abs(pool - s);
      toward[static_cast<std::size_t>(count)] = s < pool ? 1 : -1;
    }
    // Division by the span as a multiplication and a shift: away * k is below kLanes * span, so
    // with the reciprocal rounded up the quotient is exact while kLanes * span * span < 2^32.
    static_assert(std::uint64_t{kLanes} * kHorizonRows * kHorizonRows < (std::uint64_t{1} << 32));
    const std::uint64_t reciprocal = ((std::uint64_t{1} << 32) + static_cast<std::uint64_t>(span) - 1) /
                                     static_cast<std::uint64_t>(span);
    // The lanes any line can cross.
    const int lowest = std::min(first, pool), highest = std::max(last, pool);
    const std::uint64_t reach = (~std::uint64_t{0} >> (63 - highest)) & (~std::uint64_t{0} << lowest);
    // Only the rows on the way with any lane marked.
    for (int r = row + 1; r < landRow; ++r) {
      const auto word = static_cast<std::size_t>(r / 64);
      const std::uint64_t ahead = markedRowBits_[word] & (~std::uint64_t{0} << (r % 64));
      if (ahead == 0) {
        r = static_cast<int>(word) * 64 + 63;
        continue;
      }
      r = static_cast<int>(word) * 64 + std::countr_zero(ahead);
      if (r >= landRow) break;
      const int k = r - row;
      const std::uint64_t lanes = rowLanes_[static_cast<std::size_t>(r)];
      if ((lanes & reach) == 0) continue;
      // The lanes the lines cross here: a line's lane does not fall as its cell's lane rises, so
      // they lie between the lines of the outermost cells.
      const int low = first + (pool - first) * k / span, high = last + (pool - last) * k / span;
      const std::uint64_t band = (~std::uint64_t{0} >> (63 - high)) & (~std::uint64_t{0} << low);
      if ((lanes & band) == 0) continue;
      const float* worth = worth_.data() + Cell(r, 0);
      const std::uint64_t step = reciprocal * static_cast<std::uint64_t>(k);
      for (int i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const int moved = static_cast<int>((static_cast<std::uint64_t>(away[at]) * step) >> 32);
        const int l = source[at] + toward[at] * moved;
        if ((lanes >> l) & 1u) sums[static_cast<std::size_t>(source[at])] += worth[l];
      }
    }
  }
}

bool TrackPlanner::NextOf(int row, int lane, int& nextRow, int& nextLane) const {
  if (row >= rows_ - 1) return false;
  const std::size_t cell = Cell(row, lane);
  if (teleport_[cell] > row) {
    nextRow = teleport_[cell];
    nextLane = teleportLane_[cell] >= 0 ? teleportLane_[cell] : lane;
    return true;
  }
  // The grid pass's choice, move by move in its order.
  constexpr std::array<int, 5> kStep{0, 1, -1, 2, -2};
  constexpr std::array<float, 5> kCost{0.0f, kLaneCost, kLaneCost, 4.0f * kLaneCost, 4.0f * kLaneCost};
  const float* ahead = value_.data() + Cell(row + 1, 0);
  float bestNext = kNone;
  nextLane = lane;
  for (std::size_t m = 0; m < kStep.size(); ++m) {
    const int t = lane + kStep[m];
    if (t < 0 || t >= kLanes) continue;
    const float v = ahead[t] - kCost[m];
    if (v > bestNext + kTie) {
      bestNext = v;
      nextLane = t;
    }
  }
  nextRow = row + 1;
  return true;
}

void TrackPlanner::Follow(const Vec3& at) {
  // Follow the best path a quarter of a second ahead, or up to the booster it takes.
  const int first = std::clamp(static_cast<int>(std::floor((at.z - z0_) / rowDepth_)), 0, rows_ - 1);
  int row = first, lane = LaneOf(at.x);
  pathWorth_ = value_[Cell(row, lane)];
  const int ahead = std::max(1, static_cast<int>(std::lround(kLookAhead / kRowSeconds)));
  for (int i = 0; i < ahead; ++i) {
    int nextRow = 0, nextLane = 0;
    if (!NextOf(row, lane, nextRow, nextLane) || nextRow != row + 1) break;
    row = nextRow;
    lane = nextLane;
  }
  targetX_ = XOf(lane);
  targetSeconds_ = std::max(0.05f, static_cast<float>(row - first) * kRowSeconds);
}

}  // namespace dd::game
