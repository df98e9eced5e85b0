/*
 * Opens a window and its renderer, then passes each Frame call to a WindowLoop that exists only if
 * both succeeded.
 */
#include "frontend/SteppedWindow.h"

#include "frontend/FrameRenderer.h"
#include "frontend/WindowLoop.h"
#include "frontend/platform/GlWindow.h"

namespace dd::frontend {

// Members are destroyed in reverse order: the loop goes first because it holds references to the
// window and the renderer above it.
struct SteppedWindow::Parts {
  GlWindow window;
  FrameRenderer renderer;
  std::unique_ptr<WindowLoop> loop;
};

SteppedWindow::SteppedWindow(Host& host, const WindowOptions& options)
    : parts_(std::make_unique<Parts>()) {
  if (!parts_->window.Open(WindowSpecFor(options)) || !parts_->renderer.Init()) return;
  parts_->loop = std::make_unique<WindowLoop>(host, options, parts_->window, parts_->renderer);
}

SteppedWindow::~SteppedWindow() = default;

bool SteppedWindow::open() const { return parts_->loop != nullptr; }

bool SteppedWindow::Frame(float dt) {
  if (!parts_->loop || done_) return false;
  if (!parts_->loop->Step(dt)) done_ = true;
  return !done_;
}

int SteppedWindow::exitCode() const { return parts_->loop ? parts_->loop->exitCode() : 1; }

}  // namespace dd::frontend
