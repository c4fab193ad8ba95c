/*
 * Paints the warehouse's floor, crate, wall and effect textures in code and builds the light-shaft
 * mesh. A painter fills a Canvas of float colours, usually from hash noise, lays marks and edges
 * over it, then calls Register, which turns the pixels into bytes. PaintWarehouseArt spreads the
 * painters over threads and points g_painted at its result, so Register collects the textures
 * there. RegisterPaintedArt afterwards registers them and adds the mesh. The pointer is shared by
 * the whole program, so two paint runs must not overlap.
 */
#include "content/art/WarehouseArt.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/core/Math.h"
#include "platform/render/RenderAssets.h"

namespace ds {
namespace {

// Art has its own hash noise: drawing from the game's random source would shift every later
// draw of the game (and the map layouts) depending on what art was made.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  // Each input has its own large odd factor, so swapping x and y gives a different pattern.
  // Unsigned overflow wraps by definition, and the shifts then mix high bits into the low ones
  // that Hash01 keeps.
  std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}
float Hash01(int x, int y, std::uint32_t seed) {
  // A float holds 24 bits exactly, so the result runs from 0 to 1 with both ends possible.
  // Negative coordinates become large unsigned values and still work.
  return static_cast<float>(Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed) & 0xffffff) /
         16777215.f;
}
float Smooth(float t) { return t * t * (3 - 2 * t); }

// Value noise that tiles every `period` cells, so textures repeat without seams.
float Noise(float x, float y, int period, std::uint32_t seed) {
  // Uses floor because a plain cast would round negatives towards zero. For x = -0.5 the cell is
  // -1 and the fraction 0.5; with period 8 the wrap below turns that cell into 7 and its neighbour
  // into 0.
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = Smooth(x - static_cast<float>(x0)), fy = Smooth(y - static_cast<float>(y0));
  // The cell and its neighbour wrapped once each: the painting's hottest loop.
  auto wrap = [period](int i) {
    const int m = i % period;
    return m < 0 ? m + period : m;
  };
  const int i0 = wrap(x0), j0 = wrap(y0);
  const int i1 = i0 + 1 == period ? 0 : i0 + 1, j1 = j0 + 1 == period ? 0 : j0 + 1;
  const float a = Hash01(i0, j0, seed), b = Hash01(i1, j0, seed), c = Hash01(i0, j1, seed), d = Hash01(i1, j1, seed);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Fractal noise over a texture of `size` pixels, `cells` cells across at the coarsest octave.
float Fbm(float px, float py, int size, int cells, std::uint32_t seed, int octaves = 4) {
  // Each octave doubles the cells, halves the weight and wraps at its own cell count, so the sum
  // repeats after size pixels. Dividing by the weights, 0.9375 for four octaves, keeps it within 0
  // to 1. Callers stretch the grain by scaling px or py: whole factors keep the repeat, fractions
  // such as 0.25 give it up on that axis.
  float sum = 0, amp = 0.5f, norm = 0;
  int c = cells;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * Noise(px / static_cast<float>(size) * static_cast<float>(c), py / static_cast<float>(size) * static_cast<float>(c), c,
                       seed + static_cast<std::uint32_t>(o) * 101u);
    norm += amp;
    amp *= 0.5f;
    c *= 2;
  }
  return sum / norm;
}

// Textures are painted on worker threads and registered afterwards on one thread, in name
// order, so the result does not depend on which worker finished first.
using Painted = PaintedArt::Texture;
// The lock guards the list while workers append to it. The pointer itself is read without the
// lock, which works because it is set before the threads start and cleared after they are joined.
// While it is null, Register passes textures straight to RegisterTexture.
std::mutex g_paintedMutex;
std::vector<Painted>* g_painted = nullptr;

