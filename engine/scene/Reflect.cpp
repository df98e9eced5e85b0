/*
 * Turns the text of an enumerator list into parallel name and value tables, searches those tables
 * in both directions, and keeps the process-wide map from asset type name to load function that
 * Asset::get() consults.
 */
#include "engine/scene/Reflect.h"

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace dd {

// When two names share a value, the first one declared wins.
const std::string* EnumMeta::NameOf(int v) const {
  for (std::size_t i = 0; i < values.size(); ++i)
    if (values[i] == v) return &names[i];
  return nullptr;
}

bool EnumMeta::ValueOf(std::string_view name, int& out) const {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) {
      out = values[i];
      return true;
    }
  return false;
}

EnumMeta ParseEnumMeta(const char* text) {
  EnumMeta m;
  int next = 0;
  std::string_view s(text);
  while (!s.empty()) {
    const auto comma = s.find(',');
    std::string_view item = s.substr(0, comma);
    std::string name, value;
    const auto eq = item.find('=');
    auto trim = [](std::string_view v) {
      while (!v.empty() && std::isspace(static_cast<unsigned char>(v.front()))) v.remove_prefix(1);
      while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back()))) v.remove_suffix(1);
      return std::string(v);
    };
    name = trim(item.substr(0, eq));
    if (eq != std::string_view::npos) {
      value = trim(item.substr(eq + 1));
      // An explicit value moves the counter and the push below steps it on, so "A = 2, B" gives 2
      // and 3.
      next = std::atoi(value.c_str());
    }
    // A blank item, as after a trailing comma, adds nothing and uses up no value.
    if (!name.empty()) {
      m.names.push_back(name);
      m.values.push_back(next++);
    }
    if (comma == std::string_view::npos) break;
    s.remove_prefix(comma + 1);
  }
  return m;
}

namespace {
// Built on first call, so registering during static initialisation works in whatever order files
// start up.
std::unordered_map<std::string, AssetLoaders::LoadFn>& LoaderMap() {
  static std::unordered_map<std::string, AssetLoaders::LoadFn> m;
  return m;
}
}  // namespace

void AssetLoaders::Register(const char* typeName, LoadFn fn) { LoaderMap()[typeName] = fn; }

AssetLoaders::LoadFn AssetLoaders::Find(const char* typeName) {
  auto it = LoaderMap().find(typeName);
  return it == LoaderMap().end() ? nullptr : it->second;
}

}  // namespace dd
