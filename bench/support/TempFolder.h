#pragma once
// A folder of its own under the system's temporary folder, removed with everything in it when
// the object goes: benchmarks keep service logs and stores out of the player's data folder.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace dd::bench {

class TempFolder {
 public:
  TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "dolldash-bench-XXXXXX").string();
    if (const char* made = mkdtemp(tmpl.data())) path_ = made;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace dd::bench
