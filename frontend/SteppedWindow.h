#pragma once
// A window stepped by whoever drives the game, for runs that own their own loop (a scenario
// script plays the game step by step): each Frame is one frame of the host's game exactly as
// RunWindow's loop would run it, with the same options (a picture at `screenshotAt`, a benchmark,
// or a window to watch).
#include <memory>

#include "frontend/Frontend.h"

namespace dd::frontend {

class SteppedWindow {
 public:
  SteppedWindow(Host& host, const WindowOptions& options);
  ~SteppedWindow();
  SteppedWindow(const SteppedWindow&) = delete;
  SteppedWindow& operator=(const SteppedWindow&) = delete;

  // False when no window or GL context could be had (exitCode() is then 1).
  [[nodiscard]] bool open() const;
  // One frame of `dt` game seconds; false once the window is done (the picture written, the
  // window closed, the game quit), and after that every time.
  bool Frame(float dt);
  // RunWindow's exit code for how it ended.
  [[nodiscard]] int exitCode() const;
  // Whether it ended by itself (picture, benchmark, closed) rather than never having opened.
  [[nodiscard]] bool done() const { return done_; }

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  bool done_ = false;
};

}  // namespace dd::frontend
