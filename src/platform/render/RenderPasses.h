#pragma once
// The renderer's insides, shared by its passes (not for game code): the per-frame draw list,
// the GPU copies of meshes and textures, the instance stream, the mesh shader variants, and
// one class or function per pass in the order a frame runs them:
//   GatherScene    the scene's DrawList and the lights (Gather.cpp)
//   ShadowPass     the sun's shadow map (ShadowPass.cpp)
//   MeshPasses     opaque runs front to back, then blended meshes far to near (MeshPasses.cpp)
//   BillboardPass  camera-facing sprites (BillboardPass.cpp)
// and the overlays (Overlay.h) last. Renderer.cpp owns them and runs the frame.
#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Billboards.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/Renderer.h"

namespace ds {

class Light;
class Node;
class Scene;
struct RenderSettings;

namespace render {

constexpr int kMaxLights = 8;

Vec3 ToLinear(const Vec3& c);
// Links a program from vertex and fragment source parts; 0 (and the log in `err`) on failure.
GLuint Link(const std::vector<const char*>& vs, const std::vector<const char*>& fs, std::string& err);

struct Instance {
  Mat4 model;
  Vec4 color;
  Vec4 emission;  // rgb, already scaled, in the space its variant adds it in
  Vec4 params;    // x: world tile size (0 = mesh UVs)
};
static_assert(sizeof(Instance) == 28 * sizeof(float));

enum class Blend { Opaque, Alpha, Additive };

// Mesh shader variants: 0 unlit; the lit ones by the sun (0 none, 1 sun, 2 sun with shadows),
// whether any of its lights is a spot (points skip the cone's maths), whether any of it lies
// past the fog's start, and the number of point and spot lights. Only counts up to the
// quality's lights per mesh are built.
constexpr int kUnlitVariant = 0;
constexpr int kVariantCount = 1 + 3 * 2 * 2 * (kMaxLights + 1);
inline int LitVariant(int sunMode, int lights, bool spots, bool fog) {
  return 1 + ((sunMode * 2 + (spots ? 1 : 0)) * 2 + (fog ? 1 : 0)) * (kMaxLights + 1) + lights;
}
inline int VariantSunMode(int variant) { return variant == kUnlitVariant ? 0 : (variant - 1) / (4 * (kMaxLights + 1)); }
inline bool VariantSpots(int variant) { return variant != kUnlitVariant && (variant - 1) / (2 * (kMaxLights + 1)) % 2 == 1; }
inline bool VariantFog(int variant) { return variant != kUnlitVariant && (variant - 1) / (kMaxLights + 1) % 2 == 1; }
inline int VariantLights(int variant) { return variant == kUnlitVariant ? 0 : (variant - 1) % (kMaxLights + 1); }

struct Item {
  const MeshData* mesh;
  const TextureData* texture;
  const std::string* textureName;
  Blend blend;
  bool castsShadow;
  bool mirrored;  // a negative scale turns the winding around
  bool unlit;
  bool background;
  bool localLights = true;
  Instance inst;
  Vec3 centre, extent;       // world bounds
  float depth = 0;           // along the camera's forward
  std::uint32_t lights = 0;  // the frame's picked lights that reach it
  int variant = 0;
};

// A point or spot light chosen for the frame, in the form the shader reads.
struct PickedLight {
  Vec3 pos;
  float range;
  float score;
  Vec4 pos4, color4, dir4;
  bool spot = false;
};

struct Plane {
  Vec3 n;
  float d;
};
using Frustum = std::array<Plane, 6>;
Frustum FrustumPlanes(const Mat4& viewProj);
bool BoxVisible(const Frustum& planes, const Vec3& centre, const Vec3& extent);
bool SphereTouchesBox(const Vec3& p, float r, const Vec3& centre, const Vec3& extent);

// What the camera sees this frame.
struct View {
  Mat4 viewProj{1};
  Vec3 camPos{0}, camFwd{0, 0, 1}, camRight{1, 0, 0}, camUp{0, 1, 0};
  Vec3 focus{0};  // the floor point ahead, for choosing lights and fitting shadows
  Frustum frustum{};
};

// Meshes and textures on the GPU, uploaded at first use and again when re-registered.
class GpuCache {
 public:
  void Init();
  void Release();
  struct Mesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    std::uint64_t revision = 0;
  };
  Mesh* MeshFor(const MeshData* m);
  GLuint TextureFor(const std::string& name, const TextureData* t);
  // Untextured meshes sample one white texel, so every variant reads its texture unconditionally.
  void BindTexture(const Item& it);
  void WarnOnce(const std::string& what);
  // Whether mipmapped textures blend two levels (trilinear) or take the nearest one; applied
  // to the textures already uploaded too.
  void SetTrilinear(bool on);

 private:
  struct Texture {
    GLuint id = 0;
    std::uint64_t revision = 0;
    bool mipmapped = false;  // linear filtering between texels, with mip levels
  };
  GLint MipFilter() const { return trilinear_ ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST; }
  bool trilinear_ = true;
  std::unordered_map<const MeshData*, Mesh> meshes_;
  std::unordered_map<std::string, Texture> textures_;
  std::set<std::string> warned_;
  GLuint white_ = 0;
};

// Per-instance data of a pass in one buffer; draws take runs of it.
class InstanceStream {
 public:
  void Init();
  void Release();
  void Upload(const std::vector<const Item*>& list);
  // One instanced draw of list[begin, end), all of one mesh and winding. `frontCw`: whether
  // front faces wind clockwise in this pass (the mirrored main view).
  void Draw(GpuCache& cache, const std::vector<const Item*>& list, size_t begin, size_t end, bool frontCw,
            FrameStats& stats);

