/*
 * Copies the framebuffer into a top-row-first RGBA picture and converts such pictures to and from
 * PNG files.
 */
#include "render/FrameCapture.h"

#include <cstring>

#include <stb_image.h>
#include <stb_image_write.h>

#include "render/Gl.h"

namespace render {

Picture ReadFrame(int width, int height) {
  Picture p;
  p.width = width;
  p.height = height;
  p.rgba.resize(static_cast<size_t>(width) * height * 4);
  std::vector<unsigned char> rows(p.rgba.size());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL reads bottom row first; pictures are written top row first.
  const size_t stride = static_cast<size_t>(width) * 4;
  // With a height of 3, picture row 0 comes from GL row 2.
  for (int y = 0; y < height; ++y)
    std::memcpy(p.rgba.data() + static_cast<size_t>(y) * stride,
                rows.data() + static_cast<size_t>(height - 1 - y) * stride, stride);
  // Makes the picture opaque, whatever alpha blending left in the framebuffer.
  for (size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
  return p;
}

bool WritePng(const std::string& path, const Picture& picture) {
  return stbi_write_png(path.c_str(), picture.width, picture.height, 4, picture.rgba.data(),
                        picture.width * 4) != 0;
}

Picture ReadPng(const std::string& path) {
  Picture p;
  int channels = 0;
  // The last argument makes stb_image deliver four channels whatever the file holds.
  unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
  if (!data) return {};
  // Copied first, because the decoded buffer belongs to stb_image and is freed next.
  p.rgba.assign(data, data + static_cast<size_t>(p.width) * p.height * 4);
  stbi_image_free(data);
  return p;
}

}  // namespace render
