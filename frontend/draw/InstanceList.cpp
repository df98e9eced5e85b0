/*
 * Gathers mesh instances and draws them with instanced calls. Add stores them, Prepare sorts them
 * into groups sharing one mesh and one set of flags and uploads them in that order, and the Draw
 * methods pick groups by flag. Prepare has to follow the last Add and needs a current GL context;
 * Clear starts the next set.
 */
#include "frontend/draw/InstanceList.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace dd::frontend {

namespace {
constexpr std::uint32_t kTransparent = 1;
constexpr std::uint32_t kCastsShadow = InstanceList::kCastsShadowFlag;
constexpr std::uint32_t kMirrored = 4;  // a transform of negative determinant turns the winding over
constexpr std::uint32_t kFlat = 8;
// The level sits above the single-bit flags: level 2 is stored as 2 << 4 = 32, and LevelOf(40),
// with kFlat set as well, still gives 2.
constexpr std::uint32_t kLevelShift = 4;
constexpr std::uint32_t kLevelMask = 3;
static_assert(GpuMesh::kMaxLevels - 1 <= static_cast<int>(kLevelMask), "the level's bits in the flags");
int LevelOf(std::uint32_t flags) { return static_cast<int>((flags >> kLevelShift) & kLevelMask); }
static_assert(sizeof(MeshInstance) == sizeof(float) * 24, "the instance layout the shaders read");
}  // namespace

InstanceList::InstanceList() {
  items_.reserve(1024);
  instances_.reserve(1024);
  sorted_.reserve(1024);
  groups_.reserve(256);
}

// Once Prepare has made the buffer, this needs the GL context to be current still.
InstanceList::~InstanceList() {
  if (buffer_) glDeleteBuffers(1, &buffer_);
}

void InstanceList::Clear() {
  triangles_ = 0;
  items_.clear();
  instances_.clear();
  groups_.clear();
}

// A null mesh adds nothing. The level is held to those the mesh has: 5 asked of a mesh with 2
// levels becomes 1. liesFlat is dropped for transparent instances, which are ordered by distance
// alone.
void InstanceList::Add(const GpuMesh* mesh, const void* materialKey, bool transparent,
                       bool castsShadow, const MeshInstance& instance, bool liesFlat, int level) {
  if (!mesh) return;
  const bool mirrored = glm::determinant(glm::mat3(instance.model)) < 0.0f;
  const std::uint32_t flags = (transparent ? kTransparent : 0u) | (castsShadow ? kCastsShadow : 0u) |
                              (mirrored ? kMirrored : 0u) | (liesFlat && !transparent ? kFlat : 0u) |
                              (static_cast<std::uint32_t>(std::clamp(level, 0, mesh->levelCount - 1)) << kLevelShift);
  items_.push_back({mesh, materialKey, flags, static_cast<std::uint32_t>(instances_.size())});
  instances_.push_back(instance);
}

void InstanceList::Prepare(const Vec3& eye) {
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if ((a.flags & kTransparent) != (b.flags & kTransparent)) return (a.flags & kTransparent) < (b.flags & kTransparent);
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.material != b.material) return a.material < b.material;
    return a.flags < b.flags;
  });
  sorted_.resize(items_.size());
  groups_.clear();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const Item& it = items_[i];
    sorted_[i] = instances_[it.index];
    // The material only orders instances within a mesh. A change of material alone starts no new
    // group, so several can share one draw call.
    if (groups_.empty() || groups_.back().mesh != it.mesh || groups_.back().flags != it.flags) {
      // The extreme start values give way to the first instance's distance and height.
      groups_.push_back({it.mesh, it.flags, static_cast<std::uint32_t>(i), 0, 1e30f, -1e30f});
    }
    Group& g = groups_.back();
    ++g.count;
    const Vec3 centre = Vec3(sorted_[i].model * Vec4((it.mesh->boundsMin + it.mesh->boundsMax) * 0.5f, 1.0f));
    g.distance = std::min(g.distance, glm::length(centre - eye));
    g.top = std::max(g.top, centre.y);
  }
  triangles_ = 0;
  for (const Group& g : groups_)
    triangles_ += static_cast<std::size_t>(g.mesh->level(LevelOf(g.flags)).indexCount / 3) * g.count;
  std::sort(groups_.begin(), groups_.end(), [](const Group& a, const Group& b) {
    const bool at = (a.flags & kTransparent) != 0, bt = (b.flags & kTransparent) != 0;
    if (at != bt) return bt;
    // Blending needs what lies behind to be drawn first, so the farther group leads, judged by its
    // nearest instance.
    if (at) return a.distance > b.distance;
    // Everything stands on the level surfaces, and each surface lies on the one below it (a mat
    // on the track on the ground): drawn after what stands on them, highest first, their hidden
    // pixels fail the depth test before they are shaded. By distance the ground's middle is
    // nearer than the track's and the track was shaded over it.
    const bool af = (a.flags & kFlat) != 0, bf = (b.flags & kFlat) != 0;
    if (af != bf) return bf;
    return af ? a.top > b.top : a.distance < b.distance;
  });
  if (sorted_.empty()) return;
  if (!buffer_) glGenBuffers(1, &buffer_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const std::size_t bytes = sorted_.size() * sizeof(MeshInstance);
  // The size never shrinks and at least doubles when exceeded: 1000 bytes that must hold 1200
  // become 2000. The null upload below lets the driver hand out fresh storage instead of waiting
  // for draws still reading the old.
  if (bytes > bufferBytes_) bufferBytes_ = std::max(bytes, bufferBytes_ * 2);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferBytes_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), sorted_.data());
}

// Draws the groups whose bits under `mask` equal `want`. An instance takes 96 bytes, so a group
// starting at instance 10 reads from byte 960.
void InstanceList::DrawGroups(std::uint32_t mask, std::uint32_t want, bool coarsest) const {
  for (const Group& g : groups_) {
    if ((g.flags & mask) != want) continue;
    ApplyFaceCulling(g.mesh->sides, (g.flags & kMirrored) != 0);
    MeshCache::PointInstances(*g.mesh, buffer_, static_cast<std::size_t>(g.first) * sizeof(MeshInstance));
    const MeshLevel& level = g.mesh->level(coarsest ? g.mesh->coarsestLevel() : LevelOf(g.flags));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, level.ibo);
    glDrawElementsInstanced(GL_TRIANGLES, level.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(g.count));
  }
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
}

void InstanceList::DrawOpaque() const { DrawGroups(kTransparent, 0, false); }
void InstanceList::DrawTransparent() const { DrawGroups(kTransparent, kTransparent, false); }
// Casters are picked whether transparent or not, and at their mesh's coarsest level instead of the
// one given to Add.
void InstanceList::DrawShadowCasters() const { DrawGroups(kCastsShadow, kCastsShadow, true); }

}  // namespace dd::frontend
