/*
 * Draws the canvases of a scene over the rendered picture with OpenGL ES. The overlay pass calls
 * DrawCanvases, which prepares the GPU objects, lays out each canvas and walks its nodes depth
 * first. DrawNode turns images, texts and focus frames into coloured quads in drawable pixels, and
 * Batch holds them until the texture or the clip changes. Textures are made on first use and
 * refreshed when the version of their sprite or font page differs. The state in g_gpu belongs to
 * one GL context, and g_focus and g_screenPx are set by DrawCanvases before nodes are drawn.
 */
#include "platform/ui/UiRenderer.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Overlay.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprites.h"

namespace ds::ui {
namespace {

// Takes positions in pixels from the bottom-left and maps them to clip space: on a drawable 1280
// wide, x = 320 becomes -0.5.
constexpr const char* kVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Glyph pages have one channel, read here as opacity over white, so the vertex colour alone tints
// the text. Sprites use all four channels.
constexpr const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uAlphaOnly;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTex, vUv);
  if (uAlphaOnly == 1) t = vec4(1.0, 1.0, 1.0, t.r);
  fragColor = t * vColor;
}
)";

// Eight floats in a row; the attribute offsets in EnsureGpu (0, 2 and 4 floats) must follow any
// change to this order.
struct Vertex {
  float x, y, u, v, r, g, b, a;
};

struct Gpu {
  void* context = nullptr;
  GLuint program = 0, vao = 0, vbo = 0, white = 0;
  GLint uScreen = -1, uTex = -1, uAlphaOnly = -1;
  struct Tex {
    GLuint id = 0;
    std::uint64_t version = 0;
    int rowsFrom = 0;  // an atlas page: the top of the glyph row being filled at the last upload
  };
  // Keyed by sprite name, so a sprite registered again reuses its texture id and only its pixels
  // are sent anew.
  std::map<std::string, Tex> sprites;
  std::vector<Tex> pages;
  // Stops a program that does not link from being rebuilt, and logged, on each draw; a new context
  // or ReleaseGpu clears it.
  bool failed = false;
};
Gpu g_gpu;
int g_passId = 0;

// Returns the shader even when it does not compile: the link in EnsureGpu then fails, and that is
// where drawing is called off.
GLuint Compile(GLenum type, const char* src) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::Error("UI shader: ", log);
  }
  return s;
}

// Builds the program, vertex layout and white texture once per context; later calls return early.
// False means that nothing can be drawn.
bool EnsureGpu() {
  void* ctx = SDL_GL_GetCurrentContext();
  if (g_gpu.context != ctx) {
    // A new context: the old one's objects went with it.
    g_gpu = Gpu{};
    g_gpu.context = ctx;
  }
  if (g_gpu.failed) return false;
  if (g_gpu.program) return true;
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertex), fs = Compile(GL_FRAGMENT_SHADER, kFragment);
  g_gpu.program = glCreateProgram();
  glAttachShader(g_gpu.program, vs);
  glAttachShader(g_gpu.program, fs);
  glLinkProgram(g_gpu.program);
  // GL only marks attached shaders for deletion, so they live as long as the program needs them.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(g_gpu.program, GL_LINK_STATUS, &ok);
  if (!ok) {
    Log::Error("UI shader program does not link: the interface is not drawn");
    g_gpu.failed = true;
    return false;
  }
  g_gpu.uScreen = glGetUniformLocation(g_gpu.program, "uScreen");
  g_gpu.uTex = glGetUniformLocation(g_gpu.program, "uTex");
  g_gpu.uAlphaOnly = glGetUniformLocation(g_gpu.program, "uAlphaOnly");
  glGenVertexArrays(1, &g_gpu.vao);
  glGenBuffers(1, &g_gpu.vbo);
  glBindVertexArray(g_gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g_gpu.vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);
  // A single white pixel lets plain rectangles go through the same shader as sprites: white times
  // the vertex colour is that colour.
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &g_gpu.white);
  glBindTexture(GL_TEXTURE_2D, g_gpu.white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
}