 private:
  GLuint buffer_ = 0;
  std::vector<Instance> scratch_;
};

// What every lit variant reads this frame, every colour in linear light.
struct FrameUniforms {
  Mat4 viewProj{1}, shadowMatrix{1};
  Vec3 camPos{0}, ambSky{0}, ambGround{0}, baked{0}, sheen{0}, dirToLight{0, 1, 0}, dirColor{0}, fogColor{0};
  Vec4 fog{0};
  float specular = 0, shadowTexel = 0;
  void From(const RenderSettings& rs, const View& view, const Light* sun, const Mat4& shadowMatrix, float shadowTexel);
};

// The mesh shader's variants for one quality, with their uniform locations.
class MeshPrograms {
 public:
  // Links the unlit variant, so a driver that cannot take the shaders shows at once; the old set
  // stays unless it links. The lit ones link at their first use, or when warmed ahead (Common):
  // each costs memory and start-up time, and most levels draw only a few.
  bool Build(RenderQuality q, std::string& err);
  // The lit variants frames mostly use at this quality: no sun or a shadowing one, up to two
  // point lights or one spot, fogged or not.
  std::vector<int> Common() const;
  void Release();
  RenderQuality quality() const { return quality_; }
  void BeginFrame() { ++frame_; }
  // Makes `variant` current with the frame's uniforms and the lights of `lightSet`, linking it
  // first if need be; false (nothing to draw with) when it does not link.
  bool Use(int variant, std::uint32_t lightSet, const FrameUniforms& fu, const std::vector<PickedLight>& picks);
  // What failed to link at first use since the last call ("" when nothing did).
  std::string TakeError() { return std::exchange(error_, {}); }

 private:
  struct Program {
    GLuint id = 0;
    GLint viewProj = -1, tex = -1, camPos = -1, ambSky = -1, ambGround = -1, baked = -1, sheen = -1, specular = -1;
    GLint fog = -1, fogColor = -1, dirToLight = -1, dirColor = -1, shadowMatrix = -1, shadowMap = -1;
    GLint shadowTexel = -1, lightPos = -1, lightColor = -1, lightDir = -1;
    int slots = 0;
    std::uint64_t frame = 0;       // the frame whose uniforms it holds
    std::uint32_t lightSet = ~0u;  // the lights it holds, as a mask of the frame's picks
    void Locate();
  };
  static bool LinkVariant(RenderQuality q, int variant, Program& p, std::string& err);
  std::array<Program, kVariantCount> programs_{};
  std::array<bool, kVariantCount> failed_{};  // gave up on at first use this quality
  std::string error_;
  RenderQuality quality_ = RenderQuality::Medium;
  std::uint64_t frame_ = 0;
};

// ---- the passes, in frame order ----

// Appends the scene's DrawList (its shown, enabled MeshRenderers) to `items`, world bounds and all.
void GatherScene(Scene& scene, GpuCache& cache, std::vector<Item>& items);
// The strongest directional light, and up to eight point and spot lights that reach the view,
// the strongest at the focus first.
const Light* PickLights(Scene& scene, const View& view, std::vector<PickedLight>& picks);

class ShadowPass {
 public:
  bool Init(std::string& err);
  void Release();
  void Resize(int size);  // texels on a side
  int size() const { return size_; }
  GLuint texture() const { return tex_; }
  // Renders the shadow map of `sun` fitted to the casters near the focus; false when there is
  // nothing to shadow. `shadowMatrix` maps world points to map coordinates.
  bool Draw(const std::vector<Item>& items, const Light& sun, const View& view, GpuCache& cache,
            InstanceStream& stream, FrameStats& stats, Mat4& shadowMatrix);

 private:
  GLuint program_ = 0, fbo_ = 0, tex_ = 0;
  GLint viewProj_ = -1;
  int size_ = 0;
  std::vector<const Item*> casters_;
};

class MeshPasses {
 public:
  // Culls the items, picks each one's lights (up to the quality's count) and shader variant;
  // only items reaching past `fogFrom` (metres from the camera) are fogged.
  void Prepare(std::vector<Item>& items, const View& view, const std::vector<PickedLight>& picks, int sunMode,
               float fogFrom, const QualityParams& qp, FrameStats& stats);
  // Opaque runs of one variant, mesh, texture, winding and light set, each run near to far, the
  // runs ordered by their nearest mesh, background meshes last.
  void DrawOpaque(MeshPrograms& programs, const FrameUniforms& fu, const std::vector<PickedLight>& picks,
                  GpuCache& cache, InstanceStream& stream, FrameStats& stats);
  // Transparent and additive meshes far to near, one draw each, depth writes off.
  void DrawBlended(MeshPrograms& programs, const FrameUniforms& fu, const std::vector<PickedLight>& picks,
                   GpuCache& cache, InstanceStream& stream, FrameStats& stats);

 private:
  struct Run {
    size_t begin, end;
    float depth;
    bool background;
  };
  std::vector<const Item*> opaque_, blended_, ordered_;
  std::vector<Run> runs_;
};

class BillboardPass {
 public:
  bool Init(std::string& err);
  void Release();
  // Far to near, batched by texture and blend.
  void Draw(std::vector<Billboard>& billboards, const View& view, GpuCache& cache, FrameStats& stats);

 private:
  struct Instance {
    Vec4 posSize;
    Vec4 color;
    float rotation;
  };
  GLuint program_ = 0, vao_ = 0, corners_ = 0, buffer_ = 0;
  GLint viewProj_ = -1, camRight_ = -1, camUp_ = -1, tex_ = -1, hasTex_ = -1;
  std::vector<Instance> scratch_;
};

}  // namespace render
}  // namespace ds
