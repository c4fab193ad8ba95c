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
#include "platform/render/RenderSettings.h"
#include "platform/render/Window.h"

namespace ds {
namespace {

Renderer* g_current = nullptr;
constexpr int kMaxLights = 8;
constexpr int kShadowSize = 2048;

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
out vec4 vParams;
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
  vParams = iParams;
  gl_Position = uViewProj * wp;
}
)";

const char* kMeshFs = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vEmission;
in vec4 vParams;
uniform sampler2D uTex;
uniform int uHasTex;
uniform vec3 uCamPos;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uBaked;
uniform float uReflect;
uniform int uHasDir;
uniform vec3 uDirToLight;
uniform vec3 uDirColor;
uniform int uShadowOn;
uniform mat4 uShadowMatrix;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform int uLightCount;
uniform vec4 uLightPos[8];    // xyz, range
uniform vec4 uLightColor[8];  // rgb × intensity, type (1 point, 2 spot)
uniform vec4 uLightDir[8];    // spot direction, cos of the half cone
uniform vec4 uFog;            // start, end, on, exposure
uniform vec3 uFogColor;
out vec4 fragColor;

vec3 toLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 toDisplay(vec3 c) { return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)); }
vec3 tonemap(vec3 c) {
  c *= uFog.w;
  return clamp((c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);
}

float shadowAt(vec3 world, vec3 n, float ndl) {
  if (uShadowOn == 0) return 1.0;
  vec4 sp = uShadowMatrix * vec4(world + n * 0.04, 1.0);
  vec3 p = sp.xyz / sp.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float bias = mix(0.0025, 0.0006, ndl);
  float sum = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      sum += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel, p.z - bias));
  return sum / 9.0;
}