// Does nothing while the version matches. Otherwise it leaves its texture bound, which does not
// disturb the batch because Flush binds its own.
void Upload(Gpu::Tex& tex, std::uint64_t version, int w, int h, GLenum format, const std::uint8_t* pixels) {
  if (tex.id && tex.version == version) return;
  if (!tex.id) glGenTextures(1, &tex.id);
  glBindTexture(GL_TEXTURE_2D, tex.id);
  // Rows are tightly packed. GL's default alignment of 4 would skew one-byte pixels whenever the
  // width is not a multiple of four.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, format == GL_RED ? GL_R8 : GL_RGBA8, w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  tex.version = version;
}

// Collects quads and draws them in runs that share a texture.
class Batch {
 public:
  // Call before adding the quads that need this texture. Quads already waiting are drawn first,
  // which also keeps the painting order.
  void Use(GLuint tex, bool alphaOnly) {
    if (tex != tex_ || alphaOnly != alphaOnly_) {
      Flush();
      tex_ = tex;
      alphaOnly_ = alphaOnly;
    }
  }
  // A turn about a pivot (pixels) for what follows: an element's own rotation.
  void SetTurn(float degrees, Vec2 pivot) {
    const float r = glm::radians(degrees);
    cos_ = std::cos(r);
    sin_ = std::sin(r);
    pivot_ = pivot;
    turned_ = degrees != 0;
  }
  // Counter-clockwise with y up: at 90 degrees a point 10 to the right of the pivot lands 10 above
  // it.
  Vec2 Turn(Vec2 p) const {
    if (!turned_) return p;
    const Vec2 d = p - pivot_;
    return pivot_ + Vec2(d.x * cos_ - d.y * sin_, d.x * sin_ + d.y * cos_);
  }
  // Corners are turned as they are added, so a later SetTurn does not touch waiting quads and
  // needs no flush.
  void Quad(const Vec2 q[4], Vec2 uvMin, Vec2 uvMax, const Vec4& c) {
    // q: bottom-left, bottom-right, top-right, top-left; texture rows run top-down.
    const Vec2 p[4] = {Turn(q[0]), Turn(q[1]), Turn(q[2]), Turn(q[3])};
    const Vertex bl{p[0].x, p[0].y, uvMin.x, uvMax.y, c.r, c.g, c.b, c.a};
    const Vertex br{p[1].x, p[1].y, uvMax.x, uvMax.y, c.r, c.g, c.b, c.a};
    const Vertex tr{p[2].x, p[2].y, uvMax.x, uvMin.y, c.r, c.g, c.b, c.a};
    const Vertex tl{p[3].x, p[3].y, uvMin.x, uvMin.y, c.r, c.g, c.b, c.a};
    // Two triangles that share the diagonal from bottom-left to top-right.
    verts_.insert(verts_.end(), {bl, br, tr, bl, tr, tl});
  }
  void Rect(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, const Vec4& c) {
    const Vec2 p[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
    Quad(p, uvMin, uvMax, c);
  }
  // Relies on DrawCanvases having bound the program, vertex array and buffer; only the texture and
  // its mode are set here.
  void Flush() {
    if (verts_.empty()) return;
    glBindTexture(GL_TEXTURE_2D, tex_);
    glUniform1i(g_gpu.uAlphaOnly, alphaOnly_ ? 1 : 0);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts_.size() * sizeof(Vertex)), verts_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts_.size()));
    verts_.clear();
  }

 private:
  std::vector<Vertex> verts_;
  float cos_ = 1, sin_ = 0;
  Vec2 pivot_{0};
  bool turned_ = false;
  GLuint tex_ = 0;
  bool alphaOnly_ = false;
};

// No sprite gives the white pixel, so such an image is a rectangle of its plain colour.
GLuint SpriteTexture(const Sprite* s) {
  if (!s) return g_gpu.white;
  Gpu::Tex& t = g_gpu.sprites[s->name];
  Upload(t, s->version, s->width, s->height, GL_RGBA, s->rgba.data());
  return t.id;
}

