// What the renderer's passes share: shader linking, the bounds tests, the GPU copies of meshes
// and textures, the instance stream and the mesh shader's variants.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"
#include "platform/render/Light.h"
#include "platform/render/RenderPasses.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/ShaderSources.h"

namespace ds::render {
namespace {

// GL joins the parts into one source in the order given, so a part holding the #version line must
// come first. A failure appends the driver's log to err and returns 0, with the shader object
// already deleted.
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

// Points locations 4 to 10 at seven consecutive Vec4s of each Instance, starting at a byte offset
// into the buffer. The pointers are recorded in the bound vertex array and refer to the bound
// GL_ARRAY_BUFFER, so the caller must bind both first.
void SetInstanceAttribs(GLintptr offset) {
  const GLsizei stride = sizeof(Instance);
  for (int i = 0; i < 7; ++i) {
    const GLuint loc = static_cast<GLuint>(4 + i);
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset + static_cast<GLintptr>(i * sizeof(Vec4))));
    // A divisor of 1 steps the attribute once per instance instead of once per vertex.
    glVertexAttribDivisor(loc, 1);
  }
}

}  // namespace

// Negative channels are clamped first because a fractional power of a negative number is
// undefined. A channel of 0.5 becomes about 0.218.
Vec3 ToLinear(const Vec3& c) { return glm::pow(glm::max(c, Vec3(0)), Vec3(2.2f)); }

GLuint Link(const std::vector<const char*>& vs, const std::vector<const char*>& fs, std::string& err) {
  // Both stages are compiled before either is checked, so err collects the logs of both when both
  // fail.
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
  // Deleting an attached shader only marks it; GL frees it once the program goes, so nobody has to
  // keep the two ids.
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

// Takes the planes from the rows of the matrix: a point is inside when -w <= x, y, z <= w, and -w
// <= x is the same as (r3 + r0) · p >= 0. The normals therefore point inwards. glm indexes by
// column first, which is why row() gathers m[column][i].
Frustum FrustumPlanes(const Mat4& m) {
  auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  const Vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  Frustum out{};
  for (int i = 0; i < 6; ++i) {
    // Dividing all four components by the normal's length makes d a true distance, which
    // BoxVisible needs to compare it with the box's extent.
    const float len = glm::length(Vec3(raw[i]));
    out[static_cast<size_t>(i)] = {Vec3(raw[i]) / len, raw[i].w / len};
  }
  return out;
}

// c is the centre and e the half extents. r is the box's reach along the plane's normal, so the
// box is rejected only when wholly behind one plane. With n = (1,0,0), d = 5, c.x = -7 and e.x =
// 1, the distance -2 is below -1 and the box is culled. A box outside near a frustum corner can
// still pass, which costs a draw but loses nothing visible.
bool BoxVisible(const Frustum& planes, const Vec3& c, const Vec3& e) {
  for (const Plane& p : planes) {
    const float r = glm::dot(e, glm::abs(p.n));
    if (glm::dot(p.n, c) + p.d < -r) return false;
  }
  return true;
}

// d is the gap from the sphere's centre to the nearest point of the box, zero on each axis where
// the centre lies within it. Exact contact does not count: a gap of 2 with r = 2 compares 4 < 4
// and gives false.
bool SphereTouchesBox(const Vec3& p, float r, const Vec3& c, const Vec3& e) {
  const Vec3 d = glm::max(glm::abs(p - c) - e, Vec3(0));
  return glm::dot(d, d) < r * r;
}

// ---- GpuCache ----

void GpuCache::Init() {
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  // A 1 × 1 image has a single mip level, so the texture is complete under a mipmapping filter
  // without generating any.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // Sampled like the painted textures (repeat, mipmapped), so it shares their compiled shaders.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MipFilter());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// Needs the GL context still current. The ids are cleared along with the objects, so a second call
// deletes nothing.
void GpuCache::Release() {
  for (auto& [mesh, g] : meshes_) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ebo);
  }
  meshes_.clear();
  for (auto& [name, t] : textures_) glDeleteTextures(1, &t.id);
  textures_.clear();
  if (white_) glDeleteTextures(1, &white_);
  white_ = 0;
}

