#pragma once
// A template file in its compiled form: the tree of objects it describes, with every nested
// template resolved to its own compiled form. Compiled once per resource path and shared; building
// objects from it (TemplateBuilder) never touches the disk again.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/ContentDiagnostics.h"
#include "engine/content/Json.h"
#include "engine/content/ReferencePaths.h"
#include "engine/core/Math.h"

namespace dd {

class Template;
class ResourceLibrary;
using TemplateHandle = std::shared_ptr<const Template>;

// What a reader learnt from one build of an entry and keeps for the next ones (the field
// reader's key plan). Kept once and never replaced while the template lives, so a build may use
// it without a lock; a copied entry starts with none.
class KeptPlan {
 public:
  struct Plan {
    virtual ~Plan() = default;
  };
  KeptPlan() = default;
  KeptPlan(const KeptPlan&) noexcept {}
  KeptPlan(KeptPlan&& other) noexcept : plan_(std::exchange(other.plan_, nullptr)) {}
  KeptPlan& operator=(const KeptPlan&) = delete;
  KeptPlan& operator=(KeptPlan&&) = delete;
  ~KeptPlan() { delete plan_; }

  [[nodiscard]] const Plan* get() const { return std::atomic_ref<const Plan*>(plan_).load(std::memory_order_acquire); }
  // Takes `plan` unless another build kept one first; the loser's plan is dropped.
  void Keep(std::unique_ptr<const Plan> plan) const {
    const Plan* expected = nullptr;
    if (std::atomic_ref<const Plan*>(plan_).compare_exchange_strong(expected, plan.get(), std::memory_order_acq_rel))
      plan.release();
  }

 private:
  mutable const Plan* plan_ = nullptr;
};

struct TemplateNode {
  enum Has : std::uint16_t {
    kName = 1, kTag = 2, kLayer = 4, kActive = 8, kPosition = 16, kRotation = 32, kScale = 64
  };
  struct ComponentDecl {
    std::string type;
    const Json* entry = nullptr;  // {"type": ..., fields...} inside the template's document
    bool enabled = true;
    // The registered type (a TypeRegistry::TypeInfo), kept by the first build that finds it: a
    // registered type stays where it is. Read and written through std::atomic_ref.
    mutable const void* typeInfo = nullptr;
    // Where the entry's keys fall among the type's fields, kept by the field reader.
    KeptPlan keys;
  };

  std::uint16_t has = 0;  // which of the values below the file gives (an instance overrides only those)
  std::string name = "Object";
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1, 1, 1};
  std::vector<ComponentDecl> components;
  std::vector<TemplateNode> children;

  // A nested template ("template": "track/gate_pair"): built whole, then the values above apply
  // to its root, the components and children above are added, and `overrides` ("set") apply.
  std::string templatePath;
  TemplateHandle nested;
  const Json* overrides = nullptr;
  // Reported when compiled; the builder skips the object.
  bool broken = false;
  std::string path;  // object path inside the file, for reports

  [[nodiscard]] bool IsInstance() const { return !templatePath.empty(); }
};

class Template {
 public:
  // `path` is the resource path ("track/gate_pair"); nested templates load through `library`.
  static std::shared_ptr<Template> Compile(std::shared_ptr<const Json> doc, std::string path,
                                           ResourceLibrary& library);

  [[nodiscard]] const std::string& path() const { return path_; }
  // "track/gate_pair.json": what reports name.
  [[nodiscard]] const std::string& file() const { return file_; }
  // A scene file ({"objects": [...]}) has any number of roots; a template file has one.
  [[nodiscard]] bool isScene() const { return isScene_; }
  [[nodiscard]] const std::vector<TemplateNode>& roots() const { return roots_; }
  // Problems found while compiling (format, missing nested templates).
  [[nodiscard]] const std::vector<ContentIssue>& issues() const { return issues_; }
  [[nodiscard]] const Json& document() const { return *doc_; }
  // Objects built from this template and the nodes below it, nested templates counted whole.
  [[nodiscard]] std::size_t objectCount() const { return objectCount_; }
  // The reference paths its components and overrides write, numbered.
  [[nodiscard]] const ReferencePaths& references() const { return references_; }

  // True only the first time: a template's problems are reported once per run, not per copy.
  bool TakeReport() const { return !reported_.exchange(true); }

 private:
  friend class TemplateCompiler;
  std::string path_, file_;
  bool isScene_ = false;
  std::vector<TemplateNode> roots_;
  std::vector<ContentIssue> issues_;
  std::shared_ptr<const Json> doc_;
  std::size_t objectCount_ = 0;
  ReferencePaths references_;
  mutable std::atomic<bool> reported_{false};
};

}  // namespace dd
