#include "platform/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <set>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/Billboards.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Overlay.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Window.h"

namespace ds {
namespace {

Renderer* g_current = nullptr;
constexpr int kMaxLights = 8;

// ---- shaders: GLSL ES 3.00, which the desktop core context compiles too ----

const char* kMeshVs = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iEmission;
layout(location = 10) in vec4 iParams;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec4 vEmission;
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec4 wp = m * vec4(aPos, 1.0);
  mat3 m3 = mat3(m);
  // The inverse transpose of rotation × scale: divide by the squared scale, then rotate.
  vec3 s2 = vec3(dot(m3[0], m3[0]), dot(m3[1], m3[1]), dot(m3[2], m3[2]));
  vNormal = m3 * (aNormal / max(s2, vec3(1e-8)));
  vec2 uv = aUV;
  if (iParams.x > 0.0) {  // world-space box projection
    vec3 n = abs(normalize(vNormal));
    uv = (n.x >= n.y && n.x >= n.z) ? wp.zy : ((n.y >= n.z) ? wp.xz : wp.xy);
    uv /= iParams.x;
  }
  vWorld = wp.xyz;
  vUV = uv;
  vColor = iColor * aColor;
  vEmission = iEmission;
  gl_Position = uViewProj * wp;
}
)";

// The mesh fragment shader is compiled in variants, so no fragment pays for what its mesh does
// not use (a branch costs both sides on a software rasteriser): UNLIT (colour × texture +
// emission), SUN (the directional light), SHADOW_TAPS (0, or 1, 4 or 9 filtered lookups of the
// sun's shadow map) and LIGHT_SLOTS (how many point and spot lights the loop may take). Every
// colour that depends on uniforms alone arrives already converted to linear light.
const char* kMeshFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vEmission;
uniform sampler2D uTex;
out vec4 fragColor;
#if !UNLIT
uniform vec3 uCamPos;
uniform vec3 uAmbSky;     // linear, × the ambient intensity
uniform vec3 uAmbGround;  // linear, × the ambient intensity
uniform vec3 uBaked;      // linear
uniform vec3 uSheen;      // linear sky × 0.12 × reflection intensity
uniform float uSpecular;  // 0.18 × reflection intensity
uniform vec4 uFog;        // start, 1 / (end − start), on (0 or 1), exposure
uniform vec3 uFogColor;   // linear
#if SUN
uniform vec3 uDirToLight;
uniform vec3 uDirColor;
#endif
#if SHADOW_TAPS > 0
uniform mat4 uShadowMatrix;
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowTexel;  // the taps' spacing in map units

float shadowAt(vec3 world, vec3 n, float ndl) {
  vec3 p = (uShadowMatrix * vec4(world + n * 0.04, 1.0)).xyz;  // orthographic: w is 1
  float z = p.z - mix(0.0025, 0.0006, ndl);
#if SHADOW_TAPS == 1
  float s = texture(uShadowMap, vec3(p.xy, z));
#elif SHADOW_TAPS == 4
  float t = uShadowTexel;
  float s = 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-t, -t), z)) + texture(uShadowMap, vec3(p.xy + vec2(t, -t), z)) +
                    texture(uShadowMap, vec3(p.xy + vec2(-t, t), z)) + texture(uShadowMap, vec3(p.xy + vec2(t, t), z)));
#else
  float s = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y) s += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel, z));
  s /= 9.0;
#endif
  bool inside = p.x > 0.0 && p.x < 1.0 && p.y > 0.0 && p.y < 1.0 && p.z < 1.0;
  return inside ? s : 1.0;
}
#endif
#if LIGHT_SLOTS > 0
uniform int uLightCount;
uniform vec4 uLightPos[LIGHT_SLOTS];    // xyz, 1 / range
uniform vec4 uLightColor[LIGHT_SLOTS];  // rgb × intensity, cosine where the cone's soft edge ends
uniform vec4 uLightDir[LIGHT_SLOTS];    // spot direction, cosine of the half cone (−2 for a point)
#endif
#endif

void main() {
  vec4 base = vColor * texture(uTex, vUV);
#if UNLIT
  fragColor = vec4(base.rgb + vEmission.rgb, base.a);
#else
  vec3 albedo = pow(max(base.rgb, vec3(0.0)), vec3(2.2));
  vec3 n = normalize(vNormal);
  n = gl_FrontFacing ? n : -n;
  vec3 toCam = uCamPos - vWorld;
  float dc = length(toCam);
  vec3 v = toCam / max(dc, 1e-6);
  vec3 light = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5) + uBaked;
  vec3 specular = vec3(0.0);
  const float shininess = 24.0;
#if SUN
  float ndl = max(dot(n, uDirToLight), 0.0);
#if SHADOW_TAPS > 0
  float k = ndl * shadowAt(vWorld, n, ndl);
#else
  float k = ndl;
#endif
  light += uDirColor * k;
  specular += uDirColor * (pow(max(dot(n, normalize(uDirToLight + v)), 0.0), shininess) * k);