void GpuCache::WarnOnce(const std::string& what) {
  if (warned_.insert(what).second) Log::Warn("renderer: ", what);
}

// Uploads a mesh on first use and again when its revision differs from the cached one, so whoever
// edits a MeshData must change its revision for the edit to show. The cache is keyed by address.
// An upload leaves the mesh's vertex array and vertex buffer bound; a cache hit binds nothing, so
// callers bind for themselves.
GpuCache::Mesh* GpuCache::MeshFor(const MeshData* m) {
  Mesh& g = meshes_[m];
  if (g.vao && g.revision == m->revision) return &g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->vertices.size() * sizeof(MeshVertex)), m->vertices.data(),
               GL_STATIC_DRAW);
  // The element buffer binding is stored in the vertex array, so the array has to be bound before
  // this line; Draw then binds only the array.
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

// Cached by name and refreshed when the revision differs. An upload binds the texture on whichever
// unit is active, so select the unit before calling; a cache hit binds nothing.
GLuint GpuCache::TextureFor(const std::string& name, const TextureData* t) {
  Texture& g = textures_[name];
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
  // Marks the textures whose filter SetTrilinear may replace. Nearest-sampled ones are left out,
  // so they keep their hard texels at every quality.
  g.mipmapped = o.mipmaps && !o.nearest;
  if (o.mipmaps) {
    glGenerateMipmap(GL_TEXTURE_2D);
    minF = o.nearest ? GL_NEAREST_MIPMAP_NEAREST : MipFilter();
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minF);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magF);
  g.revision = t->revision;
  return g.id;
}

// Only the filter changes, with no new upload; textures loaded later ask MipFilter for themselves.
// Before Init there is no white texture to update, so the call may come first. It disturbs the
// binding of the active unit.
void GpuCache::SetTrilinear(bool on) {
  if (on == trilinear_) return;
  trilinear_ = on;
  for (auto& [name, t] : textures_)
    if (t.mipmapped) {
      glBindTexture(GL_TEXTURE_2D, t.id);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MipFilter());
    }
  if (white_) {
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MipFilter());
  }
}

void GpuCache::BindTexture(const Item& it) {
  // Unit 0 is where Use points uTex; unit 1 holds the shadow map. Selecting it first also keeps an
  // upload inside TextureFor from replacing the shadow map's binding.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, it.texture ? TextureFor(*it.textureName, it.texture) : white_);
}

// ---- InstanceStream ----

void InstanceStream::Init() { glGenBuffers(1, &buffer_); }

void InstanceStream::Release() {
  if (buffer_) glDeleteBuffers(1, &buffer_);
  buffer_ = 0;
}

// Packs the instances together in list order, so position i in the list is instance i in the
// buffer. Draw must be given the same list, before another Upload replaces the contents.
void InstanceStream::Upload(const std::vector<const Item*>& list) {
  scratch_.clear();
  scratch_.reserve(list.size());
  for (const Item* it : list) scratch_.push_back(it->inst);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(Instance)), scratch_.data(),
               GL_STREAM_DRAW);
}