GLuint PageTexture(int page) {
  auto& pages = FontLibrary::Get().Pages();
  if (page < 0 || page >= static_cast<int>(pages.size())) return g_gpu.white;
  // Page textures are matched to the font pages by index; new entries start with id 0 and get a
  // full upload first.
  if (g_gpu.pages.size() < pages.size()) g_gpu.pages.resize(pages.size());
  Gpu::Tex& t = g_gpu.pages[static_cast<size_t>(page)];
  const AtlasPage& p = pages[static_cast<size_t>(page)];
  if (t.id && t.version != p.version) {
    // Glyphs are only added, left to right in rows going down: what changed since the last upload
    // lies between the row being filled then and the one being filled now. A whole page each time
    // a text brings new glyphs was a megabyte per text in a menu's first frame.
    const int top = std::clamp(t.rowsFrom, 0, AtlasPage::kSize);
    // If the last upload left off in the row at 20 and the pen is now in a row at 40 that is 12
    // high, bottom is 53 and 33 rows are sent.
    const int bottom = std::clamp(p.penY + p.rowHeight + 1, top, AtlasPage::kSize);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (bottom > top)
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, AtlasPage::kSize, bottom - top, GL_RED, GL_UNSIGNED_BYTE,
                      p.pixels.data() + static_cast<size_t>(top) * AtlasPage::kSize);
    t.version = p.version;
  } else {
    Upload(t, p.version, AtlasPage::kSize, AtlasPage::kSize, GL_RED, p.pixels.data());
  }
  // The start of the row, not its end: more glyphs may still join this row, and they must be
  // covered by the next upload.
  t.rowsFrom = p.penY;
  return t.id;
}

void DrawImage(Batch& batch, const Image& img, const UiRect& r, float pxPerUnit, float alpha) {
  Vec4 c = img.color;
  c.a *= alpha;
  if (c.a <= 0.001f) return;
  const Sprite* s = img.sprite.empty() ? nullptr : FindSprite(img.sprite);
  batch.Use(SpriteTexture(s), false);
  UiRect rect = r;
  if (s && img.preserveAspect && s->height > 0) {
    const float aspect = static_cast<float>(s->width) / static_cast<float>(s->height);
    Vec2 size = rect.Size();
    // Fits the sprite inside the rectangle and centres it. A 200×100 sprite in 300×100 has aspect
    // 2 against 3, so the width shrinks to 200. The floor on the height avoids dividing by zero.
    if (size.x / std::max(size.y, 1e-3f) > aspect) size.x = size.y * aspect;
    else size.y = size.x / aspect;
    const Vec2 c0 = rect.Center();
    rect = {c0 - size * 0.5f, c0 + size * 0.5f};
  }
  const float fill = Clamp01(img.fillAmount);
  if (fill <= 0) return;
  if (!s || img.type == Image::Type::Simple || s->border <= 0) {
    // Cuts from the right, and the texture by the same share, so the picture is cropped and not
    // squeezed: 0.25 of 200 pixels shows the first 50 with u up to 0.25.
    Vec2 max = rect.max;
    max.x = rect.min.x + rect.Size().x * fill;
    batch.Rect(rect.min, max, {0, 0}, {fill, 1}, c);
    return;
  }
  // Nine slices: the corners keep their size, the edges and the middle stretch.
  const float bPx = std::min({static_cast<float>(s->border) * pxPerUnit, rect.Size().x * 0.5f, rect.Size().y * 0.5f});
  // Borders as a share of the texture. A border of 16 on a 64-pixel sprite gives 0.25; at one
  // pixel per unit in a rectangle 100 wide from 0, xs is 0, 16, 84, 100 and us is 0, 0.25, 0.75,
  // 1, so only the middle column stretches.
  const float bu = static_cast<float>(s->border) / static_cast<float>(s->width);
  const float bv = static_cast<float>(s->border) / static_cast<float>(s->height);
  const float xs[4] = {rect.min.x, rect.min.x + bPx, rect.max.x - bPx, rect.max.x};
  const float ys[4] = {rect.min.y, rect.min.y + bPx, rect.max.y - bPx, rect.max.y};
  const float us[4] = {0, bu, 1 - bu, 1};
  const float vs[4] = {1, 1 - bv, bv, 0};  // v runs top-down
  for (int yi = 0; yi < 3; ++yi)
    for (int xi = 0; xi < 3; ++xi)
      batch.Rect({xs[xi], ys[yi]}, {xs[xi + 1], ys[yi + 1]}, {us[xi], vs[yi + 1]}, {us[xi + 1], vs[yi]}, c);
}

