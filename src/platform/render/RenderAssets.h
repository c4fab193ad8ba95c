#pragma once
// Meshes and textures by name. Content registers them at start-up (procedural art); the renderer
// uploads each to the GPU the first time it draws with it, and again when it is re-registered.
// Registration works headless too (plain CPU data), so art code runs the same in tests.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace ds {

struct MeshVertex {
  Vec3 position{0};
  Vec3 normal{0, 1, 0};
  Vec2 uv{0};
  Vec4 color{1, 1, 1, 1};  // multiplied into the material colour (baked shading of low-poly art)
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // triangles
  bool doubleSided = false;            // drawn from both sides (quads, planes, shafts)
  Vec3 boundsMin{0}, boundsMax{0};
  std::uint64_t revision = 0;
};

struct TextureOptions {
  bool repeat = true;
  bool mipmaps = true;
  bool nearest = false;
  // When > 0, surfaces with this texture take their UVs from world position (box projection),
  // one repeat per this many metres, so stretched walls keep their texel size.
  float worldTile = 0;
};

struct TextureData {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // rows bottom first, as GL reads them
  TextureOptions options;
  std::uint64_t revision = 0;
};

// Triangles may wind either way: each is turned to face along its vertices' normals. Bad input
// (indices out of range, a count not a multiple of 3, a pixel buffer of the wrong size) is
// refused with a log line and returns false; the previous asset of that name stays.
bool RegisterMesh(const std::string& name, std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices,
                  bool doubleSided = false);
bool RegisterTexture(const std::string& name, int width, int height, std::vector<std::uint8_t> rgbaPixels,
                     TextureOptions options = {});

// Built-in meshes ("cube", "sphere", "capsule", "cylinder", "quad", "plane") are always there.
const MeshData* FindMesh(const std::string& name);
const TextureData* FindTexture(const std::string& name);
bool HasMesh(const std::string& name);
bool HasTexture(const std::string& name);
std::vector<std::string> TextureNames();

}  // namespace ds
