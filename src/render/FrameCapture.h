#pragma once
// Reading a drawn frame back: for screenshots, pictures of the scenes and tests of what a
// frame shows.

#include <string>
#include <vector>

namespace render {

/// @brief A frame's pixels, RGBA, rows top first.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  /// @brief Pixel (x, y) from the top left, as {r, g, b, a} 0-255.
  [[nodiscard]] const unsigned char* At(int x, int y) const {
    return rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
  }
};

/// @brief Reads the current framebuffer (`width` x `height`).
[[nodiscard]] Picture ReadFrame(int width, int height);
/// @brief Writes a PNG; false when the file cannot be written.
bool WritePng(const std::string& path, const Picture& picture);
/// @brief Reads a PNG back (tests); empty on failure.
[[nodiscard]] Picture ReadPng(const std::string& path);

}  // namespace render