#endif
#if LIGHT_SLOTS > 0
  for (int i = 0; i < LIGHT_SLOTS; ++i) {
    if (i >= uLightCount) break;
    vec3 d = uLightPos[i].xyz - vWorld;
    float dist = length(d);
    vec3 l = d / max(dist, 1e-4);
    float x = dist * uLightPos[i].w;
    float x2 = x * x;
    float window = clamp(1.0 - x2 * x2, 0.0, 1.0);
    float att = window * window / (1.0 + 0.25 * dist * dist);
    att *= smoothstep(uLightDir[i].w, uLightColor[i].w, dot(-l, uLightDir[i].xyz));
    float a = max(dot(n, l), 0.0) * att;
    light += uLightColor[i].rgb * a;
    specular += uLightColor[i].rgb * (pow(max(dot(n, normalize(l + v)), 0.0), shininess) * a);
  }
#endif
  float f1 = 1.0 - max(dot(n, v), 0.0);
  float f2 = f1 * f1;
  vec3 c = albedo * light + specular * uSpecular + uSheen * (f2 * f2) + vEmission.rgb;
  c *= uFog.w;
  c = clamp((c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);
  c = mix(c, uFogColor, clamp((dc - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z);
  fragColor = vec4(pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)), base.a);
#endif
}
)";

const char* kShadowVs = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0)); }
)";

const char* kShadowFs = R"(#version 300 es
precision mediump float;
void main() {}
)";

const char* kBillboardVs = R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
layout(location = 3) in float iRotation;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vUV;
out vec4 vColor;
void main() {
  float c = cos(iRotation), s = sin(iRotation);
  vec2 k = vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y) * iPosSize.w;
  vec3 wp = iPosSize.xyz + uCamRight * k.x + uCamUp * k.y;
  vUV = aCorner + 0.5;
  vColor = iColor;
  gl_Position = uViewProj * vec4(wp, 1.0);
}
)";

const char* kBillboardFs = R"(#version 300 es
precision mediump float;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uHasTex;
out vec4 fragColor;
void main() {
  vec4 c = vColor;
  if (uHasTex != 0) c *= texture(uTex, vUV);
  fragColor = c;
}
)";

GLuint Compile(GLenum type, const std::vector<const char*>& parts, std::string& err) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, static_cast<GLsizei>(parts.size()), parts.data(), nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    err += log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Link(const std::vector<const char*>& vs, const std::vector<const char*>& fs, std::string& err) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, err), f = Compile(GL_FRAGMENT_SHADER, fs, err);
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    err += log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

GLuint Link(const char* vs, const char* fs, std::string& err) {
  return Link(std::vector<const char*>{vs}, std::vector<const char*>{fs}, err);
}

Vec3 ToLinear(const Vec3& c) { return glm::pow(glm::max(c, Vec3(0)), Vec3(2.2f)); }

struct Instance {
  Mat4 model;
  Vec4 color;
  Vec4 emission;  // rgb, already scaled, in the space the variant adds it in
  Vec4 params;    // x: world tile size (0 = mesh UVs)
};
static_assert(sizeof(Instance) == 28 * sizeof(float));

struct BillboardInstance {
  Vec4 posSize;
  Vec4 color;
  float rotation;
};

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei count = 0;
  std::uint64_t revision = 0;
};

struct GpuTexture {
  GLuint id = 0;
  std::uint64_t revision = 0;
};

enum class Blend { Opaque, Alpha, Additive };

// Mesh shader variants: 0 unlit; lit ones are 1 + 2 × sun (0 none, 1 sun, 2 sun with shadows)
// + (point or spot lights ? 1 : 0).
constexpr int kUnlitVariant = 0;
constexpr int kVariantCount = 7;
int LitVariant(int sunMode, bool lights) { return 1 + 2 * sunMode + (lights ? 1 : 0); }

struct MeshProgram {
  GLuint id = 0;
  GLint viewProj = -1, tex = -1, camPos = -1, ambSky = -1, ambGround = -1, baked = -1, sheen = -1, specular = -1;
  GLint fog = -1, fogColor = -1, dirToLight = -1, dirColor = -1, shadowMatrix = -1, shadowMap = -1;
  GLint shadowTexel = -1, lightCount = -1, lightPos = -1, lightColor = -1, lightDir = -1;
  int slots = 0;
  std::uint64_t frame = 0;     // the frame whose uniforms it holds
  std::uint32_t lightSet = ~0u;  // the lights it holds, as a mask of the frame's picks

  void Locate() {
    auto u = [this](const char* name) { return glGetUniformLocation(id, name); };
    viewProj = u("uViewProj");
    tex = u("uTex");
    camPos = u("uCamPos");
    ambSky = u("uAmbSky");
    ambGround = u("uAmbGround");
    baked = u("uBaked");
    sheen = u("uSheen");
    specular = u("uSpecular");
    fog = u("uFog");
    fogColor = u("uFogColor");
    dirToLight = u("uDirToLight");
    dirColor = u("uDirColor");
    shadowMatrix = u("uShadowMatrix");
    shadowMap = u("uShadowMap");
    shadowTexel = u("uShadowTexel");
    lightCount = u("uLightCount");
    lightPos = u("uLightPos");
    lightColor = u("uLightColor");
    lightDir = u("uLightDir");
  }
};

