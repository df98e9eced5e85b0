/*
 * Loads JSON documents, compiled templates and typed data assets from a content folder and caches
 * each under its normalized path. LoadTemplate and LoadData both build on LoadJson, so they share
 * one parsed document. Each loader checks its cache under mutex_, works with the mutex free, then
 * locks again to store; if two threads raced, the first stored result is what both return. A
 * worker thread, started by the first LoadAsync, warms the same caches and is joined on
 * destruction.
 */
#include "engine/content/ResourceLibrary.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/content/DataAsset.h"
#include "engine/core/Log.h"

namespace dd {

namespace fs = std::filesystem;

namespace {

// Templates being compiled on this thread, to stop a template that includes itself.
thread_local std::vector<std::pair<const ResourceLibrary*, std::string>> t_compiling;

// Shared by all libraries and guarded by its own mutex, apart from any library's.
struct CheckTable {
  std::mutex mutex;
  std::unordered_map<std::string, ResourceLibrary::AssetCheck> checks;
};
// Built on first use, so a check can be registered during static initialization, whatever the
// order of the source files.
CheckTable& Checks() {
  static CheckTable t;
  return t;
}

// Every library, and every clearing of one, takes a generation of its own.
std::uint64_t NextGeneration() {
  // Relaxed order is enough, since the counter only has to hand out distinct numbers.
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

ResourceLibrary& ResourceLibrary::Global() {
  static ResourceLibrary library;
  return library;
}

// A non-empty environment variable is taken as it is, without checking that the folder exists. The
// executable link is a Linux path; where it cannot be read, the search falls through to the source
// tree.
fs::path ResourceLibrary::DefaultRoot() {
  if (const char* env = std::getenv("DD_CONTENT_DIR"); env && *env) return fs::path(env);
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path dir = exe.parent_path();
    // Six rounds: the executable's own folder and five above it.
    for (int up = 0; up < 6 && !dir.empty(); ++up) {
      if (fs::is_directory(dir / "content" / "scenes", ec)) return dir / "content";
      // The file system root is its own parent, so climbing further would only repeat it.
      if (dir == dir.parent_path()) break;
      dir = dir.parent_path();
    }
  }
  // This file sits in <source>/engine/content/.
  return fs::path(__FILE__).parent_path().parent_path().parent_path() / "content";
}

ResourceLibrary::ResourceLibrary() : root_(DefaultRoot()), generation_(NextGeneration()) {}
ResourceLibrary::ResourceLibrary(fs::path root) : root_(std::move(root)), generation_(NextGeneration()) {}

// The worker uses the caches and mutexes, so it must end before the members are destroyed;
// destroying a thread that is still joinable would also terminate the program.
ResourceLibrary::~ResourceLibrary() { StopWorker(); }

void ResourceLibrary::SetRoot(fs::path root) {
  root_ = std::move(root);
  Clear();
}

// The new generation is published after the caches are emptied and while the lock is held, telling
// holders of earlier AssetExists answers to ask again. The counters behind stats() keep running.
void ResourceLibrary::Clear() {
  std::lock_guard lock(mutex_);
  json_.clear();
  templates_.clear();
  data_.clear();
  assetExists_.clear();
  generation_.store(NextGeneration(), std::memory_order_release);
}

// Splits at both kinds of slash and joins the kept segments with "/": "a\b/./c.json" becomes
// "a/b/c". Any ".." is refused, even one that would stay inside the folder, such as "a/../b".
bool ResourceLibrary::NormalizePath(std::string_view path, std::string& out, std::string* why) {
  out.clear();
  out.reserve(path.size());  // never longer than given: one allocation instead of one per growth
  std::string_view rest = path;
  while (!rest.empty()) {
    const auto cut = rest.find_first_of("/\\");
    const std::string_view part = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (why) *why = "climbs out of the content folder";
      return false;
    }
    if (!out.empty()) out += '/';
    out += part;
  }
  // Takes off one suffix only, and the length test leaves a file named just ".json" alone.
  if (out.size() > 5 && out.ends_with(".json")) out.resize(out.size() - 5);
  if (out.empty()) {
    if (why) *why = "is empty";
    return false;
  }
  return true;
}

// The colon must have text before it and come ahead of the first slash: "mesh:cone" is a recipe,
// "a/b:c" and ":x" are not.
bool ResourceLibrary::IsRecipe(std::string_view assetPath) {
  const auto colon = assetPath.find(':');
  const auto slash = assetPath.find('/');
  return colon != std::string_view::npos && colon > 0 && (slash == std::string_view::npos || colon < slash);
}

fs::path ResourceLibrary::FileFor(std::string_view normalizedPath) const {
  return root_ / (std::string(normalizedPath) + ".json");
}

bool ResourceLibrary::Exists(std::string_view path) const {
  std::string key;
  if (!NormalizePath(path, key)) return false;
  std::error_code ec;
  // The second test finds files of other formats, whose path already carries its extension.
  return fs::is_regular_file(FileFor(key), ec) || fs::is_regular_file(root_ / key, ec);
}

// Failures are cached like documents, so a missing or malformed file gives the same error until
// Clear, even if it is put right on disk meanwhile.
std::shared_ptr<const Json> ResourceLibrary::LoadJson(std::string_view path, std::string* error) {
  std::string key, why;
  if (!NormalizePath(path, key, &why)) {
    if (error) *error = fmt::format("path '{}' {}", path, why);
    return nullptr;
  }
  {
    std::lock_guard lock(mutex_);
    if (auto it = json_.find(key); it != json_.end()) {
      if (error) *error = it->second.error;
      return it->second.doc;
    }
  }
  JsonEntry entry;
  const fs::path file = FileFor(key);
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    entry.error = fmt::format("not found (looked for {})", file.string());
  } else {
    std::ostringstream text;
    text << in.rdbuf();
    ++fileReads_;
    try {
      // The arguments after the text mean no parser callback, errors thrown as exceptions, and
      // comments in the file ignored.
      entry.doc = std::make_shared<const Json>(Json::parse(text.str(), nullptr, true, true));
    } catch (const Json::exception& e) {
      entry.error = fmt::format("is not valid JSON: {}", e.what());
    }
  }
  std::lock_guard lock(mutex_);
  // emplace leaves an existing entry alone, so a thread that parsed the same file second drops its
  // copy and returns the first.
  auto [it, inserted] = json_.emplace(std::move(key), std::move(entry));
  if (error) *error = it->second.error;
  return it->second.doc;
}

