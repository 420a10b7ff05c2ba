#pragma once
// Meshes on the GPU, by name: each is read from content/meshes/<name>.glb and uploaded the
// first time a scene shows it, then kept for the run (never per frame). A mesh that cannot be
// had is warned about once, naming the file, and drawn as a magenta box.

#include <memory>
#include <string>
#include <unordered_map>

#include "render/Gl.h"

namespace render {

struct MeshData;

/// @brief One uploaded mesh: its vertex array, the number of indices to draw and its bounds.
struct GpuMesh {
  GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
  GLsizei indexCount = 0;
  bool placeholder = false;
  float boundsMin[3] = {0, 0, 0};  ///< in the mesh's own axes
  float boundsMax[3] = {0, 0, 0};
};

/// @brief The uploaded meshes. Needs a current GL context; owns the GL objects.
class MeshCache {
 public:
  /// @brief Per-instance attributes read from the instance buffer: a model matrix (locations
  /// 3 to 6), a tint (7) and material parameters (8).
  static constexpr int kInstanceFloats = 24;

  explicit MeshCache(std::string folder);
  ~MeshCache();
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;

  /// @brief The mesh `name`, loaded and uploaded on first use (the placeholder when it cannot
  /// be had). Non-owning; valid as long as the cache.
  [[nodiscard]] const GpuMesh& Get(const std::string& name);
  /// @brief Uploads `data` under `name`, replacing what was there.
  const GpuMesh& Put(const std::string& name, const MeshData& data);
  /// @brief Points the per-instance attributes of `mesh` at `buffer` from byte `offset`.
  static void BindInstances(const GpuMesh& mesh, GLuint buffer, size_t offset);
  [[nodiscard]] size_t size() const noexcept { return meshes_.size(); }
  /// @brief How many uploads there have been (the benchmark checks meshes go up once).
  [[nodiscard]] int uploads() const noexcept { return uploads_; }

 private:
  std::string folder_;
  std::unordered_map<std::string, GpuMesh> meshes_;
  int uploads_ = 0;
};

}  // namespace render