struct Item {
  const MeshData* mesh;
  const TextureData* texture;
  const std::string* textureName;
  Blend blend;
  bool castsShadow;
  bool mirrored;  // a negative scale turns the winding around
  bool unlit;
  bool background;
  Instance inst;
  Vec3 centre, extent;  // world bounds
  float depth = 0;      // along the camera's forward
  std::uint32_t lights = 0;  // the frame's picked lights that reach it
  int variant = 0;
};

// A run of items drawn by one instanced call.
struct Batch {
  size_t begin, end;
  float depth;
  bool background;
};

struct Plane {
  Vec3 n;
  float d;
};

std::array<Plane, 6> FrustumPlanes(const Mat4& m) {
  auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  const Vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  std::array<Plane, 6> out{};
  for (int i = 0; i < 6; ++i) {
    const float len = glm::length(Vec3(raw[i]));
    out[static_cast<size_t>(i)] = {Vec3(raw[i]) / len, raw[i].w / len};
  }
  return out;
}

bool BoxVisible(const std::array<Plane, 6>& planes, const Vec3& c, const Vec3& e) {
  for (const Plane& p : planes) {
    const float r = glm::dot(e, glm::abs(p.n));
    if (glm::dot(p.n, c) + p.d < -r) return false;
  }
  return true;
}

bool SphereTouchesBox(const Vec3& p, float r, const Vec3& c, const Vec3& e) {
  const Vec3 d = glm::max(glm::abs(p - c) - e, Vec3(0));
  return glm::dot(d, d) < r * r;
}

void SetInstanceAttribs(GLintptr offset) {
  const GLsizei stride = sizeof(Instance);
  for (int i = 0; i < 7; ++i) {
    const GLuint loc = static_cast<GLuint>(4 + i);
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset + static_cast<GLintptr>(i * sizeof(Vec4))));
    glVertexAttribDivisor(loc, 1);
  }
}

// A point or spot light chosen for the frame, in the form the shader reads.
struct PickedLight {
  Vec3 pos;
  float range;
  float score;
  Vec4 pos4, color4, dir4;
};

}  // namespace

Vec3 RgbImage::At(int x, int y) const {
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
  return Vec3(rgb[i], rgb[i + 1], rgb[i + 2]) / 255.f;
}

struct Renderer::Impl {
  bool ok = false;
  std::string error;
  std::array<MeshProgram, kVariantCount> programs{};
  RenderQuality programQuality = RenderQuality::Medium;
  bool programsBuilt = false;
  GLuint shadowProgram = 0, billboardProgram = 0;
  GLint shadowViewProj = -1, bbViewProj = -1, bbCamRight = -1, bbCamUp = -1, bbTex = -1, bbHasTex = -1;
  GLuint instanceBuffer = 0, billboardVao = 0, billboardCorners = 0, billboardBuffer = 0;
  GLuint shadowFbo = 0, shadowTex = 0, whiteTex = 0;
  int shadowSize = 0;
  std::unordered_map<const MeshData*, GpuMesh> meshes;
  std::unordered_map<std::string, GpuTexture> textures;
  std::set<std::string> warned;
  FrameStats stats;
  int lastW = 0, lastH = 0;
  std::uint64_t frame = 0;

  std::vector<Item> items;
  std::vector<const Item*> ordered;
  std::vector<Batch> batches;
  std::vector<Instance> instances;
  std::vector<Billboard> billboards;
  std::vector<BillboardInstance> billboardInstances;
  std::vector<PickedLight> picks;

  // What the frame's lit programs read, set on each program the first time it is used.
  struct FrameUniforms {
    Mat4 viewProj{1}, shadowMatrix{1};
    Vec3 camPos{0}, ambSky{0}, ambGround{0}, baked{0}, sheen{0}, dirToLight{0, 1, 0}, dirColor{0}, fogColor{0};
    Vec4 fog{0};
    float specular = 0, shadowTexel = 0;
  } fu;

  void WarnOnce(const std::string& what) {
    if (warned.insert(what).second) Log::Warn("renderer: ", what);
  }

  // Compiles every variant for the quality in force; the old set goes once the new one links.
  bool BuildPrograms(RenderQuality q, std::string& err) {
    const QualityParams qp = ParamsOf(q);
    std::array<MeshProgram, kVariantCount> next{};
    for (int v = 0; v < kVariantCount; ++v) {
      const bool unlit = v == kUnlitVariant;
      const int sunMode = unlit ? 0 : (v - 1) / 2;
      const bool lights = !unlit && (v - 1) % 2 == 1;
      const int slots = lights ? std::max(1, qp.lightsPerMesh) : 0;
      const std::string header = "#version 300 es\nprecision highp float;\n#define UNLIT " + std::to_string(unlit ? 1 : 0) +
                                 "\n#define SUN " + std::to_string(sunMode > 0 ? 1 : 0) + "\n#define SHADOW_TAPS " +
                                 std::to_string(sunMode == 2 ? qp.shadowTaps : 0) + "\n#define LIGHT_SLOTS " +
                                 std::to_string(slots) + "\n";
      MeshProgram& p = next[static_cast<size_t>(v)];
      p.id = Link({kMeshVs}, {header.c_str(), kMeshFs}, err);
      if (!p.id) {
        for (MeshProgram& done : next)
          if (done.id) glDeleteProgram(done.id);
        return false;
      }
      p.slots = slots;
      p.Locate();
    }
    for (MeshProgram& old : programs)
      if (old.id) glDeleteProgram(old.id);
    programs = next;
    programQuality = q;
    programsBuilt = true;
    return true;
  }

