/*
 * Reads a binary glTF file into one flat triangle list, or builds a box to stand in for it.
 * LoadGlb checks the file, parses it and picks the root nodes; AddNode walks down from each,
 * multiplying placements, and AddPrimitive appends the vertices and indices of each mesh part to
 * the shared MeshData. The change of axes happens in AddPrimitive alone, after the node's matrix
 * is applied, so everything before it works in glTF's axes. AccessorReader stands between the raw
 * buffers and that code and checks the ranges before anything is read.
 */
#include "render/MeshData.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include <tiny_gltf.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace render {
namespace {

constexpr int kTriangles = 4;

// Reads component `c` of element `i` of an accessor as a float, whatever its stored type
// (normalised integers map to 0..1, as glTF says for colours).
class AccessorReader {
 public:
  // Follows accessor, buffer view and buffer in turn, checking each index before using it. Any
  // failure leaves acc_ null, which is what ok() reports. An index of -1, used for an absent
  // attribute, ends up the same way.
  AccessorReader(const tinygltf::Model& m, int index) {
    if (index < 0 || index >= static_cast<int>(m.accessors.size())) return;
    acc_ = &m.accessors[index];
    if (acc_->bufferView < 0 || acc_->bufferView >= static_cast<int>(m.bufferViews.size())) {
      acc_ = nullptr;
      return;
    }
    const tinygltf::BufferView& view = m.bufferViews[acc_->bufferView];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size())) {
      acc_ = nullptr;
      return;
    }
    const auto& data = m.buffers[view.buffer].data;
    components_ = tinygltf::GetNumComponentsInType(acc_->type);
    const int size = tinygltf::GetComponentSizeInBytes(acc_->componentType);
    if (components_ <= 0 || size <= 0) {
      acc_ = nullptr;
      return;
    }
    stride_ = acc_->ByteStride(view);
    if (stride_ <= 0) stride_ = static_cast<size_t>(components_ * size);
    begin_ = data.data() + view.byteOffset + acc_->byteOffset;
    // The last element must end inside the buffer, or the file lies about its sizes.
    const size_t need = view.byteOffset + acc_->byteOffset +
                        (acc_->count ? (acc_->count - 1) * stride_ : 0) +
                        static_cast<size_t>(components_ * size);
    if (acc_->count > 0 && need > data.size()) acc_ = nullptr;
  }
  [[nodiscard]] bool ok() const noexcept { return acc_ != nullptr; }
  [[nodiscard]] size_t count() const noexcept { return acc_ ? acc_->count : 0; }
  [[nodiscard]] int components() const noexcept { return components_; }

  // Requires ok(), i below count() and c below components(). Values are copied out with memcpy
  // because the bytes need not be aligned for their type. A stored byte of 255 gives 1.0;
  // component types without a case read as 0.
  [[nodiscard]] float Float(size_t i, int c) const {
    const unsigned char* p = begin_ + i * stride_;
    switch (acc_->componentType) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f;
        std::memcpy(&f, p + c * 4, 4);
        return f;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return p[c] / 255.0f;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        std::memcpy(&v, p + c * 2, 2);
        return v / 65535.0f;
      }
      default:
        return 0;
    }
  }
  // Has the same preconditions as Float, but returns integers as stored, since an index must not
  // be scaled to 0..1.
  [[nodiscard]] uint32_t Index(size_t i) const {
    const unsigned char* p = begin_ + i * stride_;
    switch (acc_->componentType) {
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return p[0];
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
      }
      default:
        return 0;
    }
  }

 private:
  const tinygltf::Accessor* acc_ = nullptr;
  const unsigned char* begin_ = nullptr;
  size_t stride_ = 0;
  int components_ = 0;
};

