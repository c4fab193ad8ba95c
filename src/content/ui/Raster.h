#pragma once
// A small RGBA raster for art drawn in code (the interface's sprites, the program's icon), and the
// shapes it fills.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Math.h"

namespace ds::art {

// A small RGBA raster; shapes are drawn by an inside test sampled 4×4 per pixel (anti-aliased).
struct Raster {
  int w, h;
  std::vector<float> px;  // premultiplied-free RGBA floats
  Raster(int width, int height) : w(width), h(height), px(static_cast<size_t>(width * height * 4), 0.f) {}

  // `inside` takes coordinates in [-1, 1] (y up); colour over what is there.
  void Fill(const std::function<bool(float, float)>& inside, Vec4 c) { FillGradient(inside, c, c); }
  // A vertical gradient inside a shape: top colour to bottom colour.
  void FillGradient(const std::function<bool(float, float)>& inside, Vec4 top, Vec4 bottom) {
    const float sx = 2.f / static_cast<float>(w), sy = 2.f / static_cast<float>(h);
    for (int y = 0; y < h; ++y) {
      const float t = static_cast<float>(y) / static_cast<float>(std::max(1, h - 1));
      const Vec4 c = top + (bottom - top) * t;
      const float v0 = 1.f - static_cast<float>(y) * sy;
      for (int x = 0; x < w; ++x) {
        const float u0 = static_cast<float>(x) * sx - 1.f;
        // Corners first: a pixel wholly in or out needs no finer look.
        const int corners = inside(u0, v0) + inside(u0 + sx, v0) + inside(u0, v0 - sy) + inside(u0 + sx, v0 - sy);
        float coverage = 0;
        if (corners == 4) {
          coverage = 1;
        } else if (corners > 0 || inside(u0 + sx * 0.5f, v0 - sy * 0.5f)) {
          int hits = 0;
          for (int iy = 0; iy < 4; ++iy)
            for (int ix = 0; ix < 4; ++ix)
              hits += inside(u0 + sx * (static_cast<float>(ix) + 0.5f) / 4.f, v0 - sy * (static_cast<float>(iy) + 0.5f) / 4.f);
          coverage = static_cast<float>(hits) / 16.f;
        }
        if (coverage > 0) Blend(x, y, c, coverage);
      }
    }
  }
  void Blend(int x, int y, Vec4 c, float coverage) {
    float* p = &px[static_cast<size_t>((y * w + x) * 4)];
    const float a = c.a * coverage;
    const float outA = a + p[3] * (1 - a);
    for (int k = 0; k < 3; ++k) p[k] = outA > 0 ? (c[k] * a + p[k] * p[3] * (1 - a)) / outA : 0;
    p[3] = outA;
  }
  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> out(px.size());
    for (size_t i = 0; i < px.size(); ++i)
      out[i] = static_cast<std::uint8_t>(std::clamp(px[i], 0.f, 1.f) * 255.f + 0.5f);
    return out;
  }
};

inline std::function<bool(float, float)> RoundRect(float cx, float cy, float hw, float hh, float r) {
  return [=](float x, float y) {
    const float qx = std::abs(x - cx) - hw + r, qy = std::abs(y - cy) - hh + r;
    const float outside = std::sqrt(std::max(qx, 0.f) * std::max(qx, 0.f) + std::max(qy, 0.f) * std::max(qy, 0.f));
    return outside + std::min(std::max(qx, qy), 0.f) - r <= 0;
  };
}
inline std::function<bool(float, float)> Circle(float cx, float cy, float r) {
  return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}
inline std::function<bool(float, float)> Ring(float cx, float cy, float r0, float r1) {
  return [=](float x, float y) {
    const float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    return d >= r0 * r0 && d <= r1 * r1;
  };
}
inline std::function<bool(float, float)> Polygon(std::vector<Vec2> pts) {
  return [pts = std::move(pts)](float x, float y) {
    bool in = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      if (((pts[i].y > y) != (pts[j].y > y)) &&
          (x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x))
        in = !in;
    }
    return in;
  };
}

}  // namespace ds::art
