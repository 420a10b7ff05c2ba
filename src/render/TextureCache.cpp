#include "render/TextureCache.h"

#include <stb_image.h>

#include <algorithm>
#include <vector>

#include "platform/base/Log.h"

namespace render {
namespace {

// Space between pictures in the atlas, so that filtering never reads a neighbour.
constexpr int kPadding = 4;
// Pictures larger than this get their own texture rather than a shelf of the atlas.
constexpr int kLargest = 1024;

void SetFiltering(bool mipmaps) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mipmaps ? 2 : 0);
}

}  // namespace

TextureCache::TextureCache(std::string folder) : folder_(std::move(folder)) {
  glGenTextures(1, &atlas_);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasSize, kAtlasSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  // A few mipmap levels only: enough for small, far letters; few enough that padding holds.
  SetFiltering(true);
  std::vector<unsigned char> white(16 * 16 * 4, 255);
  white_ = Add(white.data(), 16, 16);
  // Sample the middle of the patch: no edge, no neighbour.
  const float du = (white_.u1 - white_.u0) * 0.25f, dv = (white_.v1 - white_.v0) * 0.25f;
  white_.u0 += du;
  white_.u1 -= du;
  white_.v0 += dv;
  white_.v1 -= dv;
}

TextureCache::~TextureCache() {
  glDeleteTextures(1, &atlas_);
  for (GLuint t : own_) glDeleteTextures(1, &t);
}

bool TextureCache::Pack(int width, int height, int* x, int* y) {
  if (width > kLargest || height > kLargest) return false;
  if (shelfX_ + width + kPadding > kAtlasSize) {
    shelfX_ = 0;
    shelfY_ += shelfHeight_ + kPadding;
    shelfHeight_ = 0;
  }
  if (shelfY_ + height + kPadding > kAtlasSize) return false;
  *x = shelfX_ + kPadding;
  *y = shelfY_ + kPadding;
  shelfX_ += width + kPadding;
  shelfHeight_ = std::max(shelfHeight_, height);
  return true;
}

Texture TextureCache::Add(const unsigned char* rgba, int width, int height) {
  ++uploads_;
  Texture t;
  t.width = width;
  t.height = height;
  int x = 0, y = 0;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (Pack(width, height, &x, &y)) {
    t.id = atlas_;
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Mipmaps are made again only when a picture arrives: at a scene's first frames.
    glGenerateMipmap(GL_TEXTURE_2D);
    const auto s = static_cast<float>(kAtlasSize);
    t.u0 = x / s;
    t.v0 = y / s;
    t.u1 = (x + width) / s;
    t.v1 = (y + height) / s;
    return t;
  }
  glGenTextures(1, &t.id);
  own_.push_back(t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  SetFiltering(true);
  glGenerateMipmap(GL_TEXTURE_2D);
  return t;
}

const Texture& TextureCache::Sprite(const std::string& name) {
  if (name.empty()) return white_;
  if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
  const std::string path = folder_ + "/" + name + ".png";
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!pixels) {
    platform::Log::Warning("Sprite '" + name + "': cannot read " + path + " (" +
                           (stbi_failure_reason() ? stbi_failure_reason() : "unknown") +
                           "); drawing it blank");
    Texture blank = white_;
    blank.placeholder = true;
    return sprites_[name] = blank;
  }
  const Texture t = Add(pixels, w, h);
  stbi_image_free(pixels);
  return sprites_[name] = t;
}

}  // namespace render