void main() {
  vec4 base = vColor;
  if (uHasTex != 0) base *= texture(uTex, vUV);
  vec3 emission = vEmission.rgb * (vEmission.a > 0.0 ? vEmission.a : 1.0);
  if (vParams.y > 0.5) {  // unlit
    fragColor = vec4(base.rgb + emission, base.a);
    return;
  }
  vec3 albedo = toLinear(base.rgb);
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 v = normalize(uCamPos - vWorld);
  vec3 light = mix(toLinear(uAmbGround), toLinear(uAmbSky), n.y * 0.5 + 0.5) + toLinear(uBaked);
  vec3 specular = vec3(0.0);
  const float shininess = 24.0;
  if (uHasDir != 0) {
    float ndl = max(dot(n, uDirToLight), 0.0);
    float sh = ndl > 0.0 ? shadowAt(vWorld, n, ndl) : 1.0;
    light += uDirColor * ndl * sh;
    vec3 h = normalize(uDirToLight + v);
    specular += uDirColor * pow(max(dot(n, h), 0.0), shininess) * ndl * sh;
  }
  for (int i = 0; i < 8; ++i) {
    if (i >= uLightCount) break;
    vec3 d = uLightPos[i].xyz - vWorld;
    float dist = length(d);
    float range = uLightPos[i].w;
    if (dist >= range) continue;
    vec3 l = d / max(dist, 1e-4);
    float x = dist / range;
    float window = clamp(1.0 - x * x * x * x, 0.0, 1.0);
    float att = window * window / (1.0 + 0.25 * dist * dist);
    if (uLightColor[i].w > 1.5) {  // spot: soft edge over the outer fifth of the cone
      float c = dot(-l, uLightDir[i].xyz);
      float outer = uLightDir[i].w;
      att *= smoothstep(outer, mix(outer, 1.0, 0.2), c);
    }
    float ndl = max(dot(n, l), 0.0);
    light += uLightColor[i].rgb * ndl * att;
    vec3 h = normalize(l + v);
    specular += uLightColor[i].rgb * pow(max(dot(n, h), 0.0), shininess) * ndl * att;
  }
  float fresnel = pow(1.0 - max(dot(n, v), 0.0), 4.0);
  vec3 sheen = toLinear(uAmbSky) * fresnel * 0.12;
  vec3 c = albedo * light + (specular * 0.18 + sheen) * uReflect + toLinear(emission);
  c = tonemap(c);
  if (uFog.z > 0.5) {
    float dc = length(uCamPos - vWorld);
    float f = clamp((dc - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
    c = mix(c, toLinear(uFogColor), f);
  }
  fragColor = vec4(toDisplay(c), base.a);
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

GLuint Compile(GLenum type, const char* src, std::string& err) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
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

GLuint Link(const char* vs, const char* fs, std::string& err) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, err), f = Compile(GL_FRAGMENT_SHADER, fs, err);
  if (!v || !f) return 0;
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

struct Instance {
  Mat4 model;
  Vec4 color;
  Vec4 emission;
  Vec4 params;  // x: world tile size (0 = mesh UVs), y: unlit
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

struct Item {
  const MeshData* mesh;
  const TextureData* texture;
  const std::string* textureName;
  Blend blend;
  bool castsShadow;
  bool mirrored;  // a negative scale turns the winding around
  Instance inst;
  Vec3 centre, extent;  // world bounds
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

}  // namespace

Vec3 RgbImage::At(int x, int y) const {
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
  return Vec3(rgb[i], rgb[i + 1], rgb[i + 2]) / 255.f;
}

struct Renderer::Impl {
  bool ok = false;
  std::string error;
  GLuint meshProgram = 0, shadowProgram = 0, billboardProgram = 0;
  GLuint instanceBuffer = 0, billboardVao = 0, billboardCorners = 0, billboardBuffer = 0;
  GLuint shadowFbo = 0, shadowTex = 0;
  std::unordered_map<const MeshData*, GpuMesh> meshes;
  std::unordered_map<std::string, GpuTexture> textures;
  std::set<std::string> warned;
  std::unordered_map<std::string, GLint> uniforms;  // "program:name"
  FrameStats stats;
  int lastW = 0, lastH = 0;

  std::vector<Item> items;
  std::vector<Instance> instances;
  std::vector<Billboard> billboards;
  std::vector<BillboardInstance> billboardInstances;

  GLint U(GLuint program, const char* name) {
    std::string key = std::to_string(program) + ":" + name;
    auto it = uniforms.find(key);
    if (it != uniforms.end()) return it->second;
    const GLint loc = glGetUniformLocation(program, name);
    uniforms.emplace(std::move(key), loc);
    return loc;
  }

  void WarnOnce(const std::string& what) {
    if (warned.insert(what).second) Log::Warn("renderer: ", what);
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
      it.inst.model = world;
      it.inst.color = mr->color * mr->tint;
      it.inst.emission = mr->emission;
      it.inst.params = Vec4(tex ? tex->options.worldTile : 0.f, mr->unlit ? 1.f : 0.f, 0, 0);
      const Vec3 lc = (mesh->boundsMin + mesh->boundsMax) * 0.5f, le = (mesh->boundsMax - mesh->boundsMin) * 0.5f;
      it.centre = Vec3(world * Vec4(lc, 1));
      const glm::mat3 m3(world);
      it.extent = glm::abs(m3[0]) * le.x + glm::abs(m3[1]) * le.y + glm::abs(m3[2]) * le.z;
      it.mirrored = glm::determinant(m3) < 0;
      items.push_back(it);
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) Gather(*node.Child(i), world);
  }

  // `frontCw`: whether front faces wind clockwise in this pass (the mirrored main view).
  void DrawBatches(GLuint program, const std::vector<const Item*>& list, bool bindTextures, bool frontCw) {
    // Consecutive items with the same mesh and texture share one instanced draw.
    instances.clear();
    instances.reserve(list.size());
    for (const Item* it : list) instances.push_back(it->inst);
    if (instances.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                    instances.data());
    size_t start = 0;
    while (start < list.size()) {
      size_t end = start + 1;
      while (end < list.size() && list[end]->mesh == list[start]->mesh &&
             list[end]->mirrored == list[start]->mirrored &&
             (!bindTextures || list[end]->texture == list[start]->texture))
        ++end;
      const Item& first = *list[start];
      GpuMesh* g = Mesh(first.mesh);
      glBindVertexArray(g->vao);
      glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
      SetInstanceAttribs(static_cast<GLintptr>(start * sizeof(Instance)));
      if (first.mesh->doubleSided)
        glDisable(GL_CULL_FACE);
      else
        glEnable(GL_CULL_FACE);
      glFrontFace(frontCw != first.mirrored ? GL_CW : GL_CCW);
      if (bindTextures) {
        glActiveTexture(GL_TEXTURE0);
        if (first.texture) glBindTexture(GL_TEXTURE_2D, Texture(*first.textureName, first.texture));
        glUniform1i(U(program, "uHasTex"), first.texture ? 1 : 0);
      }
      glDrawElementsInstanced(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(end - start));
      ++stats.drawCalls;
      start = end;
    }
  }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  std::string err;
  m.meshProgram = Link(kMeshVs, kMeshFs, err);
  m.shadowProgram = Link(kShadowVs, kShadowFs, err);
  m.billboardProgram = Link(kBillboardVs, kBillboardFs, err);
  if (!m.meshProgram || !m.shadowProgram || !m.billboardProgram) {
    m.error = "shaders: " + err;
    Log::Error("renderer: ", m.error);
    return;
  }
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

  glGenTextures(1, &m.shadowTex);
  glBindTexture(GL_TEXTURE_2D, m.shadowTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &m.shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, m.shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m.shadowTex, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Warn("renderer: no shadow map framebuffer; drawing without shadows");
    glDeleteFramebuffers(1, &m.shadowFbo);
    m.shadowFbo = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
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
  if (m.instanceBuffer) glDeleteBuffers(1, &m.instanceBuffer);
  if (m.billboardVao) glDeleteVertexArrays(1, &m.billboardVao);
  if (m.billboardCorners) glDeleteBuffers(1, &m.billboardCorners);
  if (m.billboardBuffer) glDeleteBuffers(1, &m.billboardBuffer);
  for (GLuint p : {m.meshProgram, m.shadowProgram, m.billboardProgram})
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

    // Lights.
    const Light* sun = nullptr;
    struct Pick {
      const Light* light;
      Vec3 pos;
      float score;
    };
    std::vector<Pick> picks;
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
      picks.push_back({l, p, std::max({c.r, c.g, c.b}) / (1 + d * d * 0.01f)});
    }
    std::stable_sort(picks.begin(), picks.end(), [](const Pick& a, const Pick& b) { return a.score > b.score; });
    if (picks.size() > kMaxLights) picks.resize(kMaxLights);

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
        glViewport(0, 0, kShadowSize, kShadowSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.f);
        glUseProgram(m.shadowProgram);
        glUniformMatrix4fv(m.U(m.shadowProgram, "uViewProj"), 1, GL_FALSE, glm::value_ptr(lvp));
        m.DrawBatches(m.shadowProgram, casters, false, false);  // the light's view is not mirrored
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        const Mat4 bias = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
        shadowMatrix = bias * lvp;
        shadowOn = true;
      }
    }
    m.stats.shadows = shadowOn;

    // Cull and sort.
    std::vector<const Item*> opaque, blended;
    for (const Item& it : m.items) {
      if (!BoxVisible(frustum, it.centre, it.extent)) {
        ++m.stats.culled;
        continue;
      }
      (it.blend == Blend::Opaque ? opaque : blended).push_back(&it);
    }
    m.stats.instances = static_cast<int>(opaque.size() + blended.size());
    std::stable_sort(opaque.begin(), opaque.end(), [](const Item* a, const Item* b) {
      if (a->mesh != b->mesh) return a->mesh < b->mesh;
      if (a->texture != b->texture) return a->texture < b->texture;
      return a->mirrored < b->mirrored;
    });
    std::stable_sort(blended.begin(), blended.end(), [&](const Item* a, const Item* b) {
      return glm::dot(a->centre - camPos, camFwd) > glm::dot(b->centre - camPos, camFwd);
    });

    // The game's world is mirrored by the view's z flip, so front faces wind clockwise on screen.
    glCullFace(GL_BACK);
    const GLuint p = m.meshProgram;
    glUseProgram(p);
    glUniformMatrix4fv(m.U(p, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(m.U(p, "uCamPos"), 1, glm::value_ptr(camPos));
    const Vec3 sky = rs.ambientSky * rs.ambientIntensity, ground = rs.ambientGround * rs.ambientIntensity;
    glUniform3fv(m.U(p, "uAmbSky"), 1, glm::value_ptr(sky));
    glUniform3fv(m.U(p, "uAmbGround"), 1, glm::value_ptr(ground));
    glUniform3fv(m.U(p, "uBaked"), 1, glm::value_ptr(rs.bakedLight));
    glUniform1f(m.U(p, "uReflect"), rs.reflectionIntensity);
    glUniform1i(m.U(p, "uHasDir"), sun ? 1 : 0);
    if (sun) {
      const Vec3 toLight = -glm::normalize(sun->node().Forward());
      const Vec3 col = sun->color * sun->intensity;
      glUniform3fv(m.U(p, "uDirToLight"), 1, glm::value_ptr(toLight));
      glUniform3fv(m.U(p, "uDirColor"), 1, glm::value_ptr(col));
    }
    glUniform1i(m.U(p, "uShadowOn"), shadowOn ? 1 : 0);
    glUniformMatrix4fv(m.U(p, "uShadowMatrix"), 1, GL_FALSE, glm::value_ptr(shadowMatrix));
    glUniform1f(m.U(p, "uShadowTexel"), 1.f / kShadowSize);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m.shadowTex);
    glUniform1i(m.U(p, "uShadowMap"), 1);
    glUniform1i(m.U(p, "uTex"), 0);
    Vec4 lpos[kMaxLights]{}, lcol[kMaxLights]{}, ldir[kMaxLights]{};
    for (size_t i = 0; i < picks.size(); ++i) {
      const Light& l = *picks[i].light;
      lpos[i] = Vec4(picks[i].pos, l.range);
      lcol[i] = Vec4(l.color * l.intensity, l.type == Light::Type::Spot ? 2.f : 1.f);
      ldir[i] = Vec4(glm::normalize(l.node().Forward()), std::cos(glm::radians(l.spotAngle * 0.5f)));
    }
    m.stats.lights = static_cast<int>(picks.size());
    glUniform1i(m.U(p, "uLightCount"), static_cast<GLint>(picks.size()));
    glUniform4fv(m.U(p, "uLightPos"), kMaxLights, glm::value_ptr(lpos[0]));
    glUniform4fv(m.U(p, "uLightColor"), kMaxLights, glm::value_ptr(lcol[0]));
    glUniform4fv(m.U(p, "uLightDir"), kMaxLights, glm::value_ptr(ldir[0]));
    glUniform4f(m.U(p, "uFog"), rs.fogStart, rs.fogEnd, rs.fog ? 1.f : 0.f, rs.exposure);
    glUniform3fv(m.U(p, "uFogColor"), 1, glm::value_ptr(rs.fogColor));

    m.DrawBatches(p, opaque, true, true);

    // Blended meshes, far to near, one at a time.
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    for (const Item* it : blended) {
      if (it->blend == Blend::Additive)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      m.DrawBatches(p, {it}, true, true);
    }

    // Billboards, far to near, batched by texture and blend.
    if (!bbs.empty()) {
      std::stable_sort(bbs.begin(), bbs.end(), [&](const Billboard& a, const Billboard& b) {
        return glm::dot(a.position - camPos, camFwd) > glm::dot(b.position - camPos, camFwd);
      });
      const GLuint bp = m.billboardProgram;
      glUseProgram(bp);
      glUniformMatrix4fv(m.U(bp, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
      const Vec3 right = cam->node().Right(), upv = cam->node().Up();
      glUniform3fv(m.U(bp, "uCamRight"), 1, glm::value_ptr(right));
      glUniform3fv(m.U(bp, "uCamUp"), 1, glm::value_ptr(upv));
      glUniform1i(m.U(bp, "uTex"), 0);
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
        glUniform1i(m.U(bp, "uHasTex"), t ? 1 : 0);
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