TemplateHandle ResourceLibrary::LoadTemplate(std::string_view path, std::string* error) {
  std::string key, why;
  if (!NormalizePath(path, key, &why)) {
    if (error) *error = fmt::format("path '{}' {}", path, why);
    return nullptr;
  }
  {
    std::lock_guard lock(mutex_);
    if (auto it = templates_.find(key); it != templates_.end()) {
      if (error) *error = it->second.error;
      return it->second.handle;
    }
  }
  // The key pairs library and path, so the same path in another library is no cycle. The list is
  // per thread, so two threads compiling one template at once are not mistaken for a cycle either.
  const auto self = std::make_pair(static_cast<const ResourceLibrary*>(this), key);
  if (std::find(t_compiling.begin(), t_compiling.end(), self) != t_compiling.end()) {
    if (error) *error = "includes itself";
    // Returned without being cached: the outer load of this path is still running and stores the
    // real result.
    return nullptr;
  }
  TemplateEntry entry;
  auto doc = LoadJson(key, &entry.error);
  if (doc) {
    t_compiling.push_back(self);
    // Runs with mutex_ free, because the compiler is given this library and a nested load would
    // have to lock it again.
    entry.handle = Template::Compile(std::move(doc), key, *this);
    t_compiling.pop_back();
    ++compiles_;
  }
  std::lock_guard lock(mutex_);
  auto [it, inserted] = templates_.emplace(std::move(key), std::move(entry));
  if (error) *error = it->second.error;
  return it->second.handle;
}

std::shared_future<bool> ResourceLibrary::LoadAsync(std::string_view path) {
  Job job;
  job.path = std::string(path);
  // The future is taken before the job is moved into the queue.
  std::shared_future<bool> result = job.done.get_future().share();
  {
    std::lock_guard lock(jobsMutex_);
    // Once stopping, no worker will take the job, so its future is settled here.
    if (stopping_) {
      job.done.set_value(false);
      return result;
    }
    jobs_.push_back(std::move(job));
    if (!worker_.joinable()) worker_ = std::thread([this] { WorkerLoop(); });
  }
  jobsCv_.notify_one();
  return result;
}

void ResourceLibrary::WorkerLoop() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(jobsMutex_);
      jobsCv_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // Leaves only when stopping with an empty queue. Jobs still waiting at that point are first
      // taken one by one and answered false, so nobody is left waiting on a future.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      if (stopping_) {
        job.done.set_value(false);
        continue;
      }
    }
    bool ok = false;
    try {
      auto doc = LoadJson(job.path);
      // Set from the parse alone, so a template that then fails to compile still answers true.
      ok = doc != nullptr;
      // Templates are compiled too; data assets need their type, which only their users know.
      if (ok && doc->is_object() && !doc->contains("type")) LoadTemplate(job.path);
    } catch (const std::exception& e) {
      LogError("content: warming '{}' failed: {}", job.path, e.what());
    }
    job.done.set_value(ok);
  }
}