// Draws items [begin, end) in one call with the first item's mesh, culling and winding, so the
// caller must group items that agree on these. The range must not be empty, and the program and
// texture must already be bound.
void InstanceStream::Draw(GpuCache& cache, const std::vector<const Item*>& list, size_t begin, size_t end, bool frontCw,
                          FrameStats& stats) {
  const Item& first = *list[begin];
  GpuCache::Mesh* g = cache.MeshFor(first.mesh);
  glBindVertexArray(g->vao);
  // MeshFor may have left the mesh's own vertex buffer bound here, and the attribute pointers
  // below take whichever buffer is bound.
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  // OpenGL ES 3.0 has no base-instance draw, so the run is started by moving the pointers: begin =
  // 10 reads from byte 10 * sizeof(Instance).
  SetInstanceAttribs(static_cast<GLintptr>(begin * sizeof(Instance)));
  if (first.mesh->doubleSided)
    glDisable(GL_CULL_FACE);
  else
    glEnable(GL_CULL_FACE);
  // Mirroring reverses a triangle's winding, so the two flags cancel: frontCw with a mirrored item
  // gives GL_CCW.
  glFrontFace(frontCw != first.mirrored ? GL_CW : GL_CCW);
  glDrawElementsInstanced(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(end - begin));
  ++stats.drawCalls;
  stats.triangles += g->count / 3 * static_cast<int>(end - begin);
}

// ---- FrameUniforms ----

void FrameUniforms::From(const RenderSettings& rs, const View& view, const Light* sun, const Mat4& shadow,
                         float texel) {
  viewProj = view.viewProj;
  camPos = view.camPos;
  // The intensity is applied before the conversion, so doubling it brightens the linear result by
  // about 4.6 times, not 2.
  ambSky = ToLinear(rs.ambientSky * rs.ambientIntensity);
  ambGround = ToLinear(rs.ambientGround * rs.ambientIntensity);
  baked = ToLinear(rs.bakedLight);
  sheen = ambSky * 0.12f * rs.reflectionIntensity;
  specular = 0.18f * rs.reflectionIntensity;
  // Packed as start, inverse range, on/off and exposure. The defaults 20 and 80 give an inverse of
  // 1/60; the floor of 1e-3 prevents a division by zero or a negative range when fogEnd is not
  // beyond fogStart.
  fog = Vec4(rs.fogStart, 1.f / std::max(rs.fogEnd - rs.fogStart, 1e-3f), rs.fog ? 1.f : 0.f, rs.exposure);
  fogColor = ToLinear(rs.fogColor);
  // Without a sun the direction is still a valid unit vector, and the black colour below cancels
  // its light.
  dirToLight = sun ? -glm::normalize(sun->node().Forward()) : Vec3(0, 1, 0);
  dirColor = sun ? sun->color * sun->intensity : Vec3(0);
  shadowMatrix = shadow;
  shadowTexel = texel;
}

// ---- MeshPrograms ----

void MeshPrograms::Program::Locate() {
  // A uniform that a variant lacks or never uses yields -1, and GL silently ignores writes to -1,
  // so one list serves all variants.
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
  lightPos = u("uLightPos");
  lightColor = u("uLightColor");
  lightDir = u("uLightDir");
}

bool MeshPrograms::LinkVariant(RenderQuality q, int v, Program& p, std::string& err) {
  const QualityParams qp = ParamsOf(q);
  const bool unlit = v == kUnlitVariant;
  const int sunMode = VariantSunMode(v);
  const int slots = VariantLights(v);
  const bool spots = VariantSpots(v);
  // Refuses numbers that decode to more lights than this quality allows, or to spot lights with no
  // light slot.
  if (slots > qp.lightsPerMesh || (spots && slots == 0)) {
    err = "variant " + std::to_string(v) + " is not one of " + QualityName(q) + "'s";
    return false;
  }
  auto define = [](const char* name, int value) {
    return "#define " + std::string(name) + " " + std::to_string(value) + "\n";
  };
  // The #version line must open the source, so this header goes ahead of both shader bodies.
  // Shadow taps are set only for sun mode 2, a sun with a shadow map: at high that gives 9, and in
  // the other modes 0.
  const std::string header = "#version 300 es\nprecision highp float;\n" + define("UNLIT", unlit) +
                             define("SUN", sunMode > 0) + define("SHADOW_TAPS", sunMode == 2 ? qp.shadowTaps : 0) +
                             define("LIGHT_SLOTS", slots) + define("SPOTS", spots) + define("FOG", VariantFog(v)) +
                             define("VERTEX_LIGHT", !unlit && qp.vertexLighting);
  p.id = Link({header.c_str(), shaders::kMeshVert}, {header.c_str(), shaders::kMeshFrag}, err);
  if (!p.id) return false;
  p.slots = slots;
  p.Locate();
  return true;
}

