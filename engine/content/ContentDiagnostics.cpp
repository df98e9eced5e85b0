/*
 * Issues end up in one list in the order they were found, whether given in parts to Report or
 * whole to Add; with logging on, each is first written out as a warning. ToString makes the one
 * text used both for the log and for telling repeats apart.
 */
#include "engine/content/ContentDiagnostics.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/Log.h"

namespace dd {

const char* IssueKindName(IssueKind kind) {
  switch (kind) {
    case IssueKind::Format: return "format";
    case IssueKind::MissingTemplate: return "missing template";
    case IssueKind::UnknownType: return "unknown type";
    case IssueKind::UnknownField: return "unknown field";
    case IssueKind::WrongKind: return "wrong kind";
    case IssueKind::DanglingRef: return "dangling reference";
    case IssueKind::MissingAsset: return "missing asset";
    case IssueKind::UnknownHandler: return "unknown handler";
    case IssueKind::Rule: return "rule";
  }
  return "?";
}

// Empty parts drop out with their separator: with no object and no field the text is
// "track/gate_pair.json: message".
std::string ContentIssue::ToString() const {
  std::string s = file.empty() ? std::string("<content>") : file;
  s += ": ";
  if (!object.empty()) s += object + ": ";
  if (!field.empty()) s += field + ": ";
  s += message;
  return s;
}

void ContentDiagnostics::Report(IssueKind kind, std::string file, std::string object,
                                std::string field, std::string message) {
  Add(ContentIssue{kind, std::move(file), std::move(object), std::move(field), std::move(message)});
}

void ContentDiagnostics::Add(const ContentIssue& issue) {
  if (log_) LogWarn("content: {} ({})", issue.ToString(), IssueKindName(issue.kind));
  issues_.push_back(issue);
}

std::size_t ContentDiagnostics::Count(IssueKind kind) const {
  return static_cast<std::size_t>(
      std::count_if(issues_.begin(), issues_.end(), [&](const ContentIssue& i) { return i.kind == kind; }));
}

// Two issues are repeats when their ToString text is equal; the kind is not part of that text. The
// first of each stays, in its old order.
void ContentDiagnostics::RemoveDuplicates() {
  std::unordered_set<std::string> seen;
  std::vector<ContentIssue> kept;
  for (auto& i : issues_)
    if (seen.insert(i.ToString()).second) kept.push_back(std::move(i));
  issues_.swap(kept);
}

}  // namespace dd
