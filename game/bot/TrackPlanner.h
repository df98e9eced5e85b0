#pragma once
// Chooses where across the track the runner should be. The track ahead is laid on a grid of
// lanes and rows; every live track object puts its worth (LookJudge) on the cells from which the
// runner's collider would touch it; a pass from the finish back to the runner finds the path of
// most worth that a finger can steer (a row lets the runner move a lane or so), with boosters
// carrying the path to where they land. The grid is planned again whenever what it rests on
// changes (an object taken or gone, a colour fix or a wanted pickup passed, a change of speed)
// and at least every few rows; in between the runner follows the last plan from wherever it
// now is, so what the rival takes, what the player already wears and a stumble still count at
// once, without the whole grid every frame.
//
// The grid is sized when the level is scanned; planning allocates nothing.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "game/bot/LookJudge.h"

namespace dd {
class Collider;
class Component;
class SceneObject;
}  // namespace dd

namespace dd::game {

class Level;
class PlayerManager;

class TrackPlanner {
 public:
  static constexpr int kLanes = 41;
  // A row is this much running: the path may move one lane a row, about 3 units a second
  // across on a 5-unit track, well inside what the finger can make the runner do, so that the
  // runner steered at a point ahead on the path keeps ahead of it.
  static constexpr float kRowSeconds = 1.0f / 24.0f;
  static constexpr float kLookAhead = 0.3f;  // seconds of running to the point steered at
  // Seconds of track planned: from ten seconds ahead any lane can still be reached, so what
  // lies further on does not change the way chosen now, and a long level costs no more a frame
  // than a short one.
  static constexpr float kHorizonSeconds = 10.0f;
  // Margins around an object's reach: a good one is aimed at inside its edges, a bad one is
  // passed with room to spare (the runner leads the path a little).
  static constexpr float kAimMargin = 0.25f;
  static constexpr float kAvoidMargin = 0.35f;
  // How long an advert's loading overlay keeps the finger off the touch field, in seconds.
  static constexpr float kOverlaySeconds = 1.0f;
  // Rows run on one plan before it is made again though nothing changed: the worth of what lies
  // ahead also follows the look, which a gate can change without taking anything away.
  static constexpr int kReplanRows = 3;
  static constexpr int kHorizonRows = static_cast<int>(kHorizonSeconds / kRowSeconds);

  // Finds the level's track objects and sizes the grid; call once the level has been spawned and
  // the player set up.
  void Scan(Level& level, PlayerManager& player);
  void Clear();
  [[nodiscard]] bool scanned() const { return scanned_; }

  // Plans from where the player is now. False when there is nothing to plan for.
  bool Plan(LookJudge& judge);
  // The x to be at a moment from now, and the seconds until then.
  [[nodiscard]] float targetX() const { return targetX_; }
  [[nodiscard]] float targetSeconds() const { return targetSeconds_; }
  // The worth of the path chosen (for tests and the log).
  [[nodiscard]] float pathWorth() const { return pathWorth_; }
  // Doll-fix ramps the player has been through in this level.
  [[nodiscard]] int rampsTaken() const { return rampsTaken_; }
  // The grid pass takes eight lanes at once where the processor has the vectors for it, else
  // four; the plans are the same. Switched off, it takes four from the next scan on (so that the
  // two can be compared).
  void AllowWideVectors(bool allowed) { allowWide_ = allowed; }

 private:
  enum class Kind { Pickup, Gate, Spray, Pool, Hurdle, Wash, Extinguisher, Ramp, FashionHouse, Cash, Booster, Obstacle };
  struct Entry {
    Kind kind = Kind::Pickup;
    Ref<Component> component;
    Ref<Collider> collider;
    Ref<SceneObject> landing;  // boosters: where the boost ends
    bool slide = false;        // boosters: only z is carried
    bool wasLive = true;       // ramps: for counting the ones taken
    bool wasFlagged = false;   // pickups: already taken when last planned
  };
  struct Reach {
    float x0, x1, z0, z1;
  };