  void SizeShadowMap(int size) {
    if (size == shadowSize) return;
    if (!shadowTex) glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    shadowSize = size;
    if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Warn("renderer: no shadow map framebuffer; drawing without shadows");
      glDeleteFramebuffers(1, &shadowFbo);
      shadowFbo = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // Makes `variant` current with this frame's uniforms and the lights of `lightSet`.
  MeshProgram& Use(int variant, std::uint32_t lightSet) {
    MeshProgram& p = programs[static_cast<size_t>(variant)];
    glUseProgram(p.id);
    if (p.frame != frame) {
      p.frame = frame;
      p.lightSet = ~0u;
      glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(fu.viewProj));
      glUniform1i(p.tex, 0);
      if (variant != kUnlitVariant) {
        glUniform3fv(p.camPos, 1, glm::value_ptr(fu.camPos));
        glUniform3fv(p.ambSky, 1, glm::value_ptr(fu.ambSky));
        glUniform3fv(p.ambGround, 1, glm::value_ptr(fu.ambGround));
        glUniform3fv(p.baked, 1, glm::value_ptr(fu.baked));
        glUniform3fv(p.sheen, 1, glm::value_ptr(fu.sheen));
        glUniform1f(p.specular, fu.specular);
        glUniform4fv(p.fog, 1, glm::value_ptr(fu.fog));
        glUniform3fv(p.fogColor, 1, glm::value_ptr(fu.fogColor));
        glUniform3fv(p.dirToLight, 1, glm::value_ptr(fu.dirToLight));
        glUniform3fv(p.dirColor, 1, glm::value_ptr(fu.dirColor));
        glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(fu.shadowMatrix));
        glUniform1i(p.shadowMap, 1);
        glUniform1f(p.shadowTexel, fu.shadowTexel);
      }
    }
    if (p.slots > 0 && p.lightSet != lightSet) {
      p.lightSet = lightSet;
      Vec4 pos[kMaxLights]{}, col[kMaxLights]{}, dir[kMaxLights]{};
      int n = 0;
      for (size_t i = 0; i < picks.size() && n < p.slots; ++i)
        if (lightSet & (1u << i)) {
          pos[n] = picks[i].pos4;
          col[n] = picks[i].color4;
          dir[n] = picks[i].dir4;
          ++n;
        }
      glUniform1i(p.lightCount, n);
      glUniform4fv(p.lightPos, p.slots, glm::value_ptr(pos[0]));
      glUniform4fv(p.lightColor, p.slots, glm::value_ptr(col[0]));
      glUniform4fv(p.lightDir, p.slots, glm::value_ptr(dir[0]));
    }
    return p;
  }

  GpuMesh* Mesh(const MeshData* m) {
    GpuMesh& g = meshes[m];
    if (g.vao && g.revision == m->revision) return &g;
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ebo);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->vertices.size() * sizeof(MeshVertex)),
                 m->vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->indices.size() * sizeof(std::uint32_t)),
                 m->indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, color)));
    g.count = static_cast<GLsizei>(m->indices.size());
    g.revision = m->revision;
    return &g;
  }

  GLuint Texture(const std::string& name, const TextureData* t) {
    GpuTexture& g = textures[name];
    if (g.id && g.revision == t->revision) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->rgba.data());
    const TextureOptions& o = t->options;
    const GLint wrap = o.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    GLint minF = o.nearest ? GL_NEAREST : GL_LINEAR, magF = o.nearest ? GL_NEAREST : GL_LINEAR;
    if (o.mipmaps) {
      glGenerateMipmap(GL_TEXTURE_2D);
      minF = o.nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minF);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magF);
    g.revision = t->revision;
    return g.id;
  }

  void BindTexture(const Item& it) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, it.texture ? Texture(*it.textureName, it.texture) : whiteTex);
  }

  void Gather(Node& node, const Mat4& parentWorld) {
    if (!node.IsShownSelf()) return;
    const Mat4 world = parentWorld * node.LocalMatrix();
    for (auto& c : node.Components()) {
      auto* mr = dynamic_cast<MeshRenderer*>(c.get());
      if (!mr || !mr->enabled()) continue;
      const MeshData* mesh = FindMesh(mr->mesh);
      if (!mesh) {
        WarnOnce("no mesh named '" + mr->mesh + "' (on '" + node.name + "')");
        continue;
      }
      const TextureData* tex = nullptr;
      if (!mr->texture.empty()) {
        tex = FindTexture(mr->texture);
        if (!tex) WarnOnce("no texture named '" + mr->texture + "' (on '" + node.name + "')");
      }
      Item it;
      it.mesh = mesh;
      it.texture = tex;
      it.textureName = &mr->texture;
      it.blend = mr->additive ? Blend::Additive : (mr->transparent ? Blend::Alpha : Blend::Opaque);
      it.castsShadow = mr->castsShadow && it.blend == Blend::Opaque;
      it.unlit = mr->unlit;
      it.background = mr->background;
      it.inst.model = world;
      it.inst.color = mr->color * mr->tint;
      // Unlit meshes add their emission as it is; lit ones add it in linear light.
      const Vec3 e = Vec3(mr->emission) * (mr->emission.a > 0 ? mr->emission.a : 1.f);
      it.inst.emission = Vec4(mr->unlit ? e : ToLinear(e), 0);
      it.inst.params = Vec4(tex ? tex->options.worldTile : 0.f, 0, 0, 0);
      const Vec3 lc = (mesh->boundsMin + mesh->boundsMax) * 0.5f, le = (mesh->boundsMax - mesh->boundsMin) * 0.5f;
      it.centre = Vec3(world * Vec4(lc, 1));
      const glm::mat3 m3(world);
      it.extent = glm::abs(m3[0]) * le.x + glm::abs(m3[1]) * le.y + glm::abs(m3[2]) * le.z;
      it.mirrored = glm::determinant(m3) < 0;
      items.push_back(it);
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) Gather(*node.Child(i), world);
  }

  void Upload(const std::vector<const Item*>& list) {
    instances.clear();
    instances.reserve(list.size());
    for (const Item* it : list) instances.push_back(it->inst);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
                 GL_STREAM_DRAW);
  }

  // One instanced draw of list[begin, end), all of one mesh and winding.
  // `frontCw`: whether front faces wind clockwise in this pass (the mirrored main view).
  void Draw(const std::vector<const Item*>& list, size_t begin, size_t end, bool frontCw) {
    const Item& first = *list[begin];
    GpuMesh* g = Mesh(first.mesh);
    glBindVertexArray(g->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    SetInstanceAttribs(static_cast<GLintptr>(begin * sizeof(Instance)));
    if (first.mesh->doubleSided)
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
    glFrontFace(frontCw != first.mirrored ? GL_CW : GL_CCW);
    glDrawElementsInstanced(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(end - begin));
    ++stats.drawCalls;
  }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  std::string err;
  m.shadowProgram = Link(kShadowVs, kShadowFs, err);
  m.billboardProgram = Link(kBillboardVs, kBillboardFs, err);
  if (!m.shadowProgram || !m.billboardProgram || !m.BuildPrograms(GetRenderQuality(), err)) {
    m.error = "shaders: " + err;
    Log::Error("renderer: ", m.error);
    return;
  }
  m.shadowViewProj = glGetUniformLocation(m.shadowProgram, "uViewProj");
  m.bbViewProj = glGetUniformLocation(m.billboardProgram, "uViewProj");
  m.bbCamRight = glGetUniformLocation(m.billboardProgram, "uCamRight");
  m.bbCamUp = glGetUniformLocation(m.billboardProgram, "uCamUp");
  m.bbTex = glGetUniformLocation(m.billboardProgram, "uTex");
  m.bbHasTex = glGetUniformLocation(m.billboardProgram, "uHasTex");
  glGenBuffers(1, &m.instanceBuffer);

  glGenVertexArrays(1, &m.billboardVao);
  glBindVertexArray(m.billboardVao);
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glGenBuffers(1, &m.billboardCorners);
  glBindBuffer(GL_ARRAY_BUFFER, m.billboardCorners);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glGenBuffers(1, &m.billboardBuffer);
  glBindVertexArray(0);

  // Untextured meshes sample one white texel, so every variant reads its texture unconditionally.
  glGenTextures(1, &m.whiteTex);
  glBindTexture(GL_TEXTURE_2D, m.whiteTex);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  m.SizeShadowMap(ParamsOf(GetRenderQuality()).shadowMapSize);
  SetBillboardQueueEnabled(true);
  m.ok = true;
  g_current = this;
}

