#pragma once
// Typefaces found through fontconfig, glyphs rasterised by FreeType into atlas pages on demand, and
// the layout of a UTF-8 text into glyph quads. Works without a GL context: headless runs measure.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectLayout.h"

namespace ds::ui {

enum class FaceId { Latin = 0, Hangul = 1 };

struct Glyph {
  bool present = false;  // the face has this character
  float advance = 0;     // pixels
  int width = 0, height = 0;
  int left = 0, top = 0;  // bearing from the pen position, pixels (top is up)
  int page = -1;          // atlas page, -1 for an empty glyph (a space)
  int x = 0, y = 0;       // position in the page, pixels
};

struct AtlasPage {
  static constexpr int kSize = 1024;
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kSize * kSize, 0);  // coverage
  int penX = 1, penY = 1, rowHeight = 0;
  std::uint64_t version = 1;  // bumped when glyphs are added
};

class FontLibrary {
 public:
  static FontLibrary& Get();
  ~FontLibrary();

  // Looks the faces up (once). Warns when no font covers Hangul and falls back to the Latin face.
  void Init();
  bool Loaded(FaceId face);
  const std::string& Path(FaceId face);
  bool HangulCovered();

  bool HasChar(FaceId face, std::uint32_t codepoint);
  const Glyph& GetGlyph(FaceId face, std::uint32_t codepoint, int pixelSize);
  float Ascender(FaceId face, int pixelSize);
  float LineHeight(FaceId face, int pixelSize);
  const std::vector<AtlasPage>& Pages() const { return pages_; }

  // Renders a line into an RGBA buffer (sprites with words in them), white, alpha = coverage.
  void DrawToPixels(const std::string& utf8, FaceId face, int pixelSize, int width, int height, int penX,
                    int baselineFromTop, std::vector<std::uint8_t>& rgba);

  struct Impl;

 private:
  FontLibrary() = default;
  Impl* impl_ = nullptr;
  std::vector<AtlasPage> pages_;
};

// Decodes UTF-8; bad bytes become U+FFFD so a broken string still shows something.
std::vector<std::uint32_t> DecodeUtf8(std::string_view s);

struct GlyphQuad {
  Vec2 corner[4];  // bottom-left, bottom-right, top-right, top-left, in screen pixels (y up)
  Vec2 uvMin, uvMax;
  int page = 0;
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  Vec2 size{0};  // extent of the lines, pixels
  int lines = 0;
};

struct TextStyle {
  int fontSize = 24;  // canvas units
  int minFontSize = 0;  // best fit down to this size (0: no fitting)
  FontFace font = FontFace::Language;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  float lineSpacing = 1;
  bool italic = false;
  bool wrap = true;
};

// Lays `utf8` out in `rectPx` (screen pixels) at `pixelScale` pixels per canvas unit; with a
// `minFontSize`, at the largest size that fits the rect (or the smallest allowed).
TextLayout LayoutText(const std::string& utf8, const TextStyle& style, const UiRect& rectPx, float pixelScale);
// The style a text element is drawn with.
TextStyle StyleOf(const Text& text);
// Where a text element's glyphs land on the canvas (units), from the last layout; empty (zero
// size) when it draws nothing.
UiRect TextInkRect(const Text& text, const RectLayout& rt, float canvasScale);
FaceId PrimaryFace(FontFace font);
int PixelSize(int fontSize, float pixelScale);

}  // namespace ds::ui
