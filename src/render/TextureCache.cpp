#include "render/TextureCache.h"

#include <stb_image.h>

#include "platform/base/Log.h"

namespace render {

TextureCache::TextureCache(std::string folder) : folder_(std::move(folder)) {
  const unsigned char white[4] = {255, 255, 255, 255};
  white_ = Upload(white, 1, 1, false);
}

TextureCache::~TextureCache() {
  for (auto& [name, t] : sprites_)
    if (!t.placeholder) glDeleteTextures(1, &t.id);
  glDeleteTextures(1, &white_.id);
}

Texture TextureCache::Upload(const unsigned char* rgba, int width, int height, bool mipmaps) {
  Texture t;
  t.width = width;
  t.height = height;
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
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
  ++uploads_;
  Texture t = Upload(pixels, w, h, true);
  stbi_image_free(pixels);
  return sprites_[name] = t;
}

}  // namespace render