// The flag is set under the mutex, so the worker cannot miss it between testing its condition and
// going to sleep. The join waits for a job already under way to finish.
void ResourceLibrary::StopWorker() {
  {
    std::lock_guard lock(jobsMutex_);
    stopping_ = true;
  }
  jobsCv_.notify_all();
  if (worker_.joinable()) worker_.join();
}

// One path holds one type: asking for a cached asset under another type name is logged and gives
// null. Failures are not stored in data_, so each later call checks and logs again.
std::shared_ptr<void> ResourceLibrary::LoadData(std::string_view path, const char* typeName) {
  std::string key, why;
  if (!NormalizePath(path, key, &why)) {
    LogError("content: {} asset path '{}' {}", typeName, path, why);
    return nullptr;
  }
  {
    std::lock_guard lock(mutex_);
    if (auto it = data_.find(key); it != data_.end()) {
      if (it->second.type == typeName) return it->second.data;
      LogError("content: '{}' was loaded as a {}, not a {}", key, it->second.type, typeName);
      return nullptr;
    }
  }
  // The type's factory is looked up before the file is read, so an unregistered type costs no disk
  // access.
  const DataAssetTypes::Make make = DataAssetTypes::Find(typeName);
  if (!make) {
    LogError("content: no data asset type '{}' is registered (loading '{}')", typeName, key);
    return nullptr;
  }
  std::string error;
  auto doc = LoadJson(key, &error);
  if (!doc) {
    LogError("content: {} asset '{}' {}", typeName, key, error);
    return nullptr;
  }
  const std::string file = key + ".json";
  ContentDiagnostics diag(true);
  if (!doc->is_object()) {
    diag.Report(IssueKind::Format, file, "", "", "a data asset must be an object");
    return nullptr;
  }
  const auto type = doc->find("type");
  if (type == doc->end()) {
    diag.Report(IssueKind::Format, file, "", "type",
                fmt::format("not a data asset: a data asset names its type (\"type\": \"{}\")", typeName));
    return nullptr;
  }
  if (!type->is_string() || type->get_ref<const std::string&>() != typeName) {
    diag.Report(IssueKind::WrongKind, file, "", "type",
                fmt::format("expected a {} asset, the file holds {}", typeName, type->dump()));
    return nullptr;
  }
  ReadContext ctx;
  ctx.diag = &diag;
  ctx.file = file;
  ctx.scope.allowRefs = false;
  ctx.assets = this;
  FieldReader reader(ctx);
  // Built without the lock, since the reader can reach this library through ctx.assets.
  std::shared_ptr<void> data = make(reader, *doc, key);
  std::lock_guard lock(mutex_);
  auto [it, inserted] = data_.emplace(std::move(key), DataEntry{typeName, std::move(data)});
  return it->second.data;
}

// A later check for the same type replaces the earlier one. Answers a library has already cached
// stay until its Clear.
void ResourceLibrary::RegisterAssetCheck(const char* assetType, AssetCheck check) {
  std::lock_guard lock(Checks().mutex);
  Checks().checks[assetType] = check;
}

bool ResourceLibrary::AssetExists(const char* assetType, const std::string& path) const {
  {
    // Asked for every asset field a scene sets: the key is made in room kept for it, and only a
    // new answer makes a string of its own.
    std::lock_guard lock(mutex_);
    assetKey_.assign(assetType).append(1, '|').append(path);
    if (auto it = assetExists_.find(assetKey_); it != assetExists_.end()) return it->second;
  }
  // A separate string, because another thread may overwrite assetKey_ as soon as the lock is
  // released.
  std::string key = std::string(assetType) + '|' + path;
  AssetCheck check = nullptr;
  {
    std::lock_guard lock(Checks().mutex);
    if (auto it = Checks().checks.find(assetType); it != Checks().checks.end()) check = it->second;
  }
  // A registered check decides alone. Without one, "mesh:cone?height=1" has to load through its
  // type's loader, while "Prefabs/RatingPanel" only needs a file. No lock is held here, so a check
  // may call back into the library.
  bool exists = false;
  if (check) {
    exists = check(*this, path);
  } else if (IsRecipe(path)) {
    const AssetLoaders::LoadFn load = AssetLoaders::Find(assetType);
    exists = load && load(path) != nullptr;
  } else {
    exists = Exists(path);
  }
  std::lock_guard lock(mutex_);
  assetExists_[std::move(key)] = exists;
  return exists;
}

// The library's error texts are fragments that follow the path, so the log reads as one sentence:
// resource 'x' includes itself.
TemplateHandle LoadResource(std::string_view path) {
  std::string error;
  TemplateHandle t = ResourceLibrary::Global().LoadTemplate(path, &error);
  if (!t) LogError("content: resource '{}' {}", path, error);
  return t;
}

std::shared_future<bool> LoadResourceAsync(std::string_view path) {
  return ResourceLibrary::Global().LoadAsync(path);
}

}  // namespace dd
