#pragma once
// Meshes as the renderer reads them from content/meshes/<Name>.glb (glTF 2.0 binary, y up,
// facing +z in the modelling tool's right-handed axes). Loading turns them into the game's
// left-handed axes (x mirrored, winding reversed) and flattens the node tree into one list of
// coloured triangles. CPU side only: no GL context is needed to read or check a mesh.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace render {

/// @brief One vertex: position, normal and the mesh's own colour (vertex colour or material).
struct MeshVertex {
  float position[3];
  float normal[3];
  float color[4];
};

/// @brief A triangle mesh in the game's axes.
struct MeshData {
  std::string name;
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  ///< three per triangle
  float boundsMin[3] = {0, 0, 0};
  float boundsMax[3] = {0, 0, 0};
  /// @brief True for the stand-in drawn where a mesh file is missing or unreadable.
  bool placeholder = false;
};

/// @brief Reads a glTF 2.0 binary file; on failure returns nothing and says why in `error`
/// (naming the file). A file that is not glTF is refused, never half-read.
[[nodiscard]] std::optional<MeshData> LoadGlb(const std::string& path, std::string* error);

/// @brief The magenta box drawn in place of a mesh that could not be had (unit size).
[[nodiscard]] MeshData PlaceholderBox(const std::string& name);

}  // namespace render
