#pragma once
// The text font, baked once into one picture: DejaVu Sans, regular and bold, rasterised with
// stb_truetype at one size and scaled when drawn. A missing font file is warned about, naming
// the file, and its letters are drawn as boxes: the text stays visible and in place.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace render {

/// @brief Where one letter sits in the atlas and how it is placed on the line, in atlas pixels.
struct Glyph {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  ///< quad offsets from the pen (y down)
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  ///< atlas coordinates
  float advance = 0;
};

/// @brief The baked font. CPU side; the renderer uploads `pixels` once.
class FontAtlas {
 public:
  /// @brief The pixel size letters are baked at: one "font size" unit is 1/kBakeSize of it.
  /// The largest at which every letter of both faces fits its half of the atlas.
  static constexpr float kBakeSize = 46;
  static constexpr int kSize = 1024;

  /// @brief Bakes the two faces; a face that cannot be read is warned about and boxed.
  void Bake(const std::string& regularPath, const std::string& boldPath);
  /// @brief The letter `codepoint` of the regular or bold face; unknown letters give "?".
  [[nodiscard]] const Glyph& Find(uint32_t codepoint, bool bold) const;
  /// @brief RGBA pixels, white with the letters' coverage as alpha, kSize x kSize.
  [[nodiscard]] const std::vector<unsigned char>& pixels() const noexcept { return pixels_; }
  /// @brief True when a face had to be boxed.
  [[nodiscard]] bool placeholder() const noexcept { return placeholder_; }
  /// @brief The usual font files: content/fonts when the content has them, else Debian's.
  [[nodiscard]] static std::string DefaultPath(bool bold);

 private:
  bool BakeFace(const std::string& path, int face, int top);
  void BoxFace(int face, int top);
  std::vector<unsigned char> pixels_;
  std::unordered_map<uint32_t, Glyph> glyphs_[2];
  bool placeholder_ = false;
};

}  // namespace render
