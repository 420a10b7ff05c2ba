/*
 * Keeps one GpuMesh per name and fills it the first time it is asked for. Get returns the stored
 * entry, or hands the loaded data or the placeholder box to Put, which uploads it and records the
 * vertex layout in the mesh's vertex array. BindInstances supplies the per-instance part of that
 * layout, so it has to run before an instanced draw.
 */
#include "render/MeshCache.h"

#include <algorithm>
#include <cstddef>

#include "platform/base/Log.h"
#include "render/MeshData.h"

namespace render {

MeshCache::MeshCache(std::string folder) : folder_(std::move(folder)) {}

MeshCache::~MeshCache() {
  for (auto& [name, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vertexBuffer);
    glDeleteBuffers(1, &m.indexBuffer);
  }
}

const GpuMesh& MeshCache::Get(const std::string& name) {
  if (auto it = meshes_.find(name); it != meshes_.end()) return it->second;
  std::string error;
  const std::string path = folder_ + "/" + name + ".glb";
  std::optional<MeshData> data = LoadGlb(path, &error);
  if (!data) {
    platform::Log::Warning("Mesh '" + name + "': " + error + "; drawing a magenta box instead");
    // The box is stored under the failed name, so later calls find it and neither read the file
    // nor warn again.
    return Put(name, PlaceholderBox(name));
  }
  return Put(name, *data);
}

const GpuMesh& MeshCache::Put(const std::string& name, const MeshData& data) {
  // References into an unordered_map survive rehashing, so meshes handed out earlier stay valid; a
  // repeated name reuses its GL objects.
  GpuMesh& m = meshes_[name];
  if (!m.vao) {
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vertexBuffer);
    glGenBuffers(1, &m.indexBuffer);
  }
  ++uploads_;
  m.placeholder = data.placeholder;
  m.indexCount = static_cast<GLsizei>(data.indices.size());
  std::copy(data.boundsMin, data.boundsMin + 3, m.boundsMin);
  std::copy(data.boundsMax, data.boundsMax + 3, m.boundsMax);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  // The vertex array records this binding, so it must be made while the array is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)), data.indices.data(),
               GL_STATIC_DRAW);
  const GLsizei stride = sizeof(MeshVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, color)));
  // Locations 3 to 8 advance once per instance; their pointers come from BindInstances.
  for (int i = 3; i <= 8; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribDivisor(i, 1);
  }
  glBindVertexArray(0);
  return m;
}

void MeshCache::BindInstances(const GpuMesh& mesh, GLuint buffer, size_t offset) {
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  // 24 floats give a stride of 96 bytes; location 7 (i = 4) starts 64 bytes past `offset`.
  const GLsizei stride = kInstanceFloats * sizeof(float);
  for (int i = 0; i < 6; ++i)
    glVertexAttribPointer(
        3 + i, 4, GL_FLOAT, GL_FALSE, stride,
        reinterpret_cast<void*>(offset + static_cast<size_t>(i) * 4 * sizeof(float)));
}

}  // namespace render