  static constexpr unsigned KindBit(Kind kind) { return 1u << static_cast<unsigned>(kind); }
  static constexpr unsigned kFinishBit = 1u << 12;
  // The kinds a component of this type is, and the finish line's bit.
  [[nodiscard]] static unsigned KindsOf(Component* c);
  template <class T>
  void Collect(const std::vector<Component*>& found, const std::vector<unsigned>& kinds, Kind kind);
  [[nodiscard]] bool ReachOf(const Entry& e, Reach& out) const;
  // `r`: the entry's reach.
  [[nodiscard]] float Worth(const Entry& e, const Reach& r, const LookJudge& judge, unsigned obtainable) const;
  [[nodiscard]] static float PoolDiveLength();
  [[nodiscard]] int LaneOf(float x) const;
  [[nodiscard]] float XOf(int lane) const;
  [[nodiscard]] int RowOf(float z) const;
  // A booster (teleportRow >= 0) carries the path to that row, in `teleportLane` for a jump and
  // in the same lane for a slide (teleportLane -1); `touches`: the collider stays on the way.
  void Mark(const Reach& r, float worth, int teleportRow, int teleportLane, bool touches);
  // The grid pass: marks what lies ahead from the runner at `at` and finds the best paths.
  void Replan(const LookJudge& judge, const Vec3& at, float speed, unsigned obtainable);
  // Empties the rows the last plan marked.
  void ClearMarks();
  // The worth met going straight down `lane` between `row` and `landRow`.
  [[nodiscard]] float WorthDown(int row, int lane, int landRow) const;
  // The worth met on the way by every cell of `row` diving into a pool, by lane.
  void SumDives(int row, std::array<float, kLanes>& sums) const;
  // Notes that rows `first` to `last` of `lane` may hold worth.
  void MarkRows(int lane, int first, int last);
  // The same in the lane's bits only (the caller marks the rows' lane bits).
  void MarkLaneRows(int lane, int first, int last);
  // Follows the last plan from `at`, which lies within it.
  void Follow(const Vec3& at);
  // The cell the best path goes to from (row, lane), or false at the last row.
  [[nodiscard]] bool NextOf(int row, int lane, int& nextRow, int& nextLane) const;
  [[nodiscard]] static std::size_t Cell(int row, int lane) {
    return static_cast<std::size_t>(row * kStride + kPad + lane);
  }

  // A grid row holds the lanes between pads: the values' pads are -infinity, so that a move off
  // the track is never the best and every lane takes the same vector steps.
  static constexpr int kPad = 2;
  static constexpr int kStride = 56;
  static_assert(kPad + kLanes + 7 + kPad <= kStride,
                "the last vector of a row (eight lanes) and its moves stay in the row");
  enum RowMark : unsigned char { kWorthMarked = 1, kTeleportMarked = 2 };

  bool scanned_ = false;
  Ref<PlayerManager> player_;
  Ref<SceneObject> finish_;
  std::vector<Entry> entries_;
  float minX_ = -2.5f, maxX_ = 2.5f;
  float radius_ = 0.35f;
  float zEnd_ = 0.0f;
  // The grid, rows from the runner forward.
  int rows_ = 0, maxRows_ = 0;
  float z0_ = 0.0f;
  float rowDepth_ = 0.5f;  // track units a row at the runner's present speed
  std::vector<float> best_, bad_;  // the best good object in a cell, the sum of the bad ones
  std::vector<float> worth_;       // their sum
  std::vector<float> value_;       // the worth of the best path from the cell to the end
  std::vector<int> teleport_;      // row a booster carries the path to, or -1
  std::vector<int> teleportLane_;  // lane it lands in; -1: the lane it was entered in
  std::vector<char> teleportTouches_;  // the runner meets what lies on the way
  std::vector<float> teleportWorth_;   // the worth of the booster, pool or extinguisher itself
  std::vector<unsigned char> rowMarks_;  // RowMark bits: what Mark wrote in the row
  int markedRows_ = 0;                   // rows below this may hold marks
  // By lane, a bit a row: the cells that may hold worth (every other cell holds nothing).
  static constexpr int kRowWords = (kHorizonRows + 63) / 64;
  std::array<std::array<std::uint64_t, kRowWords + 1>, kLanes> laneRows_{};  // a word to spare
  std::array<std::uint64_t, kHorizonRows> rowLanes_{};  // the same by row, a bit a lane
  std::array<std::uint64_t, kRowWords + 1> markedRowBits_{};  // a bit a row: any lane marked
  std::array<float, kLanes> laneX_{};
  bool allowWide_ = true;
  bool wide_ = false;  // the pass takes eight lanes at once
  // What the last plan rested on; a difference plans again.
  bool stale_ = true;
  float plannedSpeed_ = 0.0f;
  unsigned plannedObtainable_ = 0;
  std::array<float, LookJudge::kCategories> plannedFixes_{};
  float targetX_ = 0.0f, targetSeconds_ = 0.25f, pathWorth_ = 0.0f;
  int rampsTaken_ = 0;
};

}  // namespace dd::game