Renderer::~Renderer() {
  Impl& m = *impl_;
  if (g_current == this) {
    g_current = nullptr;
    SetBillboardQueueEnabled(false);
  }
  for (auto& [mesh, g] : m.meshes) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ebo);
  }
  for (auto& [name, t] : m.textures) glDeleteTextures(1, &t.id);
  if (m.shadowFbo) glDeleteFramebuffers(1, &m.shadowFbo);
  if (m.shadowTex) glDeleteTextures(1, &m.shadowTex);
  if (m.whiteTex) glDeleteTextures(1, &m.whiteTex);
  if (m.instanceBuffer) glDeleteBuffers(1, &m.instanceBuffer);
  if (m.billboardVao) glDeleteVertexArrays(1, &m.billboardVao);
  if (m.billboardCorners) glDeleteBuffers(1, &m.billboardCorners);
  if (m.billboardBuffer) glDeleteBuffers(1, &m.billboardBuffer);
  for (MeshProgram& p : m.programs)
    if (p.id) glDeleteProgram(p.id);
  for (GLuint p : {m.shadowProgram, m.billboardProgram})
    if (p) glDeleteProgram(p);
}

Renderer* Renderer::Current() { return g_current; }
bool Renderer::ok() const { return impl_->ok; }
const std::string& Renderer::error() const { return impl_->error; }
const FrameStats& Renderer::stats() const { return impl_->stats; }