// An explicit matrix wins over the separate parts; glTF and glm both store it column by column, so
// it is copied straight across. Otherwise the result is translation * rotation * scale, so a point
// is scaled first and moved last. glTF stores a quaternion as x, y, z, w while glm's constructor
// takes w first, hence the index 3 in front.
glm::mat4 NodeMatrix(const tinygltf::Node& n) {
  if (n.matrix.size() == 16) {
    glm::mat4 m;
    for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(n.matrix[i]);
    return m;
  }
  glm::mat4 m(1.0f);
  if (n.translation.size() == 3)
    m = glm::translate(m, glm::vec3(n.translation[0], n.translation[1], n.translation[2]));
  if (n.rotation.size() == 4)
    m *= glm::mat4_cast(
        glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                  static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
  if (n.scale.size() == 3) m = glm::scale(m, glm::vec3(n.scale[0], n.scale[1], n.scale[2]));
  return m;
}

// Falls back to white when there is no usable material, so that multiplying by a vertex colour
// leaves that colour unchanged.
glm::vec4 MaterialColor(const tinygltf::Model& m, int material) {
  if (material < 0 || material >= static_cast<int>(m.materials.size())) return glm::vec4(1);
  const auto& f = m.materials[material].pbrMetallicRoughness.baseColorFactor;
  if (f.size() != 4) return glm::vec4(1);
  return glm::vec4(f[0], f[1], f[2], f[3]);
}

// Appends one primitive, with positions and normals moved by `world` and then mirrored in x.
// Without usable positions nothing is added. Missing or mismatched normals become straight up, and
// vertex colours multiply the material colour instead of replacing it.
void AddPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& prim, const glm::mat4& world,
                  MeshData& out) {
  if (prim.mode != kTriangles && prim.mode != -1) return;  // lines and points are not drawn
  auto attr = [&](const char* name) {
    auto it = prim.attributes.find(name);
    return it == prim.attributes.end() ? -1 : it->second;
  };
  const AccessorReader pos(m, attr("POSITION"));
  if (!pos.ok() || pos.components() != 3) return;
  const AccessorReader nrm(m, attr("NORMAL"));
  const AccessorReader col(m, attr("COLOR_0"));
  const glm::vec4 base = MaterialColor(m, prim.material);
  // The inverse transpose keeps normals perpendicular to their surfaces under uneven scaling,
  // where `world` itself would tilt them.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world)));
  // Indices in the file count from this primitive's own first vertex; adding `first` shifts them
  // into the shared list.
  const uint32_t first = static_cast<uint32_t>(out.vertices.size());
  for (size_t i = 0; i < pos.count(); ++i) {
    const glm::vec3 p =
        glm::vec3(world * glm::vec4(pos.Float(i, 0), pos.Float(i, 1), pos.Float(i, 2), 1));
    glm::vec3 n(0, 1, 0);
    if (nrm.ok() && nrm.count() == pos.count() && nrm.components() == 3)
      n = glm::normalize(normalMatrix *
                         glm::vec3(nrm.Float(i, 0), nrm.Float(i, 1), nrm.Float(i, 2)));
    glm::vec4 c = base;
    if (col.ok() && col.count() == pos.count()) {
      c.r *= col.Float(i, 0);
      c.g *= col.Float(i, 1);
      c.b *= col.Float(i, 2);
      if (col.components() == 4) c.a *= col.Float(i, 3);
    }
    // The game's axes mirror glTF's x.
    out.vertices.push_back({{-p.x, p.y, p.z}, {-n.x, n.y, n.z}, {c.r, c.g, c.b, c.a}});
  }
  const AccessorReader idx(m, prim.indices);
  const size_t count = prim.indices >= 0 ? idx.count() : pos.count();
  // Indices that were named but cannot be read add no triangles; the vertices are not taken in
  // order instead.
  if (prim.indices >= 0 && !idx.ok()) return;
  // Leftover indices that do not make a whole triangle are dropped: with 8, t takes 0 and 3 and
  // the last two are ignored. Writing t + 2 < count also avoids the unsigned underflow that count
  // - 2 would have for an empty list.
  for (size_t t = 0; t + 2 < count; t += 3) {
    uint32_t a = prim.indices >= 0 ? idx.Index(t) : static_cast<uint32_t>(t);
    uint32_t b = prim.indices >= 0 ? idx.Index(t + 1) : static_cast<uint32_t>(t + 1);
    uint32_t c = prim.indices >= 0 ? idx.Index(t + 2) : static_cast<uint32_t>(t + 2);
    // Checked before `first` is added, or a bad index could land on another primitive's vertices.
    if (a >= pos.count() || b >= pos.count() || c >= pos.count()) continue;
    // Mirroring flips the winding; swap two corners to keep the faces facing out.
    out.indices.insert(out.indices.end(), {first + a, first + c, first + b});
  }
}