struct Canvas {
  int w, h;
  std::vector<Vec4> px;
  Canvas(int w_, int h_, Vec4 fill = Vec4(1)) : w(w_), h(h_), px(static_cast<size_t>(w_ * h_), fill) {}
  // Wraps both ways, so a shape drawn over one edge goes on at the opposite one. The second
  // remainder is for negatives: at width 256, x = -3 becomes 253.
  Vec4& at(int x, int y) { return px[static_cast<size_t>(((y % h + h) % h) * w + ((x % w + w) % w))]; }
  template <class F> void Each(F&& f) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) f(x, y, px[static_cast<size_t>(y * w + x)]);
  }
  // Multiplies the colour inside a rectangle (x0, y0 inclusive; x1, y1 exclusive).
  void Shade(int x0, int y0, int x1, int y1, float k) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) at(x, y) = Vec4(Vec3(at(x, y)) * k, at(x, y).a);
  }
  // Replaces the colour and keeps alpha. Grain and shading beneath are lost, so painters add
  // theirs after it.
  void Fill(int x0, int y0, int x1, int y1, Vec3 c) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) at(x, y) = Vec4(c, at(x, y).a);
  }
  // A raised frame: light on the top and left inner edges, dark at the bottom and right.
  void Bevel(int x0, int y0, int x1, int y1, int width, float light, float dark) {
    // One ring per pass, moving inwards by a pixel. The side strips skip the rows taken by the top
    // and bottom strips, so a ring's corners are not shaded twice.
    for (int i = 0; i < width; ++i) {
      Shade(x0 + i, y1 - 1 - i, x1 - i, y1 - i, light);  // top (rows count up from the bottom)
      Shade(x0 + i, y0 + i + 1, x0 + i + 1, y1 - i - 1, light);
      Shade(x0 + i, y0 + i, x1 - i, y0 + i + 1, dark);
      Shade(x1 - 1 - i, y0 + i + 1, x1 - i, y1 - i - 1, dark);
    }
  }
  void Register(const std::string& name, TextureOptions o = {}) {
    std::vector<std::uint8_t> rgba(px.size() * 4);
    for (size_t i = 0; i < px.size(); ++i) {
      // Shading can push colours above 1, and casting a float beyond a byte's range is undefined,
      // hence the clamp. Adding 0.5 below rounds to nearest: 0.5 becomes 128.
      const Vec4 c = glm::clamp(px[i], Vec4(0), Vec4(1));
      for (int k = 0; k < 4; ++k) rgba[i * 4 + static_cast<size_t>(k)] = static_cast<std::uint8_t>(c[k] * 255.f + 0.5f);
    }
    if (g_painted) {
      std::lock_guard<std::mutex> lock(g_paintedMutex);
      g_painted->push_back({name, w, h, std::move(rgba), o});
    } else {
      RegisterTexture(name, w, h, std::move(rgba), o);
    }
  }
};

constexpr int kTex = 256;

// Grout around a floor tile: a dark gap, then a slightly raised lip.
void TileEdges(Canvas& c, int gap, float gapShade) {
  // The width stands for both sides, so the canvas must be square. The side strips stop short of
  // the top and bottom ones, which keeps the corners from darkening twice.
  const int s = c.w;
  c.Shade(0, 0, s, gap, gapShade);
  c.Shade(0, s - gap, s, s, gapShade);
  c.Shade(0, gap, gap, s - gap, gapShade);
  c.Shade(s - gap, gap, s, s - gap, gapShade);
  c.Bevel(gap, gap, s - gap, s - gap, 3, 1.12f, 0.82f);
}

void Crack(Canvas& c, std::uint32_t seed, float shade) {
  // A random walk fixed by the seed: 60 to 140 steps of 1.5 pixels, each turning by at most 0.45
  // radians either way. Shade wraps, so a crack leaving one edge returns at the opposite one.
  float x = Hash01(1, 2, seed) * static_cast<float>(c.w), y = Hash01(3, 4, seed) * static_cast<float>(c.h);
  float dir = Hash01(5, 6, seed) * 6.283f;
  const int steps = 60 + static_cast<int>(Hash01(7, 8, seed) * 80);
  for (int i = 0; i < steps; ++i) {
    dir += (Hash01(i, 9, seed) - 0.5f) * 0.9f;
    x += std::cos(dir) * 1.5f;
    y += std::sin(dir) * 1.5f;
    c.Shade(static_cast<int>(x), static_cast<int>(y), static_cast<int>(x) + 1, static_cast<int>(y) + 1, shade);
  }
}

void Stain(Canvas& c, float cx, float cy, float radius, Vec3 tint, float strength, std::uint32_t seed) {
  c.Each([&](int x, int y, Vec4& p) {
    const float d = glm::length(Vec2(static_cast<float>(x) - cx, static_cast<float>(y) - cy)) / radius;
    const float n = Fbm(static_cast<float>(x), static_cast<float>(y), c.w, 8, seed);
    // Noise makes the outline ragged. At the radius, noise of 0.5 leaves no tint, while 0.9 still
    // gives 0.48 of the strength. Strength is applied after the clamp, so it is the upper limit.
    // The distance doesn't wrap, so a stain is cut off at the canvas edge.
    const float k = Clamp01((1.f - d) * 1.6f + (n - 0.5f) * 1.2f) * strength;
    p = Vec4(glm::mix(Vec3(p), Vec3(p) * tint, k), p.a);
  });
}

// ---- floors ----

