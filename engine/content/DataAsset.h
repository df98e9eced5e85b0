#pragma once
// Data assets: records shared by several objects (saved-outfit records, mesh holders), each a JSON
// file {"type": "SavingData", ...fields} loaded by resource path, one instance per path for the
// run. A data asset type is a struct with `static constexpr const char* kAssetType` and a field
// list `void Fields(FieldVisitor&)`; deriving from DataAsset gives it its name (the file name, or
// "name" in the file) and its path. Fields of type Asset<T> then load it by path on first use.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/content/FieldReader.h"
#include "engine/content/ResourceLibrary.h"

namespace dd {

struct DataAsset {
  std::string name;  // the file name without extension unless the file gives "name"
  std::string path;  // the resource path it was loaded from
};

class DataAssetTypes {
 public:
  using Make = std::shared_ptr<void> (*)(FieldReader& reader, const Json& doc, const std::string& path);
  static void Register(const char* typeName, Make make);
  [[nodiscard]] static Make Find(std::string_view typeName);
  [[nodiscard]] static std::vector<std::string> Names();
};

template <class T>
std::shared_ptr<void> MakeDataAsset(FieldReader& reader, const Json& doc, const std::string& path) {
  auto asset = std::make_shared<T>();
  std::string fieldPath = T::kAssetType;
  auto visit = [](void* p, FieldVisitor& v) { static_cast<T*>(p)->Fields(v); };
  if constexpr (std::is_base_of_v<DataAsset, T>) {
    asset->path = path;
    asset->name = std::filesystem::path(path).filename().string();
    if (auto it = doc.find("name"); it != doc.end() && it->is_string()) asset->name = it->template get<std::string>();
    reader.ReadFields(asset.get(), visit, doc, fieldPath, {"type", "name", "//"});
  } else {
    reader.ReadFields(asset.get(), visit, doc, fieldPath, {"type", "//"});
  }
  return asset;
}

template <class T>
std::shared_ptr<void> LoadDataAssetErased(const std::string& path) {
  return ResourceLibrary::Global().LoadData(path, T::kAssetType);
}

// Makes `T` loadable by path: by Asset<T> fields and by LoadDataAsset<T>.
template <class T>
void RegisterDataAsset() {
  DataAssetTypes::Register(T::kAssetType, &MakeDataAsset<T>);
  AssetLoaders::Register(T::kAssetType, &LoadDataAssetErased<T>);
}

// The shared instance at `path` from the global library; null (logged) when it cannot be loaded.
template <class T>
std::shared_ptr<T> LoadDataAsset(std::string_view path) {
  return std::static_pointer_cast<T>(ResourceLibrary::Global().LoadData(path, T::kAssetType));
}

}  // namespace dd