// Texts are laid out at the canvas's own scale and then carried through the element's scales, so a
// panel that animates its scale does not rasterise its glyphs at a new size every frame.
void DrawText(Batch& batch, const Text& text, const RectLayout& rt, float scale, float alpha) {
  if (text.text.empty()) return;
  const UiRect local{rt.localRect.min * scale, rt.localRect.max * scale};
  const TextLayout lay = LayoutText(text.text, StyleOf(text), local, scale);
  const UiTransform& m = rt.toCanvas;
  if (m.scale.x == 0 || m.scale.y == 0) return;
  // From layout pixels to layout units, through the element's transform, and back to pixels. With
  // scale 2, offset 100 and element scale 0.5, x = 20 becomes 10, then 105, then 210.
  auto place = [&](Vec2 p) { return m.Apply(p / scale) * scale; };
  auto emit = [&](Vec2 offset, Vec4 c) {
    for (const GlyphQuad& q : lay.quads) {
      // Asked per glyph because one text may span several pages; Use flushes only when the page
      // changes.
      batch.Use(PageTexture(q.page), true);
      const Vec2 p[4] = {place(q.corner[0]) + offset, place(q.corner[1]) + offset, place(q.corner[2]) + offset,
                         place(q.corner[3]) + offset};
      batch.Quad(p, q.uvMin, q.uvMax, c);
    }
  };
  // Emitted first so the text covers it. The text's own alpha is multiplied in, so both fade
  // together.
  if (text.shadow) {
    Vec4 sc = text.shadowColor;
    sc.a *= alpha * text.color.a;
    // Two percent of the drawn font size, but at least a pixel: size 40 at scale 1.5 gives 1.2,
    // size 20 gives 0.6 and is raised to 1.
    const float o = std::max(1.f, 0.02f * static_cast<float>(text.fontSize) * scale * std::abs(m.scale.y));
    if (sc.a > 0.001f) emit({o, -o}, sc);
  }
  Vec4 c = text.color;
  c.a *= alpha;
  if (c.a > 0.001f) emit({0, 0}, c);
}

struct Clip {
  bool on = false;
  UiRect px;
};