void Concrete(Canvas& c, Vec3 base, float grain, std::uint32_t seed) {
  // Overwrites the whole canvas, so it must come before any marks. Broad noise moves the
  // brightness by up to half of grain either way, 14% for 0.28, and the fine grit by up to 3%.
  c.Each([&](int x, int y, Vec4& p) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float n = Fbm(fx, fy, c.w, 4, seed) - 0.5f;
    const float fine = Hash01(x, y, seed + 7) - 0.5f;
    p = Vec4(base * (1.f + n * grain + fine * 0.06f), 1);
  });
}

// Indexes 0 to 15 split into stages of 3, 5, 4 and 4 tiles. The base goes first, then the marks,
// and the grout last so that it also darkens marks reaching the edge. The seed comes from the
// index alone, so a tile looks the same on each run.
void FloorTile(int index) {
  Canvas c(kTex, kTex);
  const auto seed = static_cast<std::uint32_t>(1000 + index * 17);
  if (index < 3) {  // stage 1: clean light concrete
    const Vec3 bases[3] = {{0.55f, 0.54f, 0.51f}, {0.52f, 0.52f, 0.50f}, {0.56f, 0.54f, 0.50f}};
    Concrete(c, bases[index], 0.28f, seed);
    if (index == 1) Crack(c, seed, 0.7f);
    if (index == 2) Stain(c, 90, 160, 70, {0.85f, 0.83f, 0.78f}, 0.5f, seed);
    TileEdges(c, 5, 0.45f);
  } else if (index < 8) {  // stage 2: worn concrete, painted lane markings on some
    Concrete(c, {0.55f, 0.53f, 0.49f}, 0.4f, seed);
    if (index == 4 || index == 6) {  // a yellow lane stripe, worn through in places
      const int x0 = index == 4 ? 24 : 108;
      c.Each([&](int x, int y, Vec4& p) {
        if (x < x0 || x >= x0 + 40) return;
        const float wear = Fbm(static_cast<float>(x), static_cast<float>(y), c.w, 16, seed + 3);
        if (wear > 0.38f) p = Vec4(glm::mix(Vec3(p), Vec3(0.85f, 0.68f, 0.18f), 0.8f), 1);
      });
    }
    if (index == 5) Stain(c, 140, 100, 90, {0.7f, 0.66f, 0.6f}, 0.7f, seed);
    if (index == 7) {
      Crack(c, seed, 0.6f);
      Crack(c, seed + 1, 0.6f);
    }
    TileEdges(c, 5, 0.42f);
  } else if (index < 12) {  // stage 3: boards running along v (the tiles are never turned)
    const Vec3 woods[4] = {{0.56f, 0.42f, 0.28f}, {0.50f, 0.38f, 0.26f}, {0.60f, 0.46f, 0.30f}, {0.46f, 0.36f, 0.27f}};
    const int boards = 5;
    // Whole division gives 51 pixels a board and leaves column 255 over. That counts as board 5,
    // one pixel wide, and lies inside the dark gap drawn by TileEdges.
    const int bw = kTex / boards;
    c.Each([&](int x, int y, Vec4& p) {
      const int b = x / bw;
      // Noise squeezed across the board and stretched along it becomes long grain. The board
      // number in the seed stops the grain from running on into the next board.
      const float grain = Fbm(static_cast<float>(x) * 4.f, static_cast<float>(y) * 0.25f, c.w, 8, seed + static_cast<std::uint32_t>(b));
      const float k = 0.82f + 0.3f * Hash01(b, index, seed);
      p = Vec4(woods[index - 8] * k * (0.8f + 0.4f * grain), 1);
      if (x % bw < 2) p = Vec4(Vec3(p) * 0.45f, 1);
      // Staggers the ends of neighbouring boards: on tile 8, board 1 gets (97 + 248) % 256 = 89, a
      // dark line on rows 88 to 90.
      const int joint = (b * 97 + index * 31) % kTex;  // board ends
      if (std::abs(y - joint) < 2) p = Vec4(Vec3(p) * 0.55f, 1);
    });
    TileEdges(c, 3, 0.5f);
  } else {  // stage 4: dark grimy tiles with green-brown grime
    Concrete(c, {0.34f, 0.34f, 0.33f}, 0.5f, seed);
    Stain(c, 60.f + static_cast<float>(index - 12) * 40.f, 180.f - static_cast<float>(index - 12) * 30.f, 100,
          {0.72f, 0.78f, 0.6f}, 0.8f, seed);
    if (index == 13) Stain(c, 170, 70, 40, {0.55f, 0.2f, 0.18f}, 0.9f, seed + 5);  // an old dark spill
    if (index % 2 == 0) Crack(c, seed, 0.55f);
    TileEdges(c, 5, 0.38f);
  }
  c.Register(FloorTileTexture(index));
}

