/*
 * Holds meshes and textures in two tables by name, as plain CPU data. The built-in shapes are
 * generated when the mesh table is first used; registered meshes are checked first, and both kinds
 * then pass through OrientAndBound, so the shape builders need not care about winding. Each stored
 * asset takes the next number of one shared counter as its revision, which is how a holder of a
 * copy can tell that the data behind a name has changed.
 */
#include "platform/render/RenderAssets.h"

#include <cmath>
#include <map>

#include "platform/core/Log.h"

namespace ds {
namespace {

// Incremented before use, so the first asset gets 1 and the default revision 0 never marks a
// stored one.
std::uint64_t g_revision = 0;

struct Builder {
  MeshData m;
  std::uint32_t Add(Vec3 p, Vec3 n, Vec2 uv) {
    m.vertices.push_back({p, n, uv, Vec4(1)});
    return static_cast<std::uint32_t>(m.vertices.size() - 1);
  }
  void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }
  // The corners go round the rim; the split runs from a to c, and both triangles wind the same
  // way.
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
};

constexpr float kPi = 3.14159265358979f;

// Each face has four vertices of its own, 24 in all, because the corners shared by three faces
// need three normals and sets of UVs.
MeshData MakeCube() {
  Builder b;
  // One face per axis direction; u runs along `r`, v along `u`.
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  const Vec3 ups[6] = {{0, 1, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {0, 1, 0}};
  for (int f = 0; f < 6; ++f) {
    const Vec3 n = normals[f], u = ups[f];
    // For the +x face n is (1,0,0) and u is (0,1,0), so r is (0,0,1) and v0 lands at
    // (0.5,-0.5,-0.5).
    const Vec3 r = glm::cross(n, u);  // the right of a viewer facing the face (the game's handedness)
    const Vec3 c = n * 0.5f;
    const auto v0 = b.Add(c - r * 0.5f - u * 0.5f, n, {0, 0});
    const auto v1 = b.Add(c + r * 0.5f - u * 0.5f, n, {1, 0});
    const auto v2 = b.Add(c + r * 0.5f + u * 0.5f, n, {1, 1});
    const auto v3 = b.Add(c - r * 0.5f + u * 0.5f, n, {0, 1});
    b.Quad(v0, v1, v2, v3);
  }
  return b.m;
}

// A surface of revolution around y from a profile of (radius, height, normal) rings.
MeshData MakeLathe(const std::vector<Vec3>& ringsRadiusHeightV, const std::vector<Vec2>& ringNormals, int segments) {
  Builder b;
  const int rings = static_cast<int>(ringsRadiusHeightV.size());
  for (int i = 0; i < rings; ++i) {
    // One vertex more than there are segments: the last repeats the first position with u = 1
    // instead of 0, so the texture does not run backwards across the seam.
    for (int s = 0; s <= segments; ++s) {
      const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      // ca holds the sine and sa the cosine, so segment 0 lies on +z and a quarter turn later on
      // +x.
      const float ca = std::sin(a), sa = std::cos(a);
      const Vec3 rh = ringsRadiusHeightV[static_cast<size_t>(i)];
      const Vec2 nn = ringNormals[static_cast<size_t>(i)];
      b.Add({ca * rh.x, rh.y, sa * rh.x}, Vec3(ca * nn.x, nn.y, sa * nn.x),
            {static_cast<float>(s) / static_cast<float>(segments), rh.z});
    }
  }
  const auto row = static_cast<std::uint32_t>(segments + 1);
  for (int i = 0; i + 1 < rings; ++i)
    for (int s = 0; s < segments; ++s) {
      // With 14 segments a row is 15 vertices, so ring 1, segment 2 starts at 17 and its quad is
      // 17, 18, 33, 32.
      const auto a = static_cast<std::uint32_t>(i) * row + static_cast<std::uint32_t>(s);
      b.Quad(a, a + 1, a + row + 1, a + row);
    }
  return b.m;
}

MeshData MakeSphere() {
  std::vector<Vec3> rings;
  std::vector<Vec2> normals;
  const int n = 8;  // low-poly: figures are built from many of these
  for (int i = 0; i <= n; ++i) {
    // The angle climbs from the bottom pole to the top one: i = 0 gives height -0.5 and hardly any
    // radius, i = 4 the equator with radius 0.5.
    const float t = -kPi / 2 + kPi * static_cast<float>(i) / n;
    rings.push_back({0.5f * std::cos(t), 0.5f * std::sin(t), static_cast<float>(i) / n});
    normals.push_back({std::cos(t), std::sin(t)});
  }
  return MakeLathe(rings, normals, 14);
}

// Both caps include their equator ring, at y = -0.5 and 0.5 with the same radius and normals; the
// lathe joins these two rings into the straight wall, which takes v from 0.25 to 0.75.
MeshData MakeCapsule() {
  std::vector<Vec3> rings;
  std::vector<Vec2> normals;
  const int n = 4;
  for (int i = 0; i <= n; ++i) {  // lower cap
    const float t = -kPi / 2 + kPi / 2 * static_cast<float>(i) / n;
    rings.push_back({0.5f * std::cos(t), -0.5f + 0.5f * std::sin(t), 0.25f * static_cast<float>(i) / n});
    normals.push_back({std::cos(t), std::sin(t)});
  }
  for (int i = 0; i <= n; ++i) {  // upper cap
    const float t = kPi / 2 * static_cast<float>(i) / n;
    rings.push_back({0.5f * std::cos(t), 0.5f + 0.5f * std::sin(t), 0.75f + 0.25f * static_cast<float>(i) / n});
    normals.push_back({std::cos(t), std::sin(t)});
  }
  return MakeLathe(rings, normals, 12);
}

// The disc gets its own rim vertices, since its normals point along y while those of the wall
// point outwards.
void AddDisc(MeshData& m, float y, float ny, int segments) {
  Builder b;
  // Building on the existing mesh makes the new indices follow its vertices: the cylinder's wall
  // has 30, so the first disc's centre is 30 and the second's, after 15 rim vertices, is 46.
  b.m = std::move(m);
  const auto centre = b.Add({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
  std::vector<std::uint32_t> rim;
  for (int s = 0; s <= segments; ++s) {
    const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    rim.push_back(b.Add({0.5f * std::sin(a), y, 0.5f * std::cos(a)}, {0, ny, 0},
                        {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)}));
  }
  // This order faces up; OrientAndBound turns the triangles of a disc whose ny is negative.
  for (int s = 0; s < segments; ++s) b.Tri(centre, rim[static_cast<size_t>(s)], rim[static_cast<size_t>(s) + 1]);
  m = std::move(b.m);
}

MeshData MakeCylinder() {
  // Two rings are enough for a straight wall; both normals point straight out, so the shading does
  // not bend towards the ends.
  MeshData m = MakeLathe({{0.5f, -1, 0}, {0.5f, 1, 1}}, {{1, 0}, {1, 0}}, 14);
  AddDisc(m, 1, 1, 14);
  AddDisc(m, -1, -1, 14);
  return m;
}

MeshData MakeQuad(bool plane) {
  Builder b;
  const Vec3 n = plane ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
  // Maps the same four corners to the floor or the upright plane. On the floor they wind
  // downwards, which OrientAndBound puts right from the normal.
  auto p = [&](float x, float y) { return plane ? Vec3(x, 0, y) : Vec3(x, y, 0); };
  const auto v0 = b.Add(p(-0.5f, -0.5f), n, {0, 0});
  const auto v1 = b.Add(p(0.5f, -0.5f), n, {1, 0});
  const auto v2 = b.Add(p(0.5f, 0.5f), n, {1, 1});
  const auto v3 = b.Add(p(-0.5f, 0.5f), n, {0, 1});
  b.Quad(v0, v1, v2, v3);
  b.m.doubleSided = true;
  return b.m;
}

// Every triangle faces along its normals: the cross product of its edges (right-hand rule)
// points out, whatever order the caller gave.
void OrientAndBound(MeshData& m) {
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const MeshVertex& a = m.vertices[m.indices[i]];
    const MeshVertex& b = m.vertices[m.indices[i + 1]];
    const MeshVertex& c = m.vertices[m.indices[i + 2]];
    const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    // The sum of the three normals stands for the outward side, so smooth-shaded corners work too;
    // swapping two indices reverses the winding. A triangle without area gives 0 and stays as it
    // is.
    if (glm::dot(face, a.normal + b.normal + c.normal) < 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
  }
  if (m.vertices.empty()) return;
  // Starts from a real vertex, not the zero default, so a mesh that lies away from the origin does
  // not get the origin in its bounds.
  m.boundsMin = m.boundsMax = m.vertices[0].position;
  for (auto& v : m.vertices) {
    m.boundsMin = glm::min(m.boundsMin, v.position);
    m.boundsMax = glm::max(m.boundsMax, v.position);
  }
}

std::map<std::string, MeshData>& Meshes() {
  // Filled directly and not through RegisterMesh, which would call Meshes() again while this
  // static is still being initialised.
  static std::map<std::string, MeshData> meshes = [] {
    std::map<std::string, MeshData> m;
    m["cube"] = MakeCube();
    m["sphere"] = MakeSphere();
    m["capsule"] = MakeCapsule();
    m["cylinder"] = MakeCylinder();
    m["quad"] = MakeQuad(false);
    m["plane"] = MakeQuad(true);
    for (auto& [name, mesh] : m) {
      OrientAndBound(mesh);
      mesh.revision = ++g_revision;
    }
    return m;
  }();
  return meshes;
}

std::map<std::string, TextureData>& Textures() {
  static std::map<std::string, TextureData> textures;
  return textures;
}

}  // namespace

bool RegisterMesh(const std::string& name, std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices,
                  bool doubleSided) {
  if (name.empty() || indices.empty() || indices.size() % 3 != 0) {
    Log::Error("RegisterMesh '", name, "': needs a name and whole triangles (", indices.size(), " indices)");
    return false;
  }
  // Has to come before OrientAndBound, which uses the indices unchecked. As there is at least one
  // index, passing also means there is at least one vertex.
  for (auto i : indices)
    if (i >= vertices.size()) {
      Log::Error("RegisterMesh '", name, "': index ", i, " is past the ", vertices.size(), " vertices");
      return false;
    }
  MeshData m;
  m.vertices = std::move(vertices);
  m.indices = std::move(indices);
  m.doubleSided = doubleSided;
  OrientAndBound(m);
  m.revision = ++g_revision;
  // Replaces an earlier mesh of that name, built-in ones included. The entry keeps its address, so
  // a pointer from FindMesh then sees the new data, but pointers into the old vertices or indices
  // are dead.
  Meshes()[name] = std::move(m);
  return true;
}

bool RegisterTexture(const std::string& name, int width, int height, std::vector<std::uint8_t> rgba,
                     TextureOptions options) {
  // The cap on the sides limits a texture to 8192 * 8192 * 4 bytes, 256 MiB; a 2 x 2 one needs
  // exactly 16 bytes.
  if (name.empty() || width <= 0 || height <= 0 || width > 8192 || height > 8192 ||
      rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    Log::Error("RegisterTexture '", name, "': ", width, "x", height, " needs ", width, "*", height, "*4 bytes, got ",
               rgba.size());
    return false;
  }
  TextureData t;
  t.width = width;
  t.height = height;
  t.rgba = std::move(rgba);
  t.options = options;
  t.revision = ++g_revision;
  Textures()[name] = std::move(t);
  return true;
}

// The pointer stays good while other names are added, as map entries do not move.
const MeshData* FindMesh(const std::string& name) {
  auto& m = Meshes();
  auto it = m.find(name);
  return it == m.end() ? nullptr : &it->second;
}

const TextureData* FindTexture(const std::string& name) {
  auto& t = Textures();
  auto it = t.find(name);
  return it == t.end() ? nullptr : &it->second;
}

bool HasMesh(const std::string& name) { return FindMesh(name) != nullptr; }
bool HasTexture(const std::string& name) { return FindTexture(name) != nullptr; }

std::vector<std::string> TextureNames() {
  std::vector<std::string> out;
  // The map is ordered, so the names come out sorted.
  for (auto& [name, t] : Textures()) out.push_back(name);
  return out;
}

}  // namespace ds