void ApplyClip(Batch& batch, const Clip& clip) {
  // Waiting quads belong to the old clip and must be drawn before the scissor changes.
  batch.Flush();
  if (!clip.on) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  glEnable(GL_SCISSOR_TEST);
  // Rounded outwards so partly covered edge pixels stay: 10.4 to 20.2 becomes 10 to 21. GL's
  // scissor origin is also bottom-left, so y needs no flip.
  const int x0 = static_cast<int>(std::floor(clip.px.min.x)), y0 = static_cast<int>(std::floor(clip.px.min.y));
  const int x1 = static_cast<int>(std::ceil(clip.px.max.x)), y1 = static_cast<int>(std::ceil(clip.px.max.y));
  // GL rejects a negative width or height; zero clips everything away.
  glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

// The keyboard and gamepad focus: a bright frame around the control.
void DrawFocusFrame(Batch& batch, const UiRect& r, float pxPerUnit) {
  batch.Use(g_gpu.white, false);
  // Drawn wholly outside the control, as far out as it is thick, and never thinner than two
  // pixels.
  const float t = std::max(2.f, 4.f * pxPerUnit), o = t;
  const Vec4 c{1, 1, 1, 1};
  const Vec2 a = r.min - Vec2(o), b = r.max + Vec2(o);
  batch.Rect(a, {b.x, a.y + t}, {0, 0}, {1, 1}, c);
  batch.Rect({a.x, b.y - t}, b, {0, 0}, {1, 1}, c);
  batch.Rect({a.x, a.y + t}, {a.x + t, b.y - t}, {0, 0}, {1, 1}, c);
  batch.Rect({b.x - t, a.y + t}, {b.x, b.y - t}, {0, 0}, {1, 1}, c);
}

const Node* g_focus = nullptr;  // the focused control of the canvas being drawn
Vec2 g_screenPx{0};             // the drawable being drawn into

// Runs `draw` once per band of the screen around `hole` (pixels), each clipped to its band and to
// `clip`: what an image with a cut-out paints.
template <class F>
void AroundHole(Batch& batch, const Clip& clip, const UiRect& hole, F&& draw) {
  const Vec2 s = g_screenPx;
  // Below, above, left and right of the hole. The bands do not overlap, so a translucent image is
  // not blended twice anywhere.
  const UiRect bands[4] = {{{0, 0}, {s.x, hole.min.y}},
                           {{0, hole.max.y}, {s.x, s.y}},
                           {{0, hole.min.y}, {hole.min.x, hole.max.y}},
                           {{hole.max.x, hole.min.y}, {s.x, hole.max.y}}};
  for (const UiRect& b : bands) {
    Clip c;
    c.on = true;
    c.px = clip.on ? UiRect{glm::max(clip.px.min, b.min), glm::min(clip.px.max, b.max)} : b;
    // Skips empty bands, such as the left one when the hole touches the left edge of the screen.
    if (c.px.max.x <= c.px.min.x || c.px.max.y <= c.px.min.y) continue;
    ApplyClip(batch, c);
    draw();
  }
  // Puts back the caller's clip, since what is drawn next expects it.
  ApplyClip(batch, clip);
}

// An image with its backdrop, leaving out its cut-out when it has one.
void DrawPanelImage(Batch& batch, const Image& img, const UiRect& px, float pxPerUnit, float alpha, float scale,
                    const Clip& clip) {
  auto paint = [&] {
    Vec4 dim = img.backdrop;
    dim.a *= alpha;
    if (dim.a > 0.001f) {
      // The backdrop covers the whole drawable, beyond the image's own rectangle, and is painted
      // before the image.
      batch.Use(g_gpu.white, false);
      batch.Rect({0, 0}, g_screenPx, {0, 0}, {1, 1}, dim);
    }
    DrawImage(batch, img, px, pxPerUnit, alpha);
  };
  const Node* hole = img.cutout.Get();
  const RectLayout* hrt = hole ? hole->Get<RectLayout>() : nullptr;
  // Without a hole that has been laid out there is no rectangle to leave out, so everything is
  // painted once.
  if (!hrt || !hrt->laidOut) {
    paint();
    return;
  }
  AroundHole(batch, clip, {hrt->canvasRect.min * scale, hrt->canvasRect.max * scale}, paint);
}

// Paints a node's components in their order, then its focus frame, then its children, so children
// cover their parent and later siblings cover earlier ones. A hidden node ends the walk for its
// whole subtree.
void DrawNode(Batch& batch, const Node& n, float scale, const Clip& clip) {
  if (!n.IsShownSelf()) return;
  Clip inner = clip;
  auto* rt = n.Get<RectLayout>();
  if (rt && rt->laidOut) {
    const UiRect px{rt->canvasRect.min * scale, rt->canvasRect.max * scale};
    // A mirrored element has a negative scale, but border and frame widths must stay positive.
    const float pxPerUnit = scale * std::abs(rt->toCanvas.scale.y);
    // Drawn turned by the node's own z rotation (counter-clockwise), about its pivot; layout and
    // hit tests stay upright.
    const float turn = EulerFromQuat(n.localRotation).z;
    batch.SetTurn(turn, px.min + px.Size() * rt->pivot);
    for (auto& c : n.Components()) {
      if (!c->enabled()) continue;
      if (auto* img = dynamic_cast<const Image*>(c.get())) {
        if (img->backdrop.a > 0 || img->cutout) DrawPanelImage(batch, *img, px, pxPerUnit, rt->canvasAlpha, scale, clip);
        else DrawImage(batch, *img, px, pxPerUnit, rt->canvasAlpha);
      }
      else if (auto* txt = dynamic_cast<const Text*>(c.get())) DrawText(batch, *txt, *rt, scale, rt->canvasAlpha);
    }
    // The turn is not passed on: the focus frame is drawn upright, and children set their own.
    batch.SetTurn(0, Vec2(0));
    if (&n == g_focus) DrawFocusFrame(batch, px, pxPerUnit);
    if (auto* mask = n.Get<RectMask>(); mask && mask->enabled()) {
      // A mask inside another can only narrow the clip, never widen it.
      inner.px = clip.on ? UiRect{glm::max(clip.px.min, px.min), glm::min(clip.px.max, px.max)} : px;
      // Masks that do not meet give a maximum below the minimum; raising it leaves an empty area,
      // so the children are clipped away.
      inner.px.max = glm::max(inner.px.max, inner.px.min);
      inner.on = true;
      ApplyClip(batch, inner);
    }
  }
  for (size_t i = 0; i < n.ChildCount(); ++i) DrawNode(batch, *n.Child(i), scale, inner);
  // Restored only if this node changed it, because ApplyClip flushes and would otherwise break up
  // the batch for no gain.
  if (inner.on != clip.on || inner.px.min != clip.px.min || inner.px.max != clip.px.max) ApplyClip(batch, clip);
}

}  // namespace