void NamedFloors() {
  {
    Canvas c(kTex, kTex);
    Concrete(c, {0.54f, 0.53f, 0.5f}, 0.3f, 77);
    TileEdges(c, 5, 0.45f);
    c.Register("tile_floor");
  }
  {
    // Steel tread plate: raised diagonal lozenges on a dark plate.
    Canvas c(kTex, kTex);
    Concrete(c, {0.30f, 0.31f, 0.33f}, 0.35f, 78);
    // Eight cells fit the width, an even number, so the alternating pattern carries on across the
    // seam.
    const int cell = 32;
    c.Each([&](int x, int y, Vec4& p) {
      for (int k = 0; k < 2; ++k) {
        const float cx = static_cast<float>((x / cell) * cell + cell / 2), cy = static_cast<float>((y / cell) * cell + cell / 2);
        Vec2 d(static_cast<float>(x) - cx, static_cast<float>(y) - cy);
        const float s = k == 0 ? 1.f : -1.f;
        const Vec2 a = glm::normalize(Vec2(1, s));
        const float along = glm::dot(d, a), across = glm::dot(d, Vec2(-a.y, a.x));
        const bool odd = ((x / cell) + (y / cell)) % 2 == 1;
        // The two directions alternate like a chessboard, so just one of the two passes can paint
        // in a given cell. A lozenge is 22 long and 5 wide, with one half brighter to look raised.
        if ((odd ? k == 1 : k == 0) && std::abs(along) < 11 && std::abs(across) < 2.5f)
          p = Vec4(Vec3(p) * (across > 0 ? 1.45f : 1.2f), 1);
      }
    });
    TileEdges(c, 4, 0.5f);
    c.Register("tile_floor_dark");
  }
  {
    // Asphalt around the building, tiled by world position.
    Canvas c(kTex, kTex);
    Concrete(c, {0.24f, 0.24f, 0.25f}, 0.5f, 79);
    c.Each([&](int x, int y, Vec4& p) {
      if (Hash01(x, y, 80) > 0.985f) p = Vec4(Vec3(p) * 1.5f, 1);  // grit
    });
    c.Register("ground_outside", {true, true, false, 4.f});
  }
}

// ---- boxes (light, so the map's shade shows through) ----

void WoodCrate() {
  Canvas c(kTex, kTex);
  // 256 / 6 gives 42, so rows 252 to 255 form a leftover seventh strip, which the top frame board
  // covers.
  const int planks = 6, pw = kTex / planks;
  c.Each([&](int x, int y, Vec4& p) {
    const int plank = y / pw;
    const float grain = Fbm(static_cast<float>(x) * 0.25f, static_cast<float>(y) * 4.f, c.w, 8, 300u + static_cast<std::uint32_t>(plank));
    const float k = 0.85f + 0.15f * Hash01(plank, 1, 301);
    p = Vec4(Vec3(0.86f, 0.68f, 0.46f) * k * (0.82f + 0.3f * grain), 1);
    if (y % pw < 2) p = Vec4(Vec3(p) * 0.5f, 1);
  });
  // The frame and one diagonal brace, lighter boards on top.
  const int f = 26;
  // The fill has to come first because it wipes what is beneath; grain and bevel then work on the
  // new colour.
  auto board = [&](int x0, int y0, int x1, int y1) {
    c.Fill(x0, y0, x1, y1, {0.9f, 0.74f, 0.5f});
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        c.at(x, y) *= Vec4(Vec3(0.85f + 0.25f * Fbm(static_cast<float>(x), static_cast<float>(y) * 3.f, c.w, 8, 310)), 1);
    c.Bevel(x0, y0, x1, y1, 3, 1.15f, 0.6f);
  };
  for (int y = f; y < kTex - f; ++y)
    for (int x = f; x < kTex - f; ++x) {
      // Distance square to the diagonal x = y. Below 14 makes a brace 28 pixels wide, and beyond
      // 11 its edges are darkened: x = 120, y = 104 gives about 11.3, an edge pixel.
      const float d = std::abs(static_cast<float>(x - y)) / 1.41f;
      if (d < 14) {
        c.at(x, y) = Vec4(Vec3(0.9f, 0.74f, 0.5f) * (0.9f + 0.2f * Fbm(static_cast<float>(x + y), static_cast<float>(x - y), c.w, 8, 320)), 1);
        if (d > 11) c.at(x, y) *= Vec4(Vec3(0.65f), 1);
      }
    }
  board(0, 0, kTex, f);
  board(0, kTex - f, kTex, kTex);
  board(0, f, f, kTex - f);
  board(kTex - f, f, kTex, kTex - f);
  for (int cx : {13, kTex - 13})  // nail heads
    for (int cy : {13, kTex - 13})
      c.Shade(cx - 2, cy - 2, cx + 2, cy + 2, 0.45f);
  c.Register("box_0");
}

