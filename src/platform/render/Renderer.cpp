#include "platform/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/Billboards.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Overlay.h"
#include "platform/render/RenderPasses.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Window.h"

namespace ds {
namespace {
Renderer* g_current = nullptr;

// A tiny triangle in clip space for the shader warm-up.
MeshData WarmTriangle() {
  MeshData m;
  for (Vec2 p : {Vec2(-1, -1), Vec2(-0.99f, -1), Vec2(-1, -0.99f)}) {
    MeshVertex v;
    v.position = Vec3(p, 0.5f);
    m.vertices.push_back(v);
  }
  m.indices = {0, 1, 2};
  m.doubleSided = true;
  return m;
}
}  // namespace

Vec3 RgbImage::At(int x, int y) const {
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
  return Vec3(rgb[i], rgb[i + 1], rgb[i + 2]) / 255.f;
}

// Where the world is drawn when the quality draws it smaller than the window: a colour and a
// depth buffer, stretched onto the window before the interface is drawn over it.
class SceneTarget {
 public:
  // Binds the target at w × h, made or remade to that size; false if the driver refused it.
  bool Bind(int w, int h) {
    if (w != w_ || h != h_) {
      Release();
      // Only blitted from, never sampled: two renderbuffers, no texture state touched.
      glGenFramebuffers(1, &fbo_);
      glGenRenderbuffers(1, &color_);
      glGenRenderbuffers(1, &depth_);
      glBindRenderbuffer(GL_RENDERBUFFER, color_);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
      glBindRenderbuffer(GL_RENDERBUFFER, depth_);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
      glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        Release();
        return false;
      }
      w_ = w;
      h_ = h;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return true;
  }
  GLuint fbo() const { return fbo_; }
  // Stretches the target over the window's w × h, filtered.
  void Present(int w, int h) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w_, h_, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  void Release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
    w_ = h_ = 0;
  }

 private:
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  int w_ = 0, h_ = 0;
};

struct Renderer::Impl {
  bool ok = false;
  std::string error;
  FrameStats stats;
  int lastW = 0, lastH = 0;

  render::GpuCache cache;
  render::InstanceStream stream;
  render::MeshPrograms programs;
  render::ShadowPass shadows;
  render::MeshPasses meshes;
  render::BillboardPass billboardPass;
  SceneTarget sceneTarget;
  bool targetFailed = false;  // logged once; the world is then drawn in place

  std::vector<render::Item> items;
  std::vector<render::PickedLight> picks;
  std::vector<Billboard> billboards;
  render::FrameUniforms uniforms;

  std::vector<int> toWarm;  // common lit variants not compiled yet, one a frame

  // The software rasteriser turns a shader into machine code at its first draw under each
  // state; one tiny draw per variant in the states frames use does it ahead of them. `first`:
  // the unlit variant's blended states too, and everything finished (at start-up, while its
  // worker threads still paint and synthesise). Drawn before a frame's clear, so never seen.
  void WarmUp(const std::vector<int>& variants, bool first) {
    static const MeshData tri = WarmTriangle();
    render::Item it{};
    it.mesh = &tri;
    it.inst.model = Mat4(1);
    it.inst.color = Vec4(1);
    const std::vector<const render::Item*> list{&it};
    render::FrameUniforms fu;  // identity view: the triangle sits in a corner of the screen
    FrameStats scratch;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows.texture());
    stream.Upload(list);
    programs.BeginFrame();
    for (int v : variants) {
      if (!programs.Use(v, 0, fu, picks)) continue;  // reported by the frame
      cache.BindTexture(it);
      stream.Draw(cache, list, 0, 1, true, scratch);
    }
    if (first) {
      glEnable(GL_BLEND);
      glDepthMask(GL_FALSE);
      for (GLenum dst : {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}) {  // additive shafts, see-through walls
        glBlendFunc(GL_SRC_ALPHA, dst);
        programs.Use(render::kUnlitVariant, 0, fu, picks);
        stream.Draw(cache, list, 0, 1, true, scratch);
      }
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    if (first) glFinish();
  }
  void StartWarmUp() {
    WarmUp({render::kUnlitVariant}, true);
    toWarm = programs.Common();
  }

  // A changed quality rebuilds the variants before the frame that uses it; a set that does not
  // link is an error of the run, and the old quality stays.
  void ApplyQuality(Engine& engine) {
    const RenderQuality q = GetRenderQuality();
    if (q != programs.quality()) {
      std::string err;
      if (!programs.Build(q, err)) {
        engine.ReportError("renderer: shaders for " + std::string(QualityName(q)) + " quality: " + err);
        SetRenderQuality(programs.quality());
      }
      shadows.Resize(ParamsOf(programs.quality()).shadowMapSize);
      cache.SetTrilinear(ParamsOf(programs.quality()).trilinear);
      StartWarmUp();
    }
  }

