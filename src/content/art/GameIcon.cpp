/*
 * Draws the game's icon, a green head behind a gun's sights on a dark tile, either as pixels or as
 * SVG text. Both forms walk the same list of shapes in order, so later shapes cover earlier ones
 * and an edit to the list changes both pictures. For pixels each shape becomes a point test that
 * the raster fills; for SVG it becomes one element. A new kind of shape therefore needs a case in
 * both switches.
 */
#include "content/art/GameIcon.h"

#include <cstdio>
#include <functional>

#include "content/ui/Raster.h"
#include "platform/core/Math.h"

namespace ds::art {
namespace {

// Coordinates in [-1, 1], y up, as the raster's shapes take them.
struct Shape {
  // The kind decides how v is indexed, so v must hold the numbers listed for it, in that order; a
  // polygon leaves v empty and uses points.
  enum Kind { kRoundRect, kCircle, kRing, kPolygon } kind;
  std::vector<float> v;  // round rect: cx cy hw hh r; circle: cx cy r; ring: cx cy r0 r1
  std::vector<Vec2> points;
  // A shape shows only its slice of the blend: the head, from y 0.50 down to -0.42, runs from 25%
  // to 71% of the way between its two colours.
  Vec4 top, bottom;      // a vertical gradient over the whole icon; the same colour twice is flat
  // Set for shapes that reach past the tile's rounded outline, such as the stripes and the
  // shoulders.
  bool clipToTile = false;
};

// kTile is half the tile's side, which leaves a margin of 0.06 to each edge of the icon.
constexpr float kTile = 0.94f, kTileRound = 0.28f;
constexpr Vec4 kSkin{0.45f, 0.58f, 0.38f, 1}, kSkinDark{0.30f, 0.40f, 0.26f, 1};
constexpr Vec4 kDark{0.09f, 0.08f, 0.07f, 1};
constexpr Vec4 kEyeGlow{1.0f, 0.85f, 0.2f, 1};
constexpr Vec4 kBlood{0.45f, 0.04f, 0.04f, 1};
constexpr Vec4 kSights{0.95f, 0.78f, 0.25f, 1};

// The default second colour has a negative alpha, which marks it as not given; c then serves for
// both ends and the box is flat.
Shape Box(float cx, float cy, float hw, float hh, float r, Vec4 c, Vec4 c2 = Vec4(-1)) {
  return {Shape::kRoundRect, {cx, cy, hw, hh, r}, {}, c, c2.a < 0 ? c : c2};
}

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid.
const std::vector<Shape>& Shapes() {
  static const std::vector<Shape> shapes = [] {
    std::vector<Shape> s;
    s.push_back(Box(0, 0, kTile, kTile, kTileRound, {0.25f, 0.27f, 0.30f, 1}, {0.08f, 0.09f, 0.10f, 1}));
    // Hazard stripes along the top of the tile, the warehouse's floor marking.
    s.push_back({Shape::kPolygon, {}, {{-1, 0.94f}, {1, 0.94f}, {1, 0.74f}, {-1, 0.74f}}, kSights, kSights, true});
    // Each stripe is 0.14 wide, leans 0.2 to the right and starts 0.3 after the last. The row runs
    // from x = -1.1 to 1.0 so that it overshoots both sides, and the clip trims it.
    for (int i = 0; i < 8; ++i) {
      const float x = -1.1f + 0.3f * static_cast<float>(i);
      s.push_back({Shape::kPolygon, {}, {{x, 0.94f}, {x + 0.14f, 0.94f}, {x + 0.34f, 0.74f}, {x + 0.2f, 0.74f}}, kDark, kDark,
                   true});
    }
    // Shoulders in a torn red shirt, the neck, the boxy head.
    s.push_back({Shape::kPolygon, {}, {{-0.86f, -1}, {-0.62f, -0.58f}, {0.62f, -0.58f}, {0.86f, -1}},
                 {0.62f, 0.18f, 0.14f, 1}, {0.35f, 0.08f, 0.07f, 1}, true});
    s.push_back({Shape::kPolygon, {}, {{0.2f, -0.58f}, {0.34f, -0.58f}, {0.26f, -0.8f}}, kDark, kDark, true});
    // The neck reaches up to -0.35 and the head down to -0.42, so the head, drawn next, hides the
    // joint.
    s.push_back(Box(0, -0.47f, 0.17f, 0.12f, 0.02f, kSkinDark));
    s.push_back(Box(0, 0.04f, 0.42f, 0.46f, 0.13f, kSkin, kSkinDark));
    s.push_back(Box(0, 0.46f, 0.45f, 0.1f, 0.07f, kDark));
    s.push_back({Shape::kPolygon, {}, {{-0.3f, 0.4f}, {-0.12f, 0.4f}, {-0.2f, 0.26f}}, kDark, kDark});
    s.push_back(Box(0, 0.2f, 0.36f, 0.04f, 0.02f, kSkinDark));
    // The dark socket goes first and the smaller glow on top of it, leaving a dark rim; side
    // mirrors the pair about x = 0.
    for (float side : {-1.f, 1.f}) {
      s.push_back(Box(0.17f * side, 0.07f, 0.11f, 0.08f, 0.03f, kDark));
      s.push_back(Box(0.17f * side, 0.07f, 0.065f, 0.045f, 0.02f, kEyeGlow));
    }
    s.push_back({Shape::kPolygon, {}, {{-0.05f, -0.04f}, {0.05f, -0.04f}, {0, 0.04f}}, kSkinDark, kSkinDark});
    s.push_back(Box(0, -0.2f, 0.24f, 0.075f, 0.03f, {0.16f, 0.04f, 0.04f, 1}));
    for (int i = 0; i < 3; ++i)
      s.push_back(Box(-0.12f + 0.12f * static_cast<float>(i), -0.165f, 0.035f, 0.035f, 0.01f, {0.85f, 0.82f, 0.65f, 1}));
    s.push_back(Box(0.26f, 0.31f, 0.08f, 0.07f, 0.03f, kBlood));
    // The sights.
    s.push_back({Shape::kRing, {0, 0.02f, 0.66f, 0.74f}, {}, kSights, kSights});
    // The four ticks are centred 0.77 from the ring's centre at (0, 0.02), hence 0.79 above but
    // -0.75 below. Move the ring and they must move with it.
    s.push_back(Box(0, 0.79f, 0.04f, 0.13f, 0.02f, kSights));
    s.push_back(Box(0, -0.75f, 0.04f, 0.13f, 0.02f, kSights));
    s.push_back(Box(-0.77f, 0.02f, 0.13f, 0.04f, 0.02f, kSights));
    s.push_back(Box(0.77f, 0.02f, 0.13f, 0.04f, 0.02f, kSights));
    return s;
  }();
  return shapes;
}

std::function<bool(float, float)> InsideTest(const Shape& s) {
  std::function<bool(float, float)> in;
  switch (s.kind) {
    case Shape::kRoundRect: in = RoundRect(s.v[0], s.v[1], s.v[2], s.v[3], s.v[4]); break;
    case Shape::kCircle: in = Circle(s.v[0], s.v[1], s.v[2]); break;
    case Shape::kRing: in = Ring(s.v[0], s.v[1], s.v[2], s.v[3]); break;
    case Shape::kPolygon: in = Polygon(s.points); break;
  }
  // A clipped point must pass both tests, the tile's and the shape's.
  if (!s.clipToTile) return in;
  return [in, tile = RoundRect(0, 0, kTile, kTile, kTileRound)](float x, float y) { return tile(x, y) && in(x, y); };
}

// Three decimals without trailing zeros: 0.94 gives "0.94" and 2 gives "2". A tiny negative or a
// negated zero prints as "-0.000", is trimmed to "-0" and ends as "0".
std::string Num(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(f));
  std::string out = buf;
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  return out == "-0" ? "0" : out;
}

// Rounds each channel to the nearest of 0 to 255, so kSkin gives "#739461". The clamp keeps a
// channel to two digits, which buf has just room for. Alpha is left to the caller.
std::string Hex(Vec4 c) {
  char buf[8];
  auto b = [](float v) { return static_cast<int>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", b(c.r), b(c.g), b(c.b));
  return buf;
}

}  // namespace

// The shapes carry no pixel sizes, so the same list serves for every size.
std::vector<std::uint8_t> DrawGameIcon(int size) {
  Raster r(size, size);
  for (const Shape& s : Shapes()) r.FillGradient(InsideTest(s), s.top, s.bottom);
  return r.Bytes();
}

std::string GameIconSvg() {
  // SVG's y runs down: every y is negated.
  std::string defs, body;
  int gradients = 0;
  // The same rectangle and radius as InsideTest's tile, so both pictures are clipped alike.
  const std::string tile = "x=\"" + Num(-kTile) + "\" y=\"" + Num(-kTile) + "\" width=\"" + Num(2 * kTile) + "\" height=\"" +
                           Num(2 * kTile) + "\" rx=\"" + Num(kTileRound) + "\"";
  defs += "<clipPath id=\"tile\"><rect " + tile + "/></clipPath>\n";
  for (const Shape& s : Shapes()) {
    std::string paint;
    if (s.top == s.bottom) {
      paint = "fill=\"" + Hex(s.top) + "\"" + (s.top.a < 1 ? " fill-opacity=\"" + Num(s.top.a) + "\"" : "");
    } else {
      const std::string id = "g" + std::to_string(gradients++);
      // userSpaceOnUse stretches the gradient over the whole icon, as the raster does; SVG's
      // default would fit it to each shape's own box.
      defs += "<linearGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"-1\" x2=\"0\" y2=\"1\">"
              "<stop offset=\"0\" stop-color=\"" + Hex(s.top) + "\"/><stop offset=\"1\" stop-color=\"" + Hex(s.bottom) +
              "\"/></linearGradient>\n";
      paint = "fill=\"url(#" + id + ")\"";
    }
    const std::string clip = s.clipToTile ? " clip-path=\"url(#tile)\"" : "";
    switch (s.kind) {
      case Shape::kRoundRect:
        // SVG places a rect by its upper left corner: the neck, centred at y -0.47 with half
        // height 0.12, has its top at -0.35, written as 0.35.
        body += "<rect x=\"" + Num(s.v[0] - s.v[2]) + "\" y=\"" + Num(-(s.v[1] + s.v[3])) + "\" width=\"" + Num(2 * s.v[2]) +
                "\" height=\"" + Num(2 * s.v[3]) + "\" rx=\"" + Num(s.v[4]) + "\" " + paint + clip + "/>\n";
        break;
      case Shape::kCircle:
        body += "<circle cx=\"" + Num(s.v[0]) + "\" cy=\"" + Num(-s.v[1]) + "\" r=\"" + Num(s.v[2]) + "\" " + paint + clip + "/>\n";
        break;
      case Shape::kRing:
        // A stroke straddles its radius, so radii 0.66 and 0.74 become a circle of 0.7 with a
        // stroke 0.08 wide.
        body += "<circle cx=\"" + Num(s.v[0]) + "\" cy=\"" + Num(-s.v[1]) + "\" r=\"" + Num((s.v[2] + s.v[3]) / 2) +
                "\" fill=\"none\" stroke=\"" + Hex(s.top) + "\" stroke-width=\"" + Num(s.v[3] - s.v[2]) + "\"" + clip + "/>\n";
        break;
      case Shape::kPolygon: {
        std::string pts;
        for (const Vec2& p : s.points) pts += (pts.empty() ? "" : " ") + Num(p.x) + "," + Num(-p.y);
        body += "<polygon points=\"" + pts + "\" " + paint + clip + "/>\n";
        break;
      }
    }
  }
  // The viewBox spans -1 to 1 both ways, so the shapes' coordinates go in unscaled.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"-1 -1 2 2\">\n"
         "<defs>\n" + defs + "</defs>\n" + body + "</svg>\n";
}

}  // namespace ds::art