void Renderer::Render(Scene& scene, Time&) {
  if (!impl_->ok) return;
  Vec2 size = targetSize ? targetSize() : DrawableSize();
  if (size.x < 1 || size.y < 1) return;  // minimised
  DrawFrame(scene, static_cast<int>(size.x), static_cast<int>(size.y));
}

void Renderer::DrawFrame(Scene& scene, int w, int h) {
  Impl& m = *impl_;
  if (!m.ok || w < 1 || h < 1) return;
  m.stats = {};
  m.lastW = w;
  m.lastH = h;
  ++m.frame;
  const RenderQuality quality = GetRenderQuality();
  const QualityParams qp = ParamsOf(quality);
  if (quality != m.programQuality) {
    std::string err;
    if (!m.BuildPrograms(quality, err)) {
      Log::Error("renderer: shaders for ", QualityName(quality), " quality: ", err);
      SetRenderQuality(m.programQuality);
    }
  }
  m.SizeShadowMap(ParamsOf(m.programQuality).shadowMapSize);
  m.stats.quality = m.programQuality;
  Camera* cam = Camera::Main(scene);
  const RenderSettings* settings = scene.FindExt<RenderSettings>();
  const RenderSettings defaults;
  const RenderSettings& rs = settings ? *settings : defaults;

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  const Vec4 clear = cam ? cam->clearColor : Vec4(0, 0, 0, 1);
  glClearColor(clear.r, clear.g, clear.b, clear.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  std::vector<Billboard>& bbs = m.billboards;
  bbs.clear();
  TakeBillboards(scene, bbs);

  if (cam) {
    const Mat4 view = cam->ViewMatrix();
    const Mat4 proj = cam->ProjectionMatrix(static_cast<float>(w) / static_cast<float>(h));
    const Mat4 viewProj = proj * view;
    const Vec3 camPos = cam->node().Position();
    const Vec3 camFwd = cam->node().Forward();
    // Where the camera looks: the floor point ahead, for choosing lights and fitting shadows.
    float focusDist = 20;
    if (camFwd.y < -0.05f) focusDist = std::clamp(-camPos.y / camFwd.y, 1.f, 60.f);
    const Vec3 focus = camPos + camFwd * focusDist;

    m.items.clear();
    for (auto& root : scene.Roots()) m.Gather(*root, Mat4(1));

    // Lights: the strongest directional one, and up to eight point and spot lights that reach
    // the view, the strongest at the focus first.
    const Light* sun = nullptr;
    m.picks.clear();
    const auto frustum = FrustumPlanes(viewProj);
    for (Light* l : scene.FindAll<Light>()) {
      if (!l->enabled() || l->intensity <= 0) continue;
      if (l->type == Light::Type::Directional) {
        if (!sun || l->intensity > sun->intensity) sun = l;
        continue;
      }
      const Vec3 p = l->node().Position();
      if (l->range <= 0 || !BoxVisible(frustum, p, Vec3(l->range))) continue;
      const Vec3 c = l->color * l->intensity;
      const float d = glm::length(p - focus);
      PickedLight pick;
      pick.pos = p;
      pick.range = l->range;
      pick.score = std::max({c.r, c.g, c.b}) / (1 + d * d * 0.01f);
      pick.pos4 = Vec4(p, 1.f / l->range);
      if (l->type == Light::Type::Spot) {
        // Soft edge over the outer fifth of the cone.
        const float outer = std::cos(glm::radians(l->spotAngle * 0.5f));
        pick.color4 = Vec4(c, outer + (1 - outer) * 0.2f);
        pick.dir4 = Vec4(glm::normalize(l->node().Forward()), outer);
      } else {
        pick.color4 = Vec4(c, -1.4f);
        pick.dir4 = Vec4(0, 0, 1, -2.f);  // every direction is inside
      }
      m.picks.push_back(pick);
    }
    std::stable_sort(m.picks.begin(), m.picks.end(),
                     [](const PickedLight& a, const PickedLight& b) { return a.score > b.score; });
    if (m.picks.size() > kMaxLights) m.picks.resize(kMaxLights);
    m.stats.lights = static_cast<int>(m.picks.size());

    // Shadow map of the sun, fitted across the light to the casters near the focus (big
    // receivers such as the ground outside would spread its texels thin); along the light it
    // reaches well past them, where their shadows land.
    Mat4 shadowMatrix(1);
    bool shadowOn = false;
    if (sun && sun->shadows && m.shadowFbo) {
      const Vec3 dir = glm::normalize(sun->node().Forward());
      const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
      const Mat4 lview = glm::lookAt(focus - dir * 50.f, focus, up);
      Vec3 lo(1e9f), hi(-1e9f);
      std::vector<const Item*> casters;
      for (const Item& it : m.items) {
        if (!it.castsShadow || glm::length(it.centre - focus) > 60 + glm::length(it.extent)) continue;
        for (int k = 0; k < 8; ++k) {
          const Vec3 corner = it.centre + it.extent * Vec3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1);
          const Vec3 ls = Vec3(lview * Vec4(corner, 1));
          lo = glm::min(lo, ls);
          hi = glm::max(hi, ls);
        }
        casters.push_back(&it);
      }
      if (!casters.empty()) {
        const Mat4 lproj = glm::ortho(lo.x - 0.5f, hi.x + 0.5f, lo.y - 0.5f, hi.y + 0.5f, -hi.z - 1.f, -lo.z + 60.f);
        const Mat4 lvp = lproj * lview;
        std::stable_sort(casters.begin(), casters.end(), [](const Item* a, const Item* b) {
          return a->mesh != b->mesh ? a->mesh < b->mesh : a->mirrored < b->mirrored;
        });
        glBindFramebuffer(GL_FRAMEBUFFER, m.shadowFbo);
        glViewport(0, 0, m.shadowSize, m.shadowSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.f);
        glUseProgram(m.shadowProgram);
        glUniformMatrix4fv(m.shadowViewProj, 1, GL_FALSE, glm::value_ptr(lvp));
        m.Upload(casters);
        for (size_t start = 0; start < casters.size();) {
          size_t end = start + 1;
          while (end < casters.size() && casters[end]->mesh == casters[start]->mesh &&
                 casters[end]->mirrored == casters[start]->mirrored)
            ++end;
          m.Draw(casters, start, end, false);  // the light's view is not mirrored
          start = end;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        const Mat4 bias = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
        shadowMatrix = bias * lvp;
        shadowOn = true;
      }
    }
    m.stats.shadows = shadowOn;

    // Cull; pick each mesh's lights (the strongest that reach its bounds, up to the quality's
    // count) and its shader variant.
    const int sunMode = sun ? (shadowOn ? 2 : 1) : 0;
    std::vector<const Item*> opaque, blended;
    for (Item& it : m.items) {
      if (!BoxVisible(frustum, it.centre, it.extent)) {
        ++m.stats.culled;
        continue;
      }
      it.depth = glm::dot(it.centre - camPos, camFwd);
      it.lights = 0;
      if (it.unlit) {
        it.variant = kUnlitVariant;
      } else {
        int n = 0;
        for (size_t i = 0; i < m.picks.size() && n < qp.lightsPerMesh; ++i)
          if (SphereTouchesBox(m.picks[i].pos, m.picks[i].range, it.centre, it.extent)) {
            it.lights |= 1u << i;
            ++n;
          }
        it.variant = LitVariant(sunMode, it.lights != 0);
      }
      (it.blend == Blend::Opaque ? opaque : blended).push_back(&it);
    }
    m.stats.instances = static_cast<int>(opaque.size() + blended.size());

    // Opaque: runs of one variant, mesh, texture, winding and light set, each run near to far,
    // the runs ordered by their nearest mesh, the background last.
    std::sort(opaque.begin(), opaque.end(), [](const Item* a, const Item* b) {
      if (a->background != b->background) return b->background;
      if (a->variant != b->variant) return a->variant < b->variant;
      if (a->mesh != b->mesh) return a->mesh < b->mesh;
      if (a->texture != b->texture) return a->texture < b->texture;
      if (a->mirrored != b->mirrored) return b->mirrored;
      if (a->lights != b->lights) return a->lights < b->lights;
      return a->depth < b->depth;
    });
    m.batches.clear();
    for (size_t start = 0; start < opaque.size();) {
      const Item& f = *opaque[start];
      size_t end = start + 1;
      while (end < opaque.size() && opaque[end]->background == f.background && opaque[end]->variant == f.variant &&
             opaque[end]->mesh == f.mesh && opaque[end]->texture == f.texture && opaque[end]->mirrored == f.mirrored &&
             opaque[end]->lights == f.lights)
        ++end;
      m.batches.push_back({start, end, f.depth, f.background});
      start = end;
    }
    std::stable_sort(m.batches.begin(), m.batches.end(), [](const Batch& a, const Batch& b) {
      if (a.background != b.background) return b.background;
      return a.depth < b.depth;
    });
    m.ordered.clear();
    for (Batch& b : m.batches) {
      const size_t at = m.ordered.size();
      m.ordered.insert(m.ordered.end(), opaque.begin() + static_cast<std::ptrdiff_t>(b.begin),
                       opaque.begin() + static_cast<std::ptrdiff_t>(b.end));
      b.end = at + (b.end - b.begin);
      b.begin = at;
    }

    std::stable_sort(blended.begin(), blended.end(), [](const Item* a, const Item* b) { return a->depth > b->depth; });

    // The frame's uniforms, every colour in linear light.
    m.fu.viewProj = viewProj;
    m.fu.camPos = camPos;
    m.fu.ambSky = ToLinear(rs.ambientSky * rs.ambientIntensity);
    m.fu.ambGround = ToLinear(rs.ambientGround * rs.ambientIntensity);
    m.fu.baked = ToLinear(rs.bakedLight);
    m.fu.sheen = m.fu.ambSky * 0.12f * rs.reflectionIntensity;
    m.fu.specular = 0.18f * rs.reflectionIntensity;
    m.fu.fog = Vec4(rs.fogStart, 1.f / std::max(rs.fogEnd - rs.fogStart, 1e-3f), rs.fog ? 1.f : 0.f, rs.exposure);
    m.fu.fogColor = ToLinear(rs.fogColor);
    m.fu.dirToLight = sun ? -glm::normalize(sun->node().Forward()) : Vec3(0, 1, 0);
    m.fu.dirColor = sun ? sun->color * sun->intensity : Vec3(0);
    m.fu.shadowMatrix = shadowMatrix;
    // 2 × 2 taps sit half a texel off the centre; 3 × 3 taps a texel apart.
    m.fu.shadowTexel = (qp.shadowTaps == 4 ? 0.5f : 1.f) / static_cast<float>(std::max(m.shadowSize, 1));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m.shadowTex);

    // The game's world is mirrored by the view's z flip, so front faces wind clockwise on screen.
    glCullFace(GL_BACK);
    m.Upload(m.ordered);
    for (const Batch& b : m.batches) {
      const Item& first = *m.ordered[b.begin];
      m.Use(first.variant, first.lights);
      m.BindTexture(first);
      m.Draw(m.ordered, b.begin, b.end, true);
    }

    // Blended meshes, far to near, one at a time.
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    if (!blended.empty()) m.Upload(blended);
    for (size_t i = 0; i < blended.size(); ++i) {
      const Item& it = *blended[i];
      if (it.blend == Blend::Additive)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      m.Use(it.variant, it.lights);
      m.BindTexture(it);
      m.Draw(blended, i, i + 1, true);
    }

    // Billboards, far to near, batched by texture and blend.
    if (!bbs.empty()) {
      std::stable_sort(bbs.begin(), bbs.end(), [&](const Billboard& a, const Billboard& b) {
        return glm::dot(a.position - camPos, camFwd) > glm::dot(b.position - camPos, camFwd);
      });
      const GLuint bp = m.billboardProgram;
      glUseProgram(bp);
      glUniformMatrix4fv(m.bbViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
      const Vec3 right = cam->node().Right(), upv = cam->node().Up();
      glUniform3fv(m.bbCamRight, 1, glm::value_ptr(right));
      glUniform3fv(m.bbCamUp, 1, glm::value_ptr(upv));
      glUniform1i(m.bbTex, 0);
      glDisable(GL_CULL_FACE);
      glBindVertexArray(m.billboardVao);
      m.billboardInstances.clear();
      for (auto& b : bbs) m.billboardInstances.push_back({Vec4(b.position, b.size), b.color, glm::radians(b.rotation)});
      glBindBuffer(GL_ARRAY_BUFFER, m.billboardBuffer);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.billboardInstances.size() * sizeof(BillboardInstance)),
                   m.billboardInstances.data(), GL_STREAM_DRAW);
      size_t start = 0;
      while (start < bbs.size()) {
        size_t end = start + 1;
        while (end < bbs.size() && bbs[end].texture == bbs[start].texture && bbs[end].additive == bbs[start].additive)
          ++end;
        const GLsizei stride = sizeof(BillboardInstance);
        const auto base = static_cast<GLintptr>(start * sizeof(BillboardInstance));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base));
        glVertexAttribDivisor(1, 1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + 16));
        glVertexAttribDivisor(2, 1);
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + 32));
        glVertexAttribDivisor(3, 1);
        const TextureData* t = bbs[start].texture.empty() ? nullptr : FindTexture(bbs[start].texture);
        if (!t && !bbs[start].texture.empty()) m.WarnOnce("no texture named '" + bbs[start].texture + "' (billboard)");
        glActiveTexture(GL_TEXTURE0);
        if (t) glBindTexture(GL_TEXTURE_2D, m.Texture(bbs[start].texture, t));
        glUniform1i(m.bbHasTex, t ? 1 : 0);
        glBlendFunc(GL_SRC_ALPHA, bbs[start].additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(end - start));
        ++m.stats.drawCalls;
        start = end;
      }
    }
    glDepthMask(GL_TRUE);
  }

  // Overlays (the UI): blending on, depth test off, nothing of ours bound.
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  RunOverlayPasses(scene, w, h);
}

RgbImage Renderer::Capture() const {
  RgbImage img;
  const Impl& m = *impl_;
  if (!m.ok || m.lastW < 1 || m.lastH < 1) return img;
  img.width = m.lastW;
  img.height = m.lastH;
  // RGBA is the read format every GL ES 3 driver must take; the alpha is dropped here.
  const size_t w = static_cast<size_t>(img.width), h = static_cast<size_t>(img.height);
  std::vector<std::uint8_t> raw(w * h * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  img.rgb.resize(w * h * 3);
  for (size_t y = 0; y < h; ++y) {
    const std::uint8_t* src = raw.data() + (h - 1 - y) * w * 4;  // GL rows start at the bottom
    std::uint8_t* dst = img.rgb.data() + y * w * 3;
    for (size_t x = 0; x < w; ++x) {
      dst[x * 3] = src[x * 4];
      dst[x * 3 + 1] = src[x * 4 + 1];
      dst[x * 3 + 2] = src[x * 4 + 2];
    }
  }
  return img;
}

}  // namespace ds