  // `target`: the framebuffer the world is drawn into, w × h.
  void DrawScene(Scene& scene, Camera& cam, GLuint target, int w, int h) {
    render::View view;
    view.viewProj = cam.ProjectionMatrix(static_cast<float>(w) / static_cast<float>(h)) * cam.ViewMatrix();
    view.camPos = cam.node().Position();
    view.camFwd = cam.node().Forward();
    view.camRight = cam.node().Right();
    view.camUp = cam.node().Up();
    float focusDist = 20;
    if (view.camFwd.y < -0.05f) focusDist = std::clamp(-view.camPos.y / view.camFwd.y, 1.f, 60.f);
    view.focus = view.camPos + view.camFwd * focusDist;
    view.frustum = render::FrustumPlanes(view.viewProj);
    const QualityParams qp = ParamsOf(programs.quality());
    const RenderSettings* settings = scene.FindExt<RenderSettings>();
    const RenderSettings defaults;

    items.clear();
    picks.clear();
    render::GatherScene(scene, cache, items);
    const Light* sun = render::PickLights(scene, view, picks);
    stats.lights = static_cast<int>(picks.size());

    Mat4 shadowMatrix(1);
    stats.shadows = sun && sun->shadows && shadows.Draw(items, *sun, view, cache, stream, stats, shadowMatrix);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, w, h);

    const RenderSettings& rs = settings ? *settings : defaults;
    const float fogFrom = rs.fog ? rs.fogStart : std::numeric_limits<float>::infinity();
    meshes.Prepare(items, view, picks, sun ? (stats.shadows ? 2 : 1) : 0, fogFrom, qp, stats);
    // High's 3 × 3 taps sit a texel apart.
    const float texel = 1.f / static_cast<float>(std::max(shadows.size(), 1));
    uniforms.From(rs, view, sun, shadowMatrix, texel);
    programs.BeginFrame();
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows.texture());
    // The game's world is mirrored by the view's z flip, so front faces wind clockwise on screen.
    glCullFace(GL_BACK);
    meshes.DrawOpaque(programs, uniforms, picks, cache, stream, stats);
    meshes.DrawBlended(programs, uniforms, picks, cache, stream, stats);
    billboardPass.Draw(billboards, view, cache, stats);
  }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  std::string err;
  // Every variant of the quality in force is compiled here, before the first frame needs it.
  if (!m.shadows.Init(err) || !m.billboardPass.Init(err) || !m.programs.Build(GetRenderQuality(), err)) {
    m.error = "shaders: " + err;
    Log::Error("renderer: ", m.error);
    return;
  }
  m.cache.SetTrilinear(ParamsOf(GetRenderQuality()).trilinear);
  m.cache.Init();
  m.stream.Init();
  m.shadows.Resize(ParamsOf(GetRenderQuality()).shadowMapSize);
  m.StartWarmUp();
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
  m.cache.Release();
  m.stream.Release();
  m.programs.Release();
  m.shadows.Release();
  m.billboardPass.Release();
  m.sceneTarget.Release();
}

void Renderer::WarmAll() {
  Impl& m = *impl_;
  if (!m.ok) return;
  m.WarmUp(m.toWarm, false);
  m.toWarm.clear();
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
  const bool firstFrame = m.lastW == 0;  // the start-up's last step: it warms nothing
  m.lastW = w;
  m.lastH = h;
  m.ApplyQuality(scene.engine());
  if (!m.toWarm.empty() && !firstFrame) {
    m.WarmUp({m.toWarm.back()}, false);
    m.toWarm.pop_back();
  }
  m.stats.quality = m.programs.quality();
  Camera* cam = Camera::Main(scene);

  // The world at the quality's scale: in place, or into the smaller target and stretched.
  const float scale = ParamsOf(m.programs.quality()).sceneScale;
  int sw = w, sh = h;
  GLuint target = 0;
  if (cam && scale < 1 && !m.targetFailed) {
    sw = std::max(1, static_cast<int>(static_cast<float>(w) * scale + 0.5f));
    sh = std::max(1, static_cast<int>(static_cast<float>(h) * scale + 0.5f));
    if (m.sceneTarget.Bind(sw, sh)) {
      target = m.sceneTarget.fbo();
    } else {
      m.targetFailed = true;
      scene.engine().ReportError("renderer: no offscreen target for the world at " + std::to_string(sw) + "x" +
                                 std::to_string(sh) + "; drawing it at full size");
      sw = w;
      sh = h;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, sw, sh);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  const Vec4 clear = cam ? cam->clearColor : Vec4(0, 0, 0, 1);
  glClearColor(clear.r, clear.g, clear.b, clear.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  m.billboards.clear();
  TakeBillboards(scene, m.billboards);  // taken even without a camera, so the queue never grows
  // Shadow map, opaque meshes, blended meshes, billboards.
  if (cam) m.DrawScene(scene, *cam, target, sw, sh);
  if (target) {
    m.sceneTarget.Present(w, h);
    glViewport(0, 0, w, h);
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
  // A shader variant that did not link when warmed or first drawn.
  if (std::string err = m.programs.TakeError(); !err.empty()) scene.engine().ReportError(err);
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
