// Meshes as the renderer reads them: every shipped mesh is a glTF binary with triangles, a file
// that is not one is refused with its name, and the game's axes mirror glTF's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "render/MeshData.h"

namespace {

// Built from the source directory given at compile time, so the tests find the meshes from any
// working directory.
const std::filesystem::path kMeshes =
    std::filesystem::path(REEFSCOPE_SOURCE_DIR) / "content/meshes";

TEST(MeshData, EveryShippedMeshLoadsWithTrianglesAndSensibleBounds) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kMeshes)) {
    if (entry.path().extension() != ".glb") continue;
    ++count;
    std::string error;
    const auto mesh = render::LoadGlb(entry.path().string(), &error);
    ASSERT_TRUE(mesh) << error;
    EXPECT_FALSE(mesh->placeholder);
    EXPECT_EQ(mesh->indices.size() % 3, 0u) << entry.path();
    // An index equal to the vertex count is already out of range. ASSERT stops at the first bad
    // one instead of reporting thousands.
    for (uint32_t i : mesh->indices) ASSERT_LT(i, mesh->vertices.size()) << entry.path();
    for (int k = 0; k < 3; ++k) {
      // Equality is allowed, since a flat mesh has no extent along one axis.
      EXPECT_LE(mesh->boundsMin[k], mesh->boundsMax[k]);
      EXPECT_LT(mesh->boundsMax[k] - mesh->boundsMin[k], 70.0f) << entry.path() << " axis " << k;
    }
  }
  // Without this the test would pass on a folder holding no .glb files, as the loop would check
  // nothing.
  EXPECT_GT(count, 50);
}

TEST(MeshData, TheGameSeesTheShapeUnmirrored) {
  // The shark's head points along +z and its dorsal fin up, in the game's axes as in the file.
  std::string error;
  const auto shark = render::LoadGlb((kMeshes / "ReefShark.glb").string(), &error);
  ASSERT_TRUE(shark) << error;
  EXPECT_GT(shark->boundsMax[1], 0.5f);
  // With a z range of -2 to 1.5, for example, 2 > 1.5 holds. Were z mirrored, the range would be
  // -1.5 to 2 and the check would fail.
  EXPECT_GT(-shark->boundsMin[2], shark->boundsMax[2]) << "the tail reaches further back";
}

// Each case is a short name and the file's whole content. The name goes into both the temporary
// file's name and the test's name, so it must be unique and made of letters or digits.
class BadMeshFile : public ::testing::TestWithParam<std::pair<const char*, std::string>> {};

TEST_P(BadMeshFile, IsRefusedNamingTheFile) {
  const auto path = std::filesystem::temp_directory_path() /
                    (std::string("reefscope-bad-") + GetParam().first + ".glb");
  {
    // The inner block closes the stream, so the bytes are on file before LoadGlb opens it.
    std::ofstream out(path, std::ios::binary);
    out << GetParam().second;
  }
  std::string error;
  EXPECT_FALSE(render::LoadGlb(path.string(), &error));
  EXPECT_NE(error.find(path.string()), std::string::npos) << error;
  std::filesystem::remove(path);
}

// The truncated case passes its length, 12, because the literal contains zero bytes and would
// otherwise end after the fifth character.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadMeshFile,
    ::testing::Values(std::make_pair("text", std::string("a picture of a fish, not a mesh")),
                      std::make_pair("empty", std::string()),
                      std::make_pair("truncated", std::string("glTF\x02\0\0\0\xff\xff\0\0", 12)),
                      std::make_pair("json", std::string(R"({"asset":{"version":"2.0"}})"))),
    [](const auto& info) { return std::string(info.param.first); });

TEST(MeshData, AMissingFileIsNamedAndThePlaceholderIsAMagentaBox) {
  std::string error;
  EXPECT_FALSE(render::LoadGlb("/nonexistent/Kraken.glb", &error));
  EXPECT_NE(error.find("/nonexistent/Kraken.glb"), std::string::npos);
  const render::MeshData box = render::PlaceholderBox("Kraken");
  EXPECT_TRUE(box.placeholder);
  // Six faces of two triangles with three indices each: 6 * 2 * 3 = 36.
  EXPECT_EQ(box.indices.size(), 36u);
  for (const auto& v : box.vertices) {
    EXPECT_EQ(v.color[0], 1);
    EXPECT_EQ(v.color[1], 0);
    EXPECT_EQ(v.color[2], 1);
  }
}

}  // namespace
