/*
 * Draws the interface's sprites in code, so that they need no image files. Registration mostly
 * just stores a maker under each sprite's name; when it runs, it paints shapes into a Raster and
 * hands the bytes to the sprite registry under that same name. Shapes use coordinates from -1 to 1
 * with y up, and each is blended over the ones before it, so the order of the Fill calls is the
 * order of depth. The title plates go one step further and mix lettering into the finished bytes.
 */
#include "content/ui/UiArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "content/ui/Raster.h"
#include "platform/core/Math.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Sprites.h"

namespace ds::art {
namespace {

// `border` is the width in pixels of the edge that a sliced image keeps unstretched; 0 is for
// sprites drawn whole.
void Put(const char* name, const Raster& r, int border = 0) { ui::RegisterSprite(name, r.w, r.h, r.Bytes(), border); }
// Each sprite is drawn the first time something draws it.
void Make(const char* name, std::function<void()> draw) { ui::RegisterSpriteMaker(name, std::move(draw)); }

constexpr Vec4 kWhite{1, 1, 1, 1};
constexpr Vec4 kShade{0, 0, 0, 0.35f};

void Panels() {
  Make(kRound, [] {
    Raster r(64, 64);
    // White, so that an image's own colour tints it. The corner radius is 0.5 of a 32 px half
    // side, 16 px, which fits inside the 20 px border; a larger radius would need a larger border.
    r.Fill(RoundRect(0, 0, 1, 1, 0.5f), kWhite);
    Put(kRound, r, 20);
  });
  Make(kRoundSmall, [] {
    Raster r(32, 32);
    r.Fill(RoundRect(0, 0, 1, 1, 0.5f), kWhite);
    Put(kRoundSmall, r, 10);
  });
  // Drawn in their own grey, so an image tinted white shows them as they are.
  Make(kRoundOff, [] {
    Raster r(64, 64);
    r.Fill(RoundRect(0, 0, 1, 1, 0.5f), {0.3f, 0.31f, 0.34f, 1});
    // The smaller, lighter face leaves a darker rim of 0.1 × 32, about 3 px.
    r.Fill(RoundRect(0, 0, 0.9f, 0.9f, 0.42f), {0.38f, 0.39f, 0.42f, 1});
    Put(kRoundOff, r, 20);
  });
  Make(kRoundSmallOff, [] {
    Raster r(32, 32);
    r.Fill(RoundRect(0, 0, 1, 1, 0.5f), {0.2f, 0.21f, 0.24f, 1});
    r.Fill(RoundRect(0, 0, 0.86f, 0.86f, 0.4f), {0.26f, 0.27f, 0.3f, 1});
    Put(kRoundSmallOff, r, 10);
  });
  Make(kCircle, [] {
    Raster r(128, 128);
    r.Fill(Circle(0, 0, 0.98f), kWhite);
    Put(kCircle, r);
  });
  Make(kPadRing, [] {
    Raster r(256, 256);
    r.Fill(Circle(0, 0, 0.96f), {1, 1, 1, 0.12f});
    r.Fill(Ring(0, 0, 0.88f, 0.97f), {1, 1, 1, 0.55f});
    r.Fill(Ring(0, 0, 0.2f, 0.24f), {1, 1, 1, 0.25f});
    Put(kPadRing, r);
  });
  Make(kPadKnob, [] {
    Raster r(128, 128);
    // The shadow is larger than the knob and set lower. It reaches exactly -1, the bottom of the
    // raster, so moving it further down would cut it off.
    r.Fill(Circle(0, -0.04f, 0.96f), kShade);
    // The gradient runs over the height of the whole raster, not of the circle, so the knob shows
    // nearly all of it.
    r.FillGradient(Circle(0, 0, 0.9f), {0.95f, 0.95f, 0.95f, 0.9f}, {0.65f, 0.67f, 0.7f, 0.9f});
    r.Fill(Ring(0, 0, 0.78f, 0.9f), {1, 1, 1, 0.5f});
    Put(kPadKnob, r);
  });
  {
    // Red at the edges, clear in the middle: the hurt flash.
    Raster r(128, 128);
    for (int y = 0; y < r.h; ++y)
      for (int x = 0; x < r.w; ++x) {
        // Pixel centres mapped to -1..1. The 64 is half the raster's side and must change with it.
        const float u = (static_cast<float>(x) + 0.5f) / 64.f - 1.f, v = (static_cast<float>(y) + 0.5f) / 64.f - 1.f;
        // A mix of square and round distance: 1 at the middle of an edge and about 1.17 in a
        // corner, so the red follows the screen's frame but grows faster towards the corners.
        const float d = std::max(std::abs(u), std::abs(v)) * 0.6f + std::sqrt(u * u + v * v) * 0.4f;
        const float a = std::clamp((d - 0.55f) / 0.45f, 0.f, 1.f);
        // Squaring makes the red set in softly. Halfway between clear and full, at d = 0.775, the
        // alpha is 0.25 × 0.85, about 0.21.
        r.Blend(x, y, {0.85f, 0.02f, 0.02f, 1}, a * a * 0.85f);
      }
    // Painted and registered at once, unlike its neighbours, which wait for their first use.
    Put(kVignette, r);
  }
  Make(kBurst, [] {
    Raster r(256, 256);
    r.Fill([](float x, float y) {
      const float a = std::atan2(y, x);
      const float d = std::sqrt(x * x + y * y);
      // Twelve rays, one in each 30° sector, each a little under 13° wide. atan2 gives negative
      // angles for the lower half, where fmod would be negative too and pass the test everywhere;
      // adding two full turns keeps the angle positive without moving the rays.
      return d < 0.98f && std::fmod(a + 3.14159f * 4, 3.14159f / 6) < 3.14159f / 14;
    }, {1, 0.9f, 0.5f, 0.35f});
    r.Fill(Circle(0, 0, 0.45f), {1, 0.95f, 0.7f, 0.25f});
    Put(kBurst, r);
  });
  Make(kBand, [] {
    Raster r(64, 32);
    r.Fill([](float, float y) { return std::abs(y) < 0.8f; }, {0, 0, 0, 0.78f});
    // The gold lines end about 3 px from the top and bottom edges, inside the 8 px border, so
    // stretching the band does not thicken them.
    r.Fill([](float, float y) { return std::abs(y) >= 0.8f && std::abs(y) < 0.95f; }, {0.9f, 0.75f, 0.2f, 0.9f});
    Put(kBand, r, 8);
  });
}

void Icons() {
  Make(kIconGrenade, [] {
    Raster r(128, 128);
    r.Fill(Circle(0, -0.2f, 0.62f), {0.2f, 0.35f, 0.18f, 1});
    r.Fill(Circle(-0.2f, 0.0f, 0.18f), {0.45f, 0.6f, 0.4f, 0.6f});
    r.Fill(RoundRect(0.05f, 0.5f, 0.22f, 0.14f, 0.05f), {0.35f, 0.35f, 0.35f, 1});
    r.Fill(RoundRect(0.35f, 0.52f, 0.28f, 0.06f, 0.03f), {0.55f, 0.55f, 0.55f, 1});
    r.Fill(Ring(-0.3f, 0.62f, 0.1f, 0.16f), {0.85f, 0.75f, 0.2f, 1});
    Put(kIconGrenade, r);
  });
  Make(kIconMedical, [] {
    Raster r(128, 128);
    r.Fill(RoundRect(0, 0, 0.85f, 0.7f, 0.18f), kWhite);
    r.Fill(RoundRect(0, 0, 0.15f, 0.5f, 0.04f), {0.85f, 0.1f, 0.1f, 1});
    r.Fill(RoundRect(0, 0, 0.5f, 0.15f, 0.04f), {0.85f, 0.1f, 0.1f, 1});
    r.Fill(RoundRect(0, 0.78f, 0.3f, 0.1f, 0.05f), {0.8f, 0.8f, 0.8f, 1});
    Put(kIconMedical, r);
  });
  Make(kIconMagazine, [] {
    Raster r(128, 128);
    r.Fill(Polygon({{-0.35f, 0.6f}, {0.3f, 0.6f}, {0.45f, -0.85f}, {-0.2f, -0.85f}}), {0.25f, 0.27f, 0.3f, 1});
    // The rounds reach down to 0.75 - 0.16 = 0.59, just under the magazine's top at 0.6, so no gap
    // shows.
    for (int i = 0; i < 3; ++i)
      r.Fill(RoundRect(-0.2f + 0.2f * static_cast<float>(i), 0.75f, 0.07f, 0.16f, 0.06f), {0.9f, 0.7f, 0.2f, 1});
    r.Fill(RoundRect(0.05f, -0.15f, 0.28f, 0.06f, 0.03f), {0.5f, 0.5f, 0.55f, 1});
    Put(kIconMagazine, r);
  });
  Make(kIconCoin, [] {
    Raster r(128, 128);
    r.Fill(Circle(0, 0, 0.92f), {0.8f, 0.55f, 0.1f, 1});
    r.Fill(Circle(0, 0, 0.78f), {1, 0.8f, 0.2f, 1});
    r.Fill(Ring(0, 0, 0.32f, 0.5f), {0.8f, 0.55f, 0.1f, 1});
    r.Fill(Circle(-0.3f, 0.35f, 0.14f), {1, 1, 0.8f, 0.6f});
    Put(kIconCoin, r);
  });
  Make(kIconGold, [] {
    Raster r(128, 128);
    r.Fill(Polygon({{-0.85f, -0.5f}, {0.85f, -0.5f}, {0.55f, 0.35f}, {-0.55f, 0.35f}}), {0.85f, 0.62f, 0.05f, 1});
    r.Fill(Polygon({{-0.45f, 0.35f}, {0.45f, 0.35f}, {0.3f, 0.6f}, {-0.3f, 0.6f}}), {1, 0.88f, 0.35f, 1});
    r.Fill(Polygon({{-0.6f, -0.35f}, {-0.3f, -0.35f}, {-0.1f, 0.2f}, {-0.35f, 0.2f}}), {1, 1, 0.8f, 0.5f});
    Put(kIconGold, r);
  });
  Make(kIconNone, [] {
    Raster r(128, 128);
    r.Fill(Ring(0, 0, 0.62f, 0.82f), {0.6f, 0.6f, 0.6f, 1});
    // The slash rises to the right. Its ends stop at a radius of about 0.84, just past the ring's
    // outer edge, so the two join.
    r.Fill([](float x, float y) { return std::abs(x - y) < 0.14f && x * x + y * y < 0.7f; }, {0.6f, 0.6f, 0.6f, 1});
    Put(kIconNone, r);
  });
  Make(kIconBox, [] {
    Raster r(128, 128);
    r.Fill(RoundRect(0, 0, 0.85f, 0.85f, 0.08f), {0.55f, 0.36f, 0.16f, 1});
    r.Fill(RoundRect(0, 0, 0.68f, 0.68f, 0.04f), {0.72f, 0.5f, 0.25f, 1});
    // The planks run slightly past the inner face, onto the frame of the same colour, where their
    // ends do not show.
    r.Fill([](float x, float y) { return std::abs(x - y) < 0.12f && std::abs(x) < 0.7f; }, {0.55f, 0.36f, 0.16f, 1});
    r.Fill([](float x, float y) { return std::abs(x + y) < 0.12f && std::abs(x) < 0.7f; }, {0.55f, 0.36f, 0.16f, 1});
    r.Fill(Circle(0, 0, 0.18f), {1, 0.85f, 0.3f, 1});
    Put(kIconBox, r);
  });
  Make(kIconPause, [] {
    Raster r(128, 128);
    r.Fill(RoundRect(-0.3f, 0, 0.14f, 0.6f, 0.05f), kWhite);
    r.Fill(RoundRect(0.3f, 0, 0.14f, 0.6f, 0.05f), kWhite);
    Put(kIconPause, r);
  });
  Make(kIconHeart, [] {
    Raster r(128, 128);
    // The heart curve (x² + y² - 1)³ = x²y³, filled inside. Scaling the coordinates by 1.25
    // shrinks it to fit and the 0.15 lowers it: its tip at y = -1 lands at -0.92.
    r.Fill([](float x, float y) {
      x *= 1.25f;
      y = y * 1.25f + 0.15f;
      const float a = x * x + y * y - 1;
      return a * a * a - x * x * y * y * y <= 0;
    }, {0.9f, 0.12f, 0.15f, 1});
    Put(kIconHeart, r);
  });
  Make(kIconBullet, [] {
    Raster r(64, 128);
    r.Fill(RoundRect(0, -0.35f, 0.55f, 0.55f, 0.1f), {0.8f, 0.6f, 0.15f, 1});
    // The raster is twice as high as wide, so equal numbers give twice the pixels upwards. The tip
    // is half an ellipse starting at 0.15, below the case's top at 0.2, so the two overlap.
    r.Fill([](float x, float y) { return y > 0.15f && x * x * 3 + (y - 0.15f) * (y - 0.15f) * 0.9f < 0.33f; },
           {0.75f, 0.45f, 0.25f, 1});
    Put(kIconBullet, r);
  });
  Make(kIconPet, [] {
    Raster r(128, 128);
    r.Fill(RoundRect(0, -0.1f, 0.75f, 0.6f, 0.25f), {0.7f, 0.74f, 0.78f, 1});
    r.Fill(Circle(-0.3f, -0.05f, 0.15f), {0.2f, 0.85f, 1, 1});
    r.Fill(Circle(0.3f, -0.05f, 0.15f), {0.2f, 0.85f, 1, 1});
    r.Fill(RoundRect(0, 0.65f, 0.04f, 0.15f, 0.02f), {0.5f, 0.5f, 0.55f, 1});
    r.Fill(Circle(0, 0.82f, 0.09f), {1, 0.3f, 0.2f, 1});
    Put(kIconPet, r);
  });
  Make(kIconLock, [] {
    Raster r(64, 64);
    // A whole ring; the body painted next hides its lower part and leaves an arch.
    r.Fill(Ring(0, 0.18f, 0.36f, 0.52f), {0.8f, 0.81f, 0.85f, 1});  // the shackle
    r.Fill(RoundRect(0, -0.38f, 0.64f, 0.5f, 0.14f), {0.8f, 0.81f, 0.85f, 1});
    r.Fill(Circle(0, -0.32f, 0.12f), {0.2f, 0.21f, 0.24f, 1});
    r.Fill(RoundRect(0, -0.5f, 0.05f, 0.14f, 0.04f), {0.2f, 0.21f, 0.24f, 1});
    Put(kIconLock, r);
  });
  Make(kIconVideo, [] {
    Raster r(128, 128);
    r.Fill(RoundRect(0, 0, 0.9f, 0.65f, 0.2f), {0.9f, 0.2f, 0.2f, 1});
    r.Fill(Polygon({{-0.25f, -0.35f}, {-0.25f, 0.35f}, {0.38f, 0}}), kWhite);
    Put(kIconVideo, r);
  });
}

// Paints a plate with a shadow, a gradient and a light streak, then sets the words on it in two
// passes over the bytes.
void Title(const char* name, const char* words, Vec4 colour) {
  const int W = 640, H = 144;
  Raster r(W, H);
  r.Fill(RoundRect(0, -0.06f, 0.98f, 0.8f, 0.3f), kShade);
  r.FillGradient(RoundRect(0, 0, 0.97f, 0.78f, 0.3f), colour, Vec4(Vec3(colour) * 0.6f, 1));
  r.Fill([](float x, float y) { return std::abs(y - 0.5f) < 0.06f && std::abs(x) < 0.85f; }, {1, 1, 1, 0.25f});
  std::vector<std::uint8_t> bytes = r.Bytes();
  auto& fonts = ui::FontLibrary::Get();
  // Without the Latin face the plate is still registered, only without words.
  if (fonts.Loaded(ui::FaceId::Latin)) {
    const int px = 76;
    float width = 0;
    for (std::uint32_t cp : ui::DecodeUtf8(words)) width += fonts.GetGlyph(ui::FaceId::Latin, cp, px).advance;
    std::vector<std::uint8_t> text(bytes.size(), 0);
    // The summed advances give the width of the line, and half of what is left over becomes the
    // left margin.
    const int pen = static_cast<int>((static_cast<float>(W) - width) / 2);
    // Pixel rows count downwards, so adding part of the ascender puts the baseline below the
    // middle and the capitals roughly centred.
    const int baseline = H / 2 + static_cast<int>(fonts.Ascender(ui::FaceId::Latin, px) * 0.36f);
    // The words go into a buffer of their own, whose alpha then serves as a mask. The shadow lies
    // 3 px right and down.
    fonts.DrawToPixels(words, ui::FaceId::Latin, px, W, H, pen + 3, baseline + 3, text);  // shadow
    for (size_t i = 0; i < bytes.size(); i += 4) {
      const float a = static_cast<float>(text[i + 3]) / 255.f * 0.5f;
      // Darkens by at most half: under a fully covered pixel 200 becomes 100.
      for (int k = 0; k < 3; ++k) bytes[i + static_cast<size_t>(k)] = static_cast<std::uint8_t>(static_cast<float>(bytes[i + static_cast<size_t>(k)]) * (1 - a));
    }
    // Must be emptied before the second pass, or the shadow's mask would be turned white along
    // with the letters.
    std::fill(text.begin(), text.end(), 0);
    fonts.DrawToPixels(words, ui::FaceId::Latin, px, W, H, pen, baseline, text);
    for (size_t i = 0; i < bytes.size(); i += 4) {
      const float a = static_cast<float>(text[i + 3]) / 255.f;
      for (int k = 0; k < 3; ++k)
        bytes[i + static_cast<size_t>(k)] = static_cast<std::uint8_t>(static_cast<float>(bytes[i + static_cast<size_t>(k)]) * (1 - a) + 255.f * a);
      // Keeps letters visible where they reach past the solid part of the plate.
      bytes[i + 3] = std::max(bytes[i + 3], text[i + 3]);
    }
  }
  ui::RegisterSprite(name, W, H, std::move(bytes));
}

}  // namespace

void RegisterUiArt() {
  // This name is registered last below, so finding it means the whole set was gone through. Add
  // new sprites before it.
  if (ui::HasSprite(kTitleRequestFailed)) return;
  Panels();
  Icons();
  // The fonts are asked for when the maker runs, not here, so they may be loaded after this
  // registration.
  Make(kTitleStageClear, [] { Title(kTitleStageClear, "STAGE CLEAR", {0.2f, 0.7f, 0.3f, 1}); });
  Make(kTitleGameOver, [] { Title(kTitleGameOver, "GAME OVER", {0.75f, 0.12f, 0.12f, 1}); });
  Make(kTitleRequestClear, [] { Title(kTitleRequestClear, "REQUEST CLEAR", {0.15f, 0.45f, 0.85f, 1}); });
  Make(kTitleRequestFailed, [] { Title(kTitleRequestFailed, "REQUEST FAILED", {0.85f, 0.45f, 0.1f, 1}); });
}

}  // namespace ds::art