void EnsureOverlayPass() {
  // A nonzero id means the pass is already registered, so calling this repeatedly adds it once.
  if (g_passId) return;
  // Order 100: after the renderer's own passes, so the interface is on top.
  g_passId = AddOverlayPass(100, [](Scene& scene, int w, int h) { DrawCanvases(scene, w, h); });
}

void DrawCanvases(Scene& scene, int widthPx, int heightPx) {
  const std::vector<Canvas*> canvases = CanvasesByOrder(scene, false);
  // Left before EnsureGpu, so a scene without canvases creates no GL objects.
  if (canvases.empty() || widthPx <= 0 || heightPx <= 0) return;
  if (!EnsureGpu()) return;
  glViewport(0, 0, widthPx, heightPx);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha adds up separately to keep an opaque target opaque: a 0.5 quad over alpha 1 gives 0.5 +
  // 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(g_gpu.program);
  glUniform2f(g_gpu.uScreen, static_cast<float>(widthPx), static_cast<float>(heightPx));
  glUniform1i(g_gpu.uTex, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(g_gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g_gpu.vbo);
  Batch batch;
  g_screenPx = {static_cast<float>(widthPx), static_cast<float>(heightPx)};
  for (Canvas* c : canvases) {
    // Must come before the walk: DrawNode reads the rectangles that the layout leaves behind.
    c->Layout(Vec2(static_cast<float>(widthPx), static_cast<float>(heightPx)));
    const Node& root = c->node();
    g_focus = c->focused();
    for (size_t i = 0; i < root.ChildCount(); ++i) DrawNode(batch, *root.Child(i), c->scaleFactor(), Clip{});
  }
  // The last run is still waiting here and needs the program and buffers bound, so this precedes
  // the unbinding.
  batch.Flush();
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glUseProgram(0);
}

void ReleaseGpu() {
  // Ids mean something only in the context that made them; in another one, deleting them could hit
  // unrelated objects.
  if (g_gpu.program && SDL_GL_GetCurrentContext() == g_gpu.context) {
    glDeleteProgram(g_gpu.program);
    glDeleteBuffers(1, &g_gpu.vbo);
    glDeleteVertexArrays(1, &g_gpu.vao);
    glDeleteTextures(1, &g_gpu.white);
    for (auto& [name, t] : g_gpu.sprites) glDeleteTextures(1, &t.id);
    // Pages that were never drawn have id 0, which glDeleteTextures ignores.
    for (auto& t : g_gpu.pages) glDeleteTextures(1, &t.id);
  }
  // Reset even when nothing was deleted, so the next draw builds everything afresh.
  g_gpu = Gpu{};
}

}  // namespace ds::ui