void Cardboard() {
  Canvas c(kTex, kTex);
  Concrete(c, {0.80f, 0.64f, 0.44f}, 0.12f, 400);
  c.Each([&](int x, int y, Vec4& p) {  // corrugation shows faintly
    (void)y;
    p *= Vec4(Vec3(1.f + 0.025f * std::sin(static_cast<float>(x) * 0.8f)), 1);
  });
  // Packing tape across the middle, with a glossy edge.
  c.Fill(0, 112, kTex, 144, {0.86f, 0.76f, 0.56f});
  c.Shade(0, 112, kTex, 114, 0.8f);
  c.Shade(0, 142, kTex, 144, 1.1f);
  // A printed "this way up" mark: two arrows and a bar.
  const Vec3 ink{0.25f, 0.2f, 0.16f};
  for (int a = 0; a < 2; ++a) {
    const int ax = 170 + a * 30;
    c.Fill(ax - 3, 40, ax + 3, 82, ink);
    // Each row is a pixel shorter at both ends, from 24 wide at row 82 to 2 at row 93. Rows count
    // upwards, so the arrow points up.
    for (int i = 0; i < 12; ++i) c.Fill(ax - 12 + i, 82 + i, ax + 12 - i, 83 + i, ink);
  }
  c.Fill(160, 32, 222, 36, ink);
  // Flaps and creases.
  c.Bevel(0, 0, kTex, kTex, 4, 1.08f, 0.7f);
  c.Shade(0, 200, kTex, 202, 0.78f);
  c.Register("box_1");
}

void MetalCrate() {
  Canvas c(kTex, kTex);
  const Vec3 paint{0.78f, 0.80f, 0.82f};
  c.Each([&](int x, int y, Vec4& p) {
    const float rib = std::sin(static_cast<float>(x) / static_cast<float>(kTex) * 6.283f * 8.f);
    const float n = Fbm(static_cast<float>(x), static_cast<float>(y), c.w, 8, 500) - 0.5f;
    p = Vec4(paint * (0.88f + 0.12f * rib + 0.15f * n), 1);
    // Rust streaks running down from the top.
    const float streak = Fbm(static_cast<float>(x) * 3.f, static_cast<float>(y) * 0.15f, c.w, 16, 510);
    // The mix starts from 0 at the threshold, so rust fades in without a hard rim; a streak of 0.8
    // gives about 26%.
    if (streak > 0.68f) p = Vec4(glm::mix(Vec3(p), Vec3(0.5f, 0.3f, 0.18f), (streak - 0.68f) * 2.2f), 1);
  });
  c.Fill(0, 0, kTex, 18, paint * 0.75f);
  c.Fill(0, kTex - 18, kTex, kTex, paint * 0.75f);
  c.Bevel(0, 0, kTex, 18, 2, 1.2f, 0.6f);
  c.Bevel(0, kTex - 18, kTex, kTex, 2, 1.2f, 0.6f);
  for (int x = 12; x < kTex; x += 32) {  // rivets
    for (int y : {9, kTex - 9}) {
      c.Shade(x - 2, y - 2, x + 3, y + 3, 1.3f);
      c.Shade(x, y - 2, x + 3, y, 0.6f);
    }
  }
  c.Bevel(0, 0, kTex, kTex, 3, 1.2f, 0.5f);
  c.Register("box_2");
}

// The stripes slant because x + y is cut into steps of 20: row 96 is yellow up to column 3, then
// dark from 4 to 23. The frame's bevel goes on last, over everything.
void HazardCrate() {
  Canvas c(kTex, kTex);
  Concrete(c, {0.72f, 0.74f, 0.66f}, 0.18f, 600);
  // A band of warning stripes, a stencilled block and a thick frame.
  for (int y = 96; y < 160; ++y)
    for (int x = 0; x < kTex; ++x)
      if (((x + y) / 20) % 2 == 0) c.at(x, y) = Vec4(0.92f, 0.72f, 0.12f, 1);
      else c.at(x, y) = Vec4(0.16f, 0.15f, 0.14f, 1);
  c.Shade(0, 96, kTex, 99, 0.7f);
  c.Shade(0, 157, kTex, 160, 1.2f);
  const Vec3 ink{0.22f, 0.23f, 0.2f};
  c.Fill(40, 190, 120, 200, ink);
  c.Fill(40, 208, 96, 214, ink);
  c.Fill(150, 182, 216, 222, ink);
  c.Fill(158, 190, 208, 214, {0.72f, 0.74f, 0.66f});
  c.Bevel(0, 0, kTex, kTex, 14, 1.15f, 0.62f);
  c.Register("box_3");
}