// Links the unlit variant first, as a trial: if it fails, the old programs and quality stay
// usable. Lit variants are linked later by Use, so their errors surface there. Release must come
// before the new program is stored, or it would delete it.
bool MeshPrograms::Build(RenderQuality q, std::string& err) {
  Program unlit;
  if (!LinkVariant(q, kUnlitVariant, unlit, err)) return false;
  Release();
  programs_[kUnlitVariant] = unlit;
  failed_ = {};
  quality_ = q;
  return true;
}

// Picks the variants worth warming ahead: no unshadowed sun, and at most two lights, or exactly
// one if spots are on. The others are still linked when Use first meets them.
std::vector<int> MeshPrograms::Common() const {
  const int lights = ParamsOf(quality_).lightsPerMesh;
  std::vector<int> out;
  for (int v = 1; v < kVariantCount; ++v) {
    const int n = VariantLights(v);
    if (VariantSunMode(v) != 1 && n <= lights && (VariantSpots(v) ? n == 1 : n <= 2)) out.push_back(v);
  }
  return out;
}

void MeshPrograms::Release() {
  for (Program& p : programs_)
    if (p.id) glDeleteProgram(p.id);
  programs_ = {};
}

// Makes a variant current, linking it if needed, and sends only the uniforms that are out of date.
// Bit i of lightSet selects picks[i]. On false the previous program is still current, so the
// caller must skip the draw.
bool MeshPrograms::Use(int variant, std::uint32_t lightSet, const FrameUniforms& fu,
                       const std::vector<PickedLight>& picks) {
  Program& p = programs_[static_cast<size_t>(variant)];
  if (!p.id) {
    if (failed_[static_cast<size_t>(variant)]) return false;
    std::string err;
    if (!LinkVariant(quality_, variant, p, err)) {
      // Remembered so that a broken variant is not recompiled on every draw; Build clears the
      // marks.
      failed_[static_cast<size_t>(variant)] = true;
      error_ = "renderer: mesh shader variant " + std::to_string(variant) + ": " + err;
      return false;
    }
  }
  glUseProgram(p.id);
  // Uniform values belong to the program object, so each program needs the frame's values once, at
  // its first use after BeginFrame. Resetting lightSet makes the lights go out again too, since
  // the same bits may now mean other picks.
  if (p.frame != frame_) {
    p.frame = frame_;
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
  // Only the bits are compared, so picks must not change between BeginFrame calls.
  if (p.slots > 0 && p.lightSet != lightSet) {
    p.lightSet = lightSet;
    // Zero-filled so that unused slots overwrite lights left from an earlier set. With lightSet
    // 0b101 and four slots, picks 0 and 2 go to slots 0 and 1, and slots 2 and 3 are sent as
    // zeros.
    Vec4 pos[kMaxLights]{}, col[kMaxLights]{}, dir[kMaxLights]{};
    int n = 0;
    for (size_t i = 0; i < picks.size() && n < p.slots; ++i)
      if (lightSet & (1u << i)) {
        pos[n] = picks[i].pos4;
        col[n] = picks[i].color4;
        dir[n] = picks[i].dir4;
        ++n;
      }
    glUniform4fv(p.lightPos, p.slots, glm::value_ptr(pos[0]));
    glUniform4fv(p.lightColor, p.slots, glm::value_ptr(col[0]));
    glUniform4fv(p.lightDir, p.slots, glm::value_ptr(dir[0]));
  }
  return true;
}

}  // namespace ds::render
