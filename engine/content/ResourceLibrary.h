#pragma once
// Resources by path under the content folder: "Prefabs/InternetPanel" is
// content/Prefabs/InternetPanel.json. Parsed documents, compiled templates and data assets are
// cached per path for the run, so a path is read from disk once and every user of a data asset
// shares one instance. The cache is thread-safe; LoadAsync parses on a worker thread to warm it.
//
// The content folder is, in order: SetRoot, the environment variable DD_CONTENT_DIR, a "content"
// folder beside the executable or up to five folders above it, the source tree's content/.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "engine/content/Json.h"
#include "engine/content/RefScope.h"
#include "engine/content/Template.h"

namespace dd {

class ResourceLibrary {
 public:
  using AssetCheck = bool (*)(const ResourceLibrary& library, const std::string& path);

  // The library every loader uses by default (LoadResource, data assets).
  static ResourceLibrary& Global();
  static std::filesystem::path DefaultRoot();

  ResourceLibrary();
  explicit ResourceLibrary(std::filesystem::path root);
  ~ResourceLibrary();
  ResourceLibrary(const ResourceLibrary&) = delete;
  ResourceLibrary& operator=(const ResourceLibrary&) = delete;

  // Main thread, with no load in flight: changes the folder and forgets everything cached.
  void SetRoot(std::filesystem::path root);
  [[nodiscard]] const std::filesystem::path& root() const { return root_; }

  // "Prefabs/RatingPanel", "/Prefabs/RatingPanel.json" and "./Prefabs//RatingPanel" all become
  // "Prefabs/RatingPanel". False (with the reason) for an empty path or one that climbs out of the
  // content folder with "..".
  static bool NormalizePath(std::string_view path, std::string& out, std::string* why = nullptr);
  // A procedural recipe ("mesh:cone?height=1", "material:Skin?color=#FFCCAAFF") rather than a
  // file: asset paths with a scheme are kept as written and checked by their type's loader.
  [[nodiscard]] static bool IsRecipe(std::string_view assetPath);
  [[nodiscard]] std::filesystem::path FileFor(std::string_view normalizedPath) const;
  // A file for `path` exists: path + ".json", or `path` itself.
  [[nodiscard]] bool Exists(std::string_view path) const;

  // The parsed document at `path`; null with `error` set when it is missing or malformed.
  std::shared_ptr<const Json> LoadJson(std::string_view path, std::string* error = nullptr);
  // The compiled template (or scene) at `path`; null with `error` set when it cannot be read.
  TemplateHandle LoadTemplate(std::string_view path, std::string* error = nullptr);
  // Parses `path` on the worker thread (and compiles it when it is a template), so a later load
  // is served from the cache. The future turns true when the document was read and parsed.
  std::shared_future<bool> LoadAsync(std::string_view path);

  // The data asset of `typeName` at `path`, one instance per path for the run; null (logged)
  // when the file is missing, malformed or holds another type.
  std::shared_ptr<void> LoadData(std::string_view path, const char* typeName);

  // Whether an asset path names something loadable: the check registered for its type if any;
  // else a recipe must load through the type's asset loader, and any other path must have a file
  // at path(.json). Answers are cached per type and path.
  static void RegisterAssetCheck(const char* assetType, AssetCheck check);
  [[nodiscard]] bool AssetExists(const char* assetType, const std::string& path) const;
  // Changes whenever the answers above are forgotten, and no two libraries share one: an answer
  // kept elsewhere holds while the library and its generation are the ones it was given by.
  [[nodiscard]] std::uint64_t generation() const { return generation_.load(std::memory_order_acquire); }

  // Forgets every cached document, template and data asset (tests, tools).
  void Clear();

  struct Stats {
    std::size_t fileReads = 0;
    std::size_t compiles = 0;
  };
  [[nodiscard]] Stats stats() const { return {fileReads_.load(), compiles_.load()}; }

 private:
  struct JsonEntry {
    std::shared_ptr<const Json> doc;
    std::string error;
  };
  struct TemplateEntry {
    TemplateHandle handle;
    std::string error;
  };
  struct DataEntry {
    std::string type;
    std::shared_ptr<void> data;
  };
  struct Job {
    std::string path;
    std::promise<bool> done;
  };

  void WorkerLoop();
  void StopWorker();

  std::filesystem::path root_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, JsonEntry> json_;
  std::unordered_map<std::string, TemplateEntry> templates_;
  std::unordered_map<std::string, DataEntry> data_;
  // "Type|path" keys: asked for every asset field a scene sets, so hashed by length and tail.
  struct AssetKeyHash {
    std::size_t operator()(const std::string& key) const noexcept { return RefScope::PathHash{}(key); }
  };
  mutable std::unordered_map<std::string, bool, AssetKeyHash> assetExists_;
  mutable std::string assetKey_;  // AssetExists's look-up key, under mutex_
  std::atomic<std::size_t> fileReads_{0}, compiles_{0};
  std::atomic<std::uint64_t> generation_;

  std::mutex jobsMutex_;
  std::condition_variable jobsCv_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::thread worker_;
};

// The compiled template at a resource path of the game ("Prefabs/InternetPanel"), from the global
// library; null (logged) when it is missing or malformed.
TemplateHandle LoadResource(std::string_view path);
// Warms the global library's cache for `path` on its worker thread.
std::shared_future<bool> LoadResourceAsync(std::string_view path);

}  // namespace dd
