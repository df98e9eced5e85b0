/*
 * Owns an off-screen framebuffer with its attachments, from their creation to reading the picture
 * back. Ensure has to succeed before Bind or ReadPixels: until then fbo_ is 0, which GL takes as
 * the window's own framebuffer. Release zeroes the handles and the size together, so a zero fbo_
 * is the sign that nothing is allocated. The GL context must be current for all of this, the
 * destructor included.
 */
#include "frontend/gl/RenderTarget.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cstring>

#include "engine/core/Log.h"

namespace dd::frontend {

RenderTarget::~RenderTarget() { Release(); }

void RenderTarget::Release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (texture_) glDeleteTextures(1, &texture_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  fbo_ = texture_ = depth_ = 0;
  width_ = height_ = 0;
}

// A matching target returns at once and leaves GL's bindings alone. A rebuild drops the old
// contents and ends with framebuffer 0 bound, so Bind has to follow before drawing.
bool RenderTarget::Ensure(Kind kind, int width, int height) {
  if (fbo_ && kind == kind_ && width == width_ && height == height_) return true;
  // Zeroes width_ and height_ too, so it has to run before the new size is stored.
  Release();
  kind_ = kind;
  width_ = width;
  height_ = height;
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  if (kind == Kind::ColorDepth) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Sampled with comparison: a linear fetch answers how much of the four nearest texels is lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Makes a sampler2DShadow fetch give 1 where the reference depth is no further than the stored
    // one, and 0 behind it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    // With no colour attachment the draw and read buffers must be none, or desktop GL may report
    // the framebuffer incomplete.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
  }
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    LogError("front end: a {}x{} framebuffer is incomplete", width, height);
    // With fbo_ back at 0, the next Ensure tries again instead of accepting this one.
    Release();
  }
  return ok;
}

void RenderTarget::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, width_, height_);
}

void RenderTarget::BindWindow(int width, int height) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
}

void RenderTarget::ReadPixels(std::vector<unsigned char>& rgba) const {
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  rgba.resize(row * static_cast<std::size_t>(height_));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  // Rows must land exactly width_ * 4 bytes apart: at width 3 a row is 12 bytes, which an
  // alignment of 8 would pad to 16.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL's first row is the bottom one; pictures are stored top row first.
  std::vector<unsigned char> tmp(row);
  // Swaps rows from both ends inwards; with 5 rows, 0 and 4 then 1 and 3 change places, and row 2
  // stays.
  for (int y = 0; y < height_ / 2; ++y) {
    unsigned char* a = rgba.data() + static_cast<std::size_t>(y) * row;
    unsigned char* b = rgba.data() + static_cast<std::size_t>(height_ - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

bool WritePng(const std::string& path, int width, int height,
              const std::vector<unsigned char>& rgba) {
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    LogError("front end: cannot write the picture '{}'", path);
    return false;
  }
  return true;
}

}  // namespace dd::frontend
