#pragma once
// What is wrong with a piece of content, named so an author can find it: the file, the object's
// path, the field and what was expected. The loader reports and carries on with a safe default
// (the broken object or field is skipped); the validator collects and prints every issue.
#include <cstddef>
#include <string>
#include <vector>

namespace dd {

enum class IssueKind {
  Format,           // malformed JSON, a key the format does not know, a path that leaves content/
  MissingTemplate,  // a nested template or resource that does not exist
  UnknownType,      // a component or data asset type nobody registered
  UnknownField,     // a key that is not a field of the type
  WrongKind,        // a value of the wrong kind for its field
  DanglingRef,      // a reference (or override target) that names no object or component
  MissingAsset,     // an asset path with no file behind it
  UnknownHandler,   // a handler name no type registered
  Rule,             // a cross-field rule of a validator the game registered
};

const char* IssueKindName(IssueKind kind);

struct ContentIssue {
  IssueKind kind = IssueKind::Format;
  std::string file;    // relative to the content root: "track/gate_pair.json"
  std::string object;  // object path: "GatePair/Left" (empty for a whole file or a data asset)
  std::string field;   // "Gate.Value", "Level.ItemToWear[2].ItemIndex" (empty for object keys)
  std::string message;
  // "track/gate_pair.json: GatePair/Left: Gate.Value: expected an integer, got a string"
  [[nodiscard]] std::string ToString() const;
};

class ContentDiagnostics {
 public:
  // With `log`, every issue is also logged as a warning the moment it is found.
  explicit ContentDiagnostics(bool log = true) : log_(log) {}

  void Report(IssueKind kind, std::string file, std::string object, std::string field,
              std::string message);
  void Add(const ContentIssue& issue);

  [[nodiscard]] const std::vector<ContentIssue>& issues() const { return issues_; }
  [[nodiscard]] bool empty() const { return issues_.empty(); }
  [[nodiscard]] std::size_t size() const { return issues_.size(); }
  [[nodiscard]] std::size_t Count(IssueKind kind) const;
  // Drops repeats (a nested template is checked again inside every template that uses it).
  void RemoveDuplicates();
  void Clear() { issues_.clear(); }

 private:
  bool log_;
  std::vector<ContentIssue> issues_;
};

}  // namespace dd
