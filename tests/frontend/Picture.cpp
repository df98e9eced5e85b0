/*
 * Decodes an image file to RGBA bytes and answers colour questions about them, after Load has
 * filled the size and buffer.
 */
#include "Picture.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace dd::frontend::test {

bool Picture::Load(const std::string& path) {
  int n = 0;
  // The last argument makes stb_image deliver four channels whatever the file holds, which the
  // size below relies on.
  unsigned char* data = stbi_load(path.c_str(), &width, &height, &n, 4);
  if (!data) return false;
  rgba.assign(data, data + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  stbi_image_free(data);
  return true;
}

int Picture::Count(const float (&rgb)[3], int tol, int x0, int y0, int x1, int y1) const {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
      const unsigned char* p = At(x, y);
      bool ok = true;
      // Rounds to a byte: 0.5 becomes 128, so a tolerance of 12 accepts 116 to 140.
      for (int k = 0; k < 3; ++k) ok = ok && std::abs(static_cast<int>(p[k]) - static_cast<int>(rgb[k] * 255.0f + 0.5f)) <= tol;
      n += ok ? 1 : 0;
    }
  return n;
}

int Picture::DistinctColours() const {
  std::set<unsigned> seen;
  // Samples one pixel in seven, so rare colours can be missed.
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4 * 7)
    seen.insert(static_cast<unsigned>(rgba[i]) << 16 | static_cast<unsigned>(rgba[i + 1]) << 8 | rgba[i + 2]);
  return static_cast<int>(seen.size());
}

}  // namespace dd::frontend::test
