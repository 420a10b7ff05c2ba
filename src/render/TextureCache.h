#pragma once
// Pictures on the GPU, by name: sprites are read from content/sprites/<name>.png the first
// time something shows them and packed into one shared atlas with the font's letters and a
// white patch, so that a whole canvas draws as one batch. A picture too large for the atlas
// (or arriving when it is full) gets a texture of its own. A sprite that cannot be had is
// warned about once, naming the file, and drawn blank (its colour alone).

#include <string>
#include <unordered_map>
#include <vector>

#include "render/Gl.h"

namespace render {

/// @brief A picture: the texture it lives in and its rectangle there ((u0, v0) the top left).
struct Texture {
  GLuint id = 0;
  int width = 0, height = 0;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  bool placeholder = false;
};

/// @brief The sprites, the font and the white patch. Needs a current GL context.
class TextureCache {
 public:
  /// @brief The atlas's size in pixels (square).
  static constexpr int kAtlasSize = 2048;

  explicit TextureCache(std::string folder);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  /// @brief The sprite `name` (the white patch for an empty name or one that cannot be had).
  /// Non-owning; valid as long as the cache.
  [[nodiscard]] const Texture& Sprite(const std::string& name);
  /// @brief A white patch: solid colour quads.
  [[nodiscard]] const Texture& White() const noexcept { return white_; }
  /// @brief Places RGBA pixels (rows top first) in the atlas, or in a texture of their own
  /// when they do not fit.
  [[nodiscard]] Texture Add(const unsigned char* rgba, int width, int height);
  [[nodiscard]] int uploads() const noexcept { return uploads_; }

 private:
  bool Pack(int width, int height, int* x, int* y);
  std::string folder_;
  GLuint atlas_ = 0;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  std::unordered_map<std::string, Texture> sprites_;
  std::vector<GLuint> own_;  // textures of pictures that did not fit
  Texture white_;
  int uploads_ = 0;
};

}  // namespace render