// ---- walls (tiled by world position) ----

void Walls() {
  {  // corrugated sheet with seams and rust at the foot
    Canvas c(kTex, kTex);
    c.Each([&](int x, int y, Vec4& p) {
      const float rib = std::sin(static_cast<float>(x) / static_cast<float>(kTex) * 6.283f * 10.f);
      const float n = Fbm(static_cast<float>(x), static_cast<float>(y), c.w, 8, 700) - 0.5f;
      Vec3 col = Vec3(0.55f, 0.6f, 0.64f) * (0.85f + 0.18f * rib + 0.2f * n);
      // Row 0 is the foot. The strength falls from 0.9 there to nothing at row 77, and noise
      // breaks it into patches.
      const float rust = Clamp01((0.3f - static_cast<float>(y) / kTex) * 3.f) *
                         Fbm(static_cast<float>(x), static_cast<float>(y), c.w, 16, 710);
      col = glm::mix(col, Vec3(0.45f, 0.27f, 0.15f), rust * 1.4f);
      p = Vec4(col, 1);
    });
    c.Shade(0, 0, 3, kTex, 0.5f);
    c.Register("wall_0", {true, true, false, 3.f});
  }
  {  // concrete blocks in running bond
    Canvas c(kTex, kTex);
    Concrete(c, {0.66f, 0.66f, 0.63f}, 0.3f, 720);
    const int rows = 4, bh = kTex / rows, bw = kTex / 2;
    for (int r = 0; r < rows; ++r) {
      // Odd rows shift by 64, half a block. The block starting at column 192 runs on to 320, and
      // Canvas::at carries it round to column 63, so the bond continues across the seam.
      const int off = (r % 2) * bw / 2;
      c.Shade(0, r * bh, kTex, r * bh + 4, 0.55f);
      for (int k = 0; k < 3; ++k) {
        const int x = (off + k * bw) % kTex;
        c.Shade(x, r * bh, x + 4, (r + 1) * bh, 0.55f);
        c.Shade(x + 4, r * bh + 4, x + bw, (r + 1) * bh, 0.92f + 0.16f * Hash01(r, k, 721));
      }
    }
    c.Register("wall_1", {true, true, false, 2.5f});
  }
  {  // red brick
    Canvas c(kTex, kTex);
    Concrete(c, {0.62f, 0.58f, 0.54f}, 0.3f, 730);
    const int rows = 8, bh = kTex / rows, bw = kTex / 4;
    for (int r = 0; r < rows; ++r) {
      const int off = (r % 2) * bw / 2;
      for (int k = 0; k < 5; ++k) {
        // Starts one brick to the left so that shifted rows are filled from the edge. After
        // wrapping, bricks 0 and 4 cover the same columns and the later replaces the earlier, so a
        // brick cut by the seam has the same colour on both sides.
        const int x0 = off + k * bw - bw;
        const Vec3 brick = Vec3(0.62f, 0.3f, 0.22f) * (0.8f + 0.35f * Hash01(r, k, 731));
        for (int y = r * bh + 3; y < (r + 1) * bh; ++y)
          for (int x = x0 + 3; x < x0 + bw; ++x) {
            const float n = Fbm(static_cast<float>(x), static_cast<float>(y), c.w, 16, 732);
            c.at(x, y) = Vec4(brick * (0.8f + 0.4f * n), 1);
          }
      }
    }
    c.Register("wall_2", {true, true, false, 2.f});
  }
  {  // dark steel panels, rust and grime
    Canvas c(kTex, kTex);
    Concrete(c, {0.32f, 0.33f, 0.35f}, 0.4f, 740);
    c.Each([&](int x, int y, Vec4& p) {
      const float rust = Fbm(static_cast<float>(x), static_cast<float>(y), c.w, 8, 741);
      if (rust > 0.6f) p = Vec4(glm::mix(Vec3(p), Vec3(0.42f, 0.22f, 0.12f), (rust - 0.6f) * 2.5f), 1);
    });
    c.Bevel(0, 0, kTex / 2, kTex, 4, 1.3f, 0.55f);
    c.Bevel(kTex / 2, 0, kTex, kTex, 4, 1.3f, 0.55f);
    for (int y = 16; y < kTex; y += 48)
      for (int x : {12, kTex / 2 - 12, kTex / 2 + 12, kTex - 12}) c.Shade(x - 2, y - 2, x + 2, y + 2, 1.5f);
    c.Register("wall_3", {true, true, false, 3.f});
  }
}

