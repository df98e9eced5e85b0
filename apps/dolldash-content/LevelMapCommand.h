#pragma once
// `dolldash-content map LEVEL --png OUT`: draws a top-down picture of a level (see LevelMap.h).
// LEVEL is a level template's resource path ("levels/level_2") or a template file.
#include <string>

namespace CLI {
class App;
}

class LevelMapCommand {
 public:
  explicit LevelMapCommand(CLI::App& app);
  [[nodiscard]] bool Chosen() const;
  // Draws the level found in the content folder `dir`; the exit code.
  int Run(const std::string& dir);

 private:
  CLI::App* map_;
  std::string level_;
  std::string png_;
  float pixelsPerUnit_ = 14.0f;
};
