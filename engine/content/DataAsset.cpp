/*
 * A process-wide table from type name to maker function, with one mutex held during each
 * registration, lookup and listing.
 */
#include "engine/content/DataAsset.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace dd {

namespace {
struct TypeTable {
  std::mutex mutex;
  std::unordered_map<std::string, DataAssetTypes::Make> makers;
};
TypeTable& Table() {
  // Built on first use, so a Register call made during static initialisation finds it ready.
  static TypeTable t;
  return t;
}
}  // namespace

void DataAssetTypes::Register(const char* typeName, Make make) {
  std::lock_guard lock(Table().mutex);
  // Registering a name again replaces its maker.
  Table().makers[typeName] = make;
}

DataAssetTypes::Make DataAssetTypes::Find(std::string_view typeName) {
  std::lock_guard lock(Table().mutex);
  auto it = Table().makers.find(std::string(typeName));
  return it == Table().makers.end() ? nullptr : it->second;
}

std::vector<std::string> DataAssetTypes::Names() {
  std::lock_guard lock(Table().mutex);
  std::vector<std::string> names;
  for (const auto& [n, m] : Table().makers) names.push_back(n);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace dd