// ---- effects ----

void Effects() {
  {  // light shaft: bright at the foot, fading up and to the sides
    Canvas c(64, 256);
    c.Each([&](int x, int y, Vec4& p) {
      // Adding 0.5 samples pixel centres, which keeps the sides symmetrical. The colour stays
      // white and alpha holds the shape: on the centre line, halfway up, it is about 0.33.
      const float u = (static_cast<float>(x) + 0.5f) / 64.f, v = (static_cast<float>(y) + 0.5f) / 256.f;
      const float side = std::sin(u * 3.14159f);
      const float up = std::pow(1.f - v, 1.6f);
      p = Vec4(1, 1, 1, Clamp01(side * side * up));
    });
    c.Register("gradient", {false, true, false, 0});
  }
  {
    Canvas c(64, 64);
    c.Each([&](int x, int y, Vec4& p) {
      const float d = glm::length(Vec2(static_cast<float>(x) - 31.5f, static_cast<float>(y) - 31.5f)) / 32.f;
      const float a = Clamp01(1.f - d);
      p = Vec4(1, 1, 1, a * a * (3 - 2 * a));
    });
    c.Register("particle", {false, true, false, 0});
  }
  {
    Canvas c(128, 128);
    c.Each([&](int x, int y, Vec4& p) {
      const float d = glm::length(Vec2(static_cast<float>(x) - 63.5f, static_cast<float>(y) - 63.5f)) / 64.f;
      // Peaks at 0.8 of the half width and falls to 0 at 0.65 and 0.95, so the ring ends before
      // the canvas does.
      const float a = Clamp01(1.f - std::abs(d - 0.8f) / 0.15f);
      p = Vec4(1, 1, 1, a * a);
    });
    c.Register("ring", {false, true, false, 0});
  }
  {  // muzzle flash: a hot core with six soft rays
    Canvas c(64, 64);
    c.Each([&](int x, int y, Vec4& p) {
      const Vec2 d(static_cast<float>(x) - 31.5f, static_cast<float>(y) - 31.5f);
      const float r = glm::length(d) / 32.f, a = std::atan2(d.y, d.x);
      // The absolute cosine of three times the angle has six peaks round the circle, and the
      // eighth power narrows them into rays.
      const float rays = std::pow(std::abs(std::cos(a * 3.f)), 8.f) * Clamp01(1.f - r);
      const float core = Clamp01(1.f - r * 2.2f);
      p = Vec4(1, 0.85f + 0.15f * core, 0.5f + 0.5f * core, Clamp01(core + rays));
    });
    c.Register("flash", {false, true, false, 0});
  }
  {  // smoke puff: a soft, lumpy disc
    Canvas c(64, 64);
    c.Each([&](int x, int y, Vec4& p) {
      const float r = glm::length(Vec2(static_cast<float>(x) - 31.5f, static_cast<float>(y) - 31.5f)) / 32.f;
      const float n = Fbm(static_cast<float>(x), static_cast<float>(y), 64, 4, 900);
      const float a = Clamp01((1.f - r) * 1.5f) * (0.5f + 0.7f * n);
      p = Vec4(Vec3(0.8f + 0.2f * n), Clamp01(a * a));
    });
    c.Register("smoke", {false, true, false, 0});
  }
  {  // blood: a dark red splat with droplets
    Canvas c(64, 64);
    c.Each([&](int x, int y, Vec4& p) {
      const Vec2 d(static_cast<float>(x) - 31.5f, static_cast<float>(y) - 31.5f);
      const float r = glm::length(d) / 32.f, a = std::atan2(d.y, d.x);
      const float edge = 0.45f + 0.15f * std::sin(a * 7.f) + 0.2f * Fbm(static_cast<float>(x), static_cast<float>(y), 64, 8, 910);
      // Dividing the coordinates by 6 gives a block of 6 by 6 pixels one shared hash, so about 7%
      // of the blocks become droplets.
      const float drop = Hash01(x / 6, y / 6, 911) > 0.93f && r < 0.95f ? 1.f : 0.f;
      p = Vec4(0.45f, 0.02f, 0.03f, r < edge ? 1.f : drop);
    });
    c.Register("blood", {false, true, false, 0});
  }
  {  // spark: a short bright streak along v
    Canvas c(16, 64);
    c.Each([&](int x, int y, Vec4& p) {
      const float u = std::abs((static_cast<float>(x) + 0.5f) / 8.f - 1.f), v = std::abs((static_cast<float>(y) + 0.5f) / 32.f - 1.f);
      p = Vec4(1, 0.9f, 0.6f, std::pow(Clamp01(1.f - u), 2.5f) * Clamp01(1.f - v * v));
    });
    c.Register("spark", {false, true, false, 0});
  }
}