// Adds a node's mesh and then its children, each placed by its parent's matrix times its own. A
// mesh used by two nodes is added twice, once per placement. The depth limit ends the recursion if
// nodes name each other as children.
void AddNode(const tinygltf::Model& m, int index, const glm::mat4& parent, MeshData& out,
             int depth) {
  if (index < 0 || index >= static_cast<int>(m.nodes.size()) || depth > 64) return;
  const tinygltf::Node& n = m.nodes[index];
  const glm::mat4 world = parent * NodeMatrix(n);
  if (n.mesh >= 0 && n.mesh < static_cast<int>(m.meshes.size()))
    for (const auto& prim : m.meshes[n.mesh].primitives) AddPrimitive(m, prim, world, out);
  for (int child : n.children) AddNode(m, child, world, out, depth + 1);
}

// Compares only the first four bytes; the count check refuses files shorter than that.
bool LooksLikeGlb(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  char magic[4] = {};
  f.read(magic, 4);
  return f.gcount() == 4 && std::memcmp(magic, "glTF", 4) == 0;
}

}  // namespace

std::optional<MeshData> LoadGlb(const std::string& path, std::string* error) {
  if (!std::ifstream(path, std::ios::binary)) {
    *error = "no mesh file " + path;
    return std::nullopt;
  }
  if (!LooksLikeGlb(path)) {
    *error = path + " is not a glTF 2.0 binary (.glb) file";
    return std::nullopt;
  }
  tinygltf::TinyGLTF loader;
  tinygltf::Model model;
  std::string err, warn;
  if (!loader.LoadBinaryFromFile(&model, &err, &warn, path)) {
    *error = path + " is not a readable glTF 2.0 binary: " + (err.empty() ? warn : err);
    return std::nullopt;
  }
  MeshData out;
  const size_t slash = path.find_last_of('/');
  // Keeps the extension: "content/meshes/Rock.glb" gives "Rock.glb".
  out.name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  // The file's default scene is preferred, then its first scene.
  std::vector<int> roots;
  if (model.defaultScene >= 0 && model.defaultScene < static_cast<int>(model.scenes.size()))
    roots = model.scenes[model.defaultScene].nodes;
  else if (!model.scenes.empty())
    roots = model.scenes[0].nodes;
  else
    for (int i = 0; i < static_cast<int>(model.nodes.size()); ++i) roots.push_back(i);
  for (int r : roots) AddNode(model, r, glm::mat4(1.0f), out, 0);
  // Past this check there is at least one vertex, because AddPrimitive only stores indices that
  // lie within the vertices it added. The bounds below rely on that when they start from
  // vertices[0].
  if (out.indices.empty()) {
    *error = path + " holds no triangles";
    return std::nullopt;
  }
  for (int k = 0; k < 3; ++k) {
    out.boundsMin[k] = out.boundsMax[k] = out.vertices[0].position[k];
    for (const MeshVertex& v : out.vertices) {
      out.boundsMin[k] = std::min(out.boundsMin[k], v.position[k]);
      out.boundsMax[k] = std::max(out.boundsMax[k], v.position[k]);
    }
  }
  return out;
}

// Builds a cube of side 1 around the origin. Each face has four vertices of its own, 24 in all,
// because a corner shared between faces could hold only one normal.
MeshData PlaceholderBox(const std::string& name) {
  MeshData m;
  m.name = name;
  m.placeholder = true;
  static const float n[6][3] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
  for (int f = 0; f < 6; ++f) {
    // Two axes across the face, perpendicular to its normal.
    const glm::vec3 nn(n[f][0], n[f][1], n[f][2]);
    const glm::vec3 u = std::abs(nn.x) > 0.5f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    // With this order the cross product of u and v is the face normal again, so triangles wound
    // from u towards v face outwards, as the loaded meshes do after their corner swap. For normal
    // (1, 0, 0), u is (0, 1, 0) and v is (0, 0, 1).
    const glm::vec3 v = glm::cross(nn, u);
    const uint32_t first = static_cast<uint32_t>(m.vertices.size());
    for (int c = 0; c < 4; ++c) {
      // Corners 0 to 3 run around the face: (-u, -v), (+u, -v), (+u, +v), (-u, +v). The two
      // triangles below share the diagonal from 0 to 2.
      const float su = (c == 1 || c == 2) ? 0.5f : -0.5f, sv = (c >= 2) ? 0.5f : -0.5f;
      const glm::vec3 p = nn * 0.5f + u * su + v * sv;
      m.vertices.push_back({{p.x, p.y, p.z}, {nn.x, nn.y, nn.z}, {1, 0, 1, 1}});
    }
    m.indices.insert(m.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
  }
  for (int k = 0; k < 3; ++k) {
    m.boundsMin[k] = -0.5f;
    m.boundsMax[k] = 0.5f;
  }
  return m;
}

}  // namespace render
