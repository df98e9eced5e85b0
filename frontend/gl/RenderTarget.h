#pragma once
// An off-screen framebuffer: a colour texture with a depth buffer (the world at its internal
// resolution, the picture of a screenshot) or a depth texture alone (the shadow map, sampled
// with depth comparison).
#include <string>
#include <vector>

namespace dd::frontend {

class RenderTarget {
 public:
  enum class Kind { ColorDepth, DepthOnly };

  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // (Re)creates the buffers when the size or kind changed; false when the driver refuses.
  bool Ensure(Kind kind, int width, int height);
  void Bind() const;
  static void BindWindow(int width, int height);
  [[nodiscard]] unsigned texture() const { return texture_; }
  [[nodiscard]] unsigned fbo() const { return fbo_; }
  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }

  // Reads the colour buffer top row first, RGBA8.
  void ReadPixels(std::vector<unsigned char>& rgba) const;

 private:
  void Release();
  Kind kind_ = Kind::ColorDepth;
  unsigned fbo_ = 0;
  unsigned texture_ = 0;
  unsigned depth_ = 0;
  int width_ = 0;
  int height_ = 0;
};

// Writes an RGBA8 image (top row first) as PNG; false (logged with the path) on failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba);

}  // namespace dd::frontend