// ---- meshes ----

void Meshes() {
  {  // an open tube for light shafts
    std::vector<MeshVertex> v;
    std::vector<std::uint32_t> idx;
    const int seg = 20;
    // Runs to seg inclusive: the 21st pair closes the ring where the first began. A pair is a foot
    // vertex at v 0, the bright end of the gradient texture, and a top vertex at v 1.
    for (int s = 0; s <= seg; ++s) {
      const float a = 6.2831853f * static_cast<float>(s) / seg;
      const Vec3 n(std::sin(a), 0, std::cos(a));
      const float u = static_cast<float>(s) / seg;
      // u folds so the texture's bright centre faces every side.
      const float uu = u * 2.f < 1.f ? u * 2.f : 2.f - u * 2.f;
      v.push_back({n * 0.5f, n, {uu, 0}, Vec4(1)});
      v.push_back({n * 0.5f + Vec3(0, 1, 0), n, {uu, 1}, Vec4(1)});
    }
    // Foot vertices are even and top ones odd, so each side takes two triangles from two
    // neighbouring pairs. The last side reaches index 41, the last of the 42 vertices.
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(seg); ++s) {
      const std::uint32_t a = s * 2;
      idx.insert(idx.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
    }
    RegisterMesh("lightshaft", std::move(v), std::move(idx), true);
  }
}

}  // namespace

std::string FloorTileTexture(int index) { return "tile_" + std::to_string(std::clamp(index, 0, 15)); }
std::string BoxTexture(int index) { return "box_" + std::to_string(std::clamp(index, 0, 3)); }
// Unlike the clamped names above, a stage out of range falls back to the first wall: 5 gives
// wall_0.
std::string WallTexture(int stage) { return "wall_" + std::to_string(stage >= 1 && stage <= 4 ? stage - 1 : 0); }

// Kept in step by hand: these 18 names and the 16 tiles must match what the painters pass to
// Register, so a new texture needs an entry here too.
std::vector<std::string> WarehouseTextureNames() {
  std::vector<std::string> names = {"tile_floor", "tile_floor_dark", "box_0",  "box_1",    "box_2",    "box_3",
                                    "wall_0",     "wall_1",          "wall_2", "wall_3",   "gradient", "particle",
                                    "ring",       "ground_outside",  "flash",  "smoke",    "blood",    "spark"};
  for (int i = 0; i < 16; ++i) names.push_back(FloorTileTexture(i));
  return names;
}

// Runs 23 painters, handed out one at a time by a shared counter. The stop flag is read between
// painters, so one already running finishes first; null means no stopping. After a stop, complete
// is false and the list holds just what was done.
PaintedArt PaintWarehouseArt(const std::atomic<bool>* stop) {
  std::vector<std::function<void()>> jobs;
  for (int i = 0; i < 16; ++i) jobs.push_back([i] { FloorTile(i); });
  for (auto* job : {NamedFloors, WoodCrate, Cardboard, MetalCrate, HazardCrate, Walls, Effects}) jobs.push_back(job);

  PaintedArt art;
  g_painted = &art.textures;
  std::atomic<size_t> next{0};
  std::atomic<bool> stopped{false};
  auto work = [&] {
    for (size_t i = next++; i < jobs.size(); i = next++) {
      if (stop && stop->load()) {
        stopped = true;
        return;
      }
      jobs[i]();
    }
  };
  // hardware_concurrency may return 0, which the clamp raises to 1. The calling thread works too,
  // so the pool gets one thread fewer.
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < workers; ++t) pool.emplace_back(work);
  work();
  // The workers use this function's locals by reference, so they must end before the pointer is
  // cleared, the list is sorted and the result is returned.
  for (auto& t : pool) t.join();
  g_painted = nullptr;
  art.complete = !stopped;
  std::sort(art.textures.begin(), art.textures.end(), [](const Painted& a, const Painted& b) { return a.name < b.name; });
  return art;
}

// Passes the pixels on by move, so the argument is used up. It doesn't check complete: the caller
// decides what to do with a stopped paint.
void RegisterPaintedArt(PaintedArt art) {
  for (auto& p : art.textures) RegisterTexture(p.name, p.w, p.h, std::move(p.rgba), p.options);
  Meshes();
}

void RegisterWarehouseArt() { RegisterPaintedArt(PaintWarehouseArt()); }

}  // namespace ds
