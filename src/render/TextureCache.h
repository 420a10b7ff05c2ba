#pragma once
// Pictures on the GPU, by name: sprites are read from content/sprites/<name>.png and uploaded
// the first time something shows them, then kept for the run. A sprite that cannot be had is
// warned about once, naming the file, and drawn blank (its colour alone).

#include <string>
#include <unordered_map>

#include "render/Gl.h"

namespace render {

/// @brief An uploaded picture.
struct Texture {
  GLuint id = 0;
  int width = 0, height = 0;
  bool placeholder = false;
};

/// @brief The uploaded sprites and the plain white picture. Needs a current GL context.
class TextureCache {
 public:
  explicit TextureCache(std::string folder);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  /// @brief The sprite `name` (the white picture for an empty name or one that cannot be had).
  /// Non-owning; valid as long as the cache.
  [[nodiscard]] const Texture& Sprite(const std::string& name);
  /// @brief A 1 x 1 white picture: solid colour quads.
  [[nodiscard]] const Texture& White() const noexcept { return white_; }
  /// @brief Uploads RGBA pixels (rows top first) as a new texture the caller owns.
  [[nodiscard]] static Texture Upload(const unsigned char* rgba, int width, int height,
                                      bool mipmaps);
  [[nodiscard]] int uploads() const noexcept { return uploads_; }

 private:
  std::string folder_;
  std::unordered_map<std::string, Texture> sprites_;
  Texture white_;
  int uploads_ = 0;
};

}  // namespace render
