/*
 * Finds the system's sans-serif fonts with fontconfig, rasterizes their glyphs with FreeType into
 * atlas pages on first use, and turns strings into positioned quads that point into those pages. A
 * text layout decodes the UTF-8, picks a face for each character, breaks lines by the glyphs'
 * advances, then places the quads, and repeats this at smaller sizes when the style lets the text
 * shrink. All of it shares one font library, which starts itself on the first query and keeps its
 * glyphs by face, character and pixel size. When no font opens, estimated metrics keep the layout
 * working and no quads come out.
 */
#include "platform/ui/Fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/core/Log.h"
#include "platform/device/Language.h"

namespace ds::ui {

struct FontLibrary::Impl {
  FT_Library ft = nullptr;
  struct Face {
    std::string path;
    FT_Face face = nullptr;
    // The size the FreeType face is set to now; 0 means none yet.
    int currentSize = 0;
  };
  // Indexed by FaceId: slot 0 is Latin, slot 1 Hangul.
  Face faces[2];
  bool hangulCovered = false;
  // A map, because GetGlyph hands out references to its entries and they must stay valid while
  // more glyphs are added.
  std::map<std::tuple<int, std::uint32_t, int>, Glyph> glyphs;

  // A FreeType face holds one active size, so this must succeed before its metrics or glyphs are
  // read. False, with no face or a refused size, sends the callers to their estimates.
  bool SetSize(int f, int px) {
    Face& fc = faces[f];
    if (!fc.face) return false;
    if (fc.currentSize != px) {
      if (FT_Set_Pixel_Sizes(fc.face, 0, static_cast<FT_UInt>(px)) != 0) return false;
      fc.currentSize = px;
    }
    return true;
  }
};

namespace {

// fontconfig's best match for a pattern such as "sans-serif:lang=ko"; also says whether it holds `probe`.
std::string MatchFont(const char* pattern, FcChar32 probe, bool* hasProbe) {
  *hasProbe = false;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (!pat) return "";
  // Both substitutions have to come before the match: they fill in the configuration's rules and
  // the defaults it relies on.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  // The match is merely the closest font and may lack the language asked for, which is why the
  // probe character is checked as well.
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  std::string path;
  if (match) {
    // The file name and the character set belong to the match, so both are used before it is
    // destroyed.
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) path = reinterpret_cast<char*>(file);
    FcCharSet* cs = nullptr;
    if (FcPatternGetCharSet(match, FC_CHARSET, 0, &cs) == FcResultMatch && cs) *hasProbe = FcCharSetHasChar(cs, probe);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return path;
}

constexpr std::uint32_t kHangulProbe = 0xAC00;  // 가

}  // namespace

FontLibrary& FontLibrary::Get() {
  static FontLibrary lib;
  return lib;
}

FontLibrary::~FontLibrary() {
  if (!impl_) return;
  // Faces go first: closing the library frees whatever faces it still has, and their pointers
  // would then dangle.
  for (auto& f : impl_->faces)
    if (f.face) FT_Done_Face(f.face);
  if (impl_->ft) FT_Done_FreeType(impl_->ft);
  delete impl_;
  FcFini();  // fontconfig's own tables; nothing looks fonts up after the library goes
}

void FontLibrary::Init() {
  if (impl_) return;
  // Set before anything can fail, so a failed start is not tried again on each query; the faces
  // then stay null and the estimates apply.
  impl_ = new Impl;
  if (FT_Init_FreeType(&impl_->ft) != 0) {
    Log::Error("FreeType did not start: texts are laid out but not drawn");
    impl_->ft = nullptr;
    return;
  }
  bool latinHasA = false, koHasHangul = false;
  std::string latin = MatchFont("sans-serif:lang=en", 'A', &latinHasA);
  std::string korean = MatchFont("sans-serif:lang=ko", kHangulProbe, &koHasHangul);
  auto open = [&](int slot, const std::string& path) {
    if (path.empty()) return;
    FT_Face face = nullptr;
    if (FT_New_Face(impl_->ft, path.c_str(), 0, &face) != 0) {
      Log::Warn("font '", path, "' does not open");
      return;
    }
    impl_->faces[slot].face = face;
    impl_->faces[slot].path = path;
  };
  open(0, latin);
  // A Korean match without the probe character is not opened at all; slot 1 then gets the Latin
  // font below.
  if (koHasHangul) {
    open(1, korean);
    impl_->hangulCovered = impl_->faces[1].face != nullptr;
  }
  if (!impl_->hangulCovered) {
    Log::Warn("no installed font covers Hangul (install fonts-nanum): Korean texts use '",
              latin.empty() ? "no font" : latin, "' and show empty boxes");
    // Opened a second time instead of sharing slot 0's face, so that each slot has its own active
    // size and is closed once.
    open(1, latin);
  }
  if (!impl_->faces[0].face) {
    Log::Warn("no Latin sans-serif font found (install fonts-dejavu-core): texts are laid out but not drawn");
    // The other way round: the Hangul font stands in for a missing Latin one.
    if (impl_->faces[1].face) open(0, impl_->faces[1].path);
  }
}

bool FontLibrary::Loaded(FaceId face) {
  Init();
  return impl_->faces[static_cast<int>(face)].face != nullptr;
}
const std::string& FontLibrary::Path(FaceId face) {
  Init();
  return impl_->faces[static_cast<int>(face)].path;
}
bool FontLibrary::HangulCovered() {
  Init();
  return impl_->hangulCovered;
}

bool FontLibrary::HasChar(FaceId face, std::uint32_t cp) {
  Init();
  FT_Face f = impl_->faces[static_cast<int>(face)].face;
  // Index 0 is the font's "missing glyph", so it counts as not having the character.
  return f && FT_Get_Char_Index(f, cp) != 0;
}

float FontLibrary::Ascender(FaceId face, int px) {
  Init();
  const int f = static_cast<int>(face);
  if (!impl_->SetSize(f, px)) return px * 0.8f;
  // FreeType gives metrics in 1/64 pixel: 1216 is 19 pixels. Without a face, a 20 pixel size is
  // taken to rise 16.
  return static_cast<float>(impl_->faces[f].face->size->metrics.ascender) / 64.f;
}

float FontLibrary::LineHeight(FaceId face, int px) {
  Init();
  const int f = static_cast<int>(face);
  if (!impl_->SetSize(f, px)) return px * 1.2f;
  return static_cast<float>(impl_->faces[f].face->size->metrics.height) / 64.f;
}

// Returns the cached glyph or makes it, whatever the outcome: a glyph that fails to load or has no
// bitmap is stored too and not tried again. A space, for example, gets an advance but no place in
// the atlas.
const Glyph& FontLibrary::GetGlyph(FaceId face, std::uint32_t cp, int px) {
  Init();
  const int f = static_cast<int>(face);
  auto key = std::make_tuple(f, cp, px);
  auto it = impl_->glyphs.find(key);
  if (it != impl_->glyphs.end()) return it->second;
  Glyph g;
  g.advance = px * 0.55f;  // without a face texts still measure sensibly
  if (impl_->SetSize(f, px)) {
    FT_Face ff = impl_->faces[f].face;
    const FT_UInt index = FT_Get_Char_Index(ff, cp);
    // Index 0 still goes on to be rendered, so a missing character shows the font's empty box.
    g.present = index != 0;
    if (FT_Load_Glyph(ff, index, FT_LOAD_DEFAULT) == 0 && FT_Render_Glyph(ff->glyph, FT_RENDER_MODE_NORMAL) == 0) {
      const FT_GlyphSlot slot = ff->glyph;
      const FT_Bitmap& bm = slot->bitmap;
      g.advance = static_cast<float>(slot->advance.x) / 64.f;
      g.width = static_cast<int>(bm.width);
      g.height = static_cast<int>(bm.rows);
      g.left = slot->bitmap_left;
      g.top = slot->bitmap_top;
      // Limits the size so that a fresh page can hold any glyph that gets past here; a larger one
      // keeps its advance but is not drawn.
      if (g.width > 0 && g.height > 0 && g.width < AtlasPage::kSize - 2 && g.height < AtlasPage::kSize - 2) {
        if (pages_.empty()) pages_.emplace_back();
        AtlasPage* page = &pages_.back();
        // Glyphs fill a page in rows, left to right, with a pixel between neighbours. When the
        // width runs out, the next row starts below the tallest glyph of this one: from penY 1
        // with a row height of 18, it starts at 20.
        if (page->penX + g.width + 1 > AtlasPage::kSize) {
          page->penX = 1;
          page->penY += page->rowHeight + 1;
          page->rowHeight = 0;
        }
        if (page->penY + g.height + 1 > AtlasPage::kSize) {
          pages_.emplace_back();
          // Taken again, because the pointer still refers to the full page. Only the newest page
          // is filled, so space left on older ones stays unused.
          page = &pages_.back();
        }
        g.page = static_cast<int>(pages_.size()) - 1;
        g.x = page->penX;
        g.y = page->penY;
        // The bitmap's rows run from the top down and may be padded, so they are stepped by pitch
        // and not by width.
        for (int row = 0; row < g.height; ++row)
          for (int col = 0; col < g.width; ++col)
            page->pixels[static_cast<size_t>((g.y + row) * AtlasPage::kSize + g.x + col)] =
                bm.buffer[row * bm.pitch + col];
        page->penX += g.width + 1;
        page->rowHeight = std::max(page->rowHeight, g.height);
        // Goes up with each glyph written, so a holder of a copy can tell that the page has
        // changed.
        ++page->version;
      }
    }
  }
  return impl_->glyphs.emplace(key, g).first->second;
}

// Draws one line in a single face, with no fallback to the other and no wrapping. `rgba` must
// already hold width * height * 4 bytes, top row first; pixels outside the image are skipped.
void FontLibrary::DrawToPixels(const std::string& utf8, FaceId face, int px, int width, int height, int penX,
                               int baselineFromTop, std::vector<std::uint8_t>& rgba) {
  Init();
  float pen = static_cast<float>(penX);
  for (std::uint32_t cp : DecodeUtf8(utf8)) {
    const Glyph& g = GetGlyph(face, cp, px);
    if (g.page >= 0) {
      const AtlasPage& page = pages_[static_cast<size_t>(g.page)];
      for (int row = 0; row < g.height; ++row) {
        for (int col = 0; col < g.width; ++col) {
          const int x = static_cast<int>(pen) + g.left + col;
          // With the baseline 20 rows down and a glyph rising 15 above it, its first row lands on
          // row 5.
          const int y = baselineFromTop - g.top + row;
          if (x < 0 || y < 0 || x >= width || y >= height) continue;
          const std::uint8_t c = page.pixels[static_cast<size_t>((g.y + row) * AtlasPage::kSize + g.x + col)];
          std::uint8_t* p = &rgba[static_cast<size_t>((y * width + x) * 4)];
          p[0] = p[1] = p[2] = 255;
          // White with the coverage as alpha; the larger value wins, so a glyph that overlaps its
          // neighbour does not cut into it.
          p[3] = std::max(p[3], c);
        }
      }
    }
    pen += g.advance;
  }
}

// Never fails: each byte that does not start a valid sequence becomes U+FFFD. The bytes C3 A9 give
// 3, then 3 * 64 + 41 = 233, which is é.
std::vector<std::uint32_t> DecodeUtf8(std::string_view s) {
  std::vector<std::uint32_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    int len = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) { cp = c; len = 1; }
    else if ((c >> 5) == 0x6) { cp = c & 0x1F; len = 2; }
    else if ((c >> 4) == 0xE) { cp = c & 0x0F; len = 3; }
    else if ((c >> 3) == 0x1E) { cp = c & 0x07; len = 4; }
    // A sequence cut off by the end of the string is refused here, before its missing bytes are
    // read.
    bool ok = len > 0 && i + static_cast<size_t>(len) <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((cc >> 6) != 0x2) ok = false;
      else cp = (cp << 6) | (cc & 0x3F);
    }
    if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
               (cp >= 0xD800 && cp <= 0xDFFF)))
      ok = false;  // overlong forms and surrogates
    if (!ok) {
      out.push_back(0xFFFD);
      // Steps one byte, not the claimed length, so a good character right after a broken lead byte
      // is kept: E2 41 gives U+FFFD and then A.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}

FaceId PrimaryFace(FontFace font) {
  switch (font) {
    case FontFace::Latin: return FaceId::Latin;
    case FontFace::Hangul: return FaceId::Hangul;
    case FontFace::Language: break;
  }
  // Asked on each call, so a change of language takes effect at the next layout.
  return Language::korState() ? FaceId::Hangul : FaceId::Latin;
}

int PixelSize(int fontSize, float pixelScale) {
  // Font size 24 at scale 1.5 gives 36 pixels.
  return std::clamp(static_cast<int>(std::lround(static_cast<float>(fontSize) * pixelScale)), 4, 256);
}

namespace {
bool IsHangul(std::uint32_t cp) {
  return (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3130 && cp <= 0x318F);
}
}  // namespace

namespace {
// Lays the text out at one fixed size. The rect and the quads are in pixels with y up; nothing is
// cut off at the rect's edges.
TextLayout LayoutAtSize(const std::string& utf8, const TextStyle& style, const UiRect& rect, float pixelScale) {
  FontLibrary& lib = FontLibrary::Get();
  TextLayout out;
  const int px = PixelSize(style.fontSize, pixelScale);
  const FaceId primary = PrimaryFace(style.font);
  const FaceId other = primary == FaceId::Latin ? FaceId::Hangul : FaceId::Latin;
  auto faceFor = [&](std::uint32_t cp) {
    if (lib.HasChar(primary, cp)) return primary;
    if (lib.HasChar(other, cp)) return other;
    // Neither face has it: Hangul takes its box from the Hangul face, anything else from the
    // primary one.
    return IsHangul(cp) ? FaceId::Hangul : primary;
  };

  struct Item {
    std::uint32_t cp;
    FaceId face;
    float advance;
  };
  std::vector<std::vector<Item>> lines(1);
  std::vector<float> widths(1, 0.f);
  const float maxWidth = rect.Size().x;
  const auto cps = DecodeUtf8(utf8);
  size_t lastBreak = 0;  // index in the current line just after the last space
  for (std::uint32_t cp : cps) {
    if (cp == '\n') {
      lines.emplace_back();
      widths.push_back(0);
      lastBreak = 0;
      continue;
    }
    if (cp == '\r') continue;
    const FaceId face = faceFor(cp);
    const float adv = lib.GetGlyph(face, cp, px).advance;
    auto& line = lines.back();
    // A space never causes a break, so it may hang past the edge. The check for an empty line
    // makes a rect narrower than one glyph still take a glyph per line instead of breaking
    // forever.
    if (style.wrap && maxWidth > 0 && widths.back() + adv > maxWidth && !line.empty() && cp != ' ') {
      // Move the unfinished word down, or break inside it when the line holds no space.
      std::vector<Item> carry;
      // With advances of 10 and a width of 40, the "d" of "ab cd" does not fit after "ab c": "c"
      // is carried down, the first line is trimmed to "ab", and "d" joins "c".
      if (lastBreak > 0 && lastBreak < line.size()) {
        carry.assign(line.begin() + static_cast<long>(lastBreak), line.end());
        line.resize(lastBreak);
      }
      while (!line.empty() && line.back().cp == ' ') line.pop_back();
      float w = 0;
      for (auto& it : line) w += it.advance;
      // Summed again without the carried word and the trimmed spaces, since centre and right
      // alignment use this width.
      widths.back() = w;
      // Adding a line can move the others in memory, so `line` must not be used from here on.
      lines.emplace_back(std::move(carry));
      float cw = 0;
      for (auto& it : lines.back()) cw += it.advance;
      widths.push_back(cw);
      lastBreak = 0;
    }
    lines.back().push_back({cp, face, adv});
    widths.back() += adv;
    if (cp == ' ') lastBreak = lines.back().size();
  }

  const float lineHeight = lib.LineHeight(primary, px) * style.lineSpacing;
  const float ascender = lib.Ascender(primary, px);
  // Line spacing applies between lines only: three lines of height 24 at spacing 1.5 take 2 * 36 +
  // 24 = 96.
  const float total = lineHeight * static_cast<float>(lines.size() - 1) + lib.LineHeight(primary, px);
  // The alignment counts through a grid of three columns and three rows: 5 is column 2, row 1, so
  // right and middle.
  const int col = static_cast<int>(style.alignment) % 3;
  const int row = static_cast<int>(style.alignment) / 3;
  float top = rect.max.y;  // upper
  if (row == 1) top = rect.Center().y + total * 0.5f;
  if (row == 2) top = rect.min.y + total;
  out.lines = static_cast<int>(lines.size());
  out.size.y = total;
  const float shear = style.italic ? 0.2f : 0.f;

  for (size_t li = 0; li < lines.size(); ++li) {
    const float w = widths[li];
    out.size.x = std::max(out.size.x, w);
    float pen = rect.min.x;
    if (col == 1) pen = rect.Center().x - w * 0.5f;
    if (col == 2) pen = rect.max.x - w;
    // Whole pixels, so that glyph bitmaps are not smeared across two rows.
    const float baseline = std::round(top - ascender - lineHeight * static_cast<float>(li));
    pen = std::round(pen);
    for (const Item& it : lines[li]) {
      const Glyph& g = lib.GetGlyph(it.face, it.cp, px);
      if (g.page >= 0) {
        GlyphQuad q;
        const float x0 = pen + static_cast<float>(g.left);
        const float yTop = baseline + static_cast<float>(g.top);
        const float yBottom = yTop - static_cast<float>(g.height);
        const float x1 = x0 + static_cast<float>(g.width);
        // The slant grows with the distance from the baseline: 20 pixels above it moves 4 to the
        // right, 5 below it moves 1 to the left.
        const float sb = shear * (yBottom - baseline), st = shear * (yTop - baseline);
        q.corner[0] = {x0 + sb, yBottom};
        q.corner[1] = {x1 + sb, yBottom};
        q.corner[2] = {x1 + st, yTop};
        q.corner[3] = {x0 + st, yTop};
        const float inv = 1.f / static_cast<float>(AtlasPage::kSize);
        // Atlas rows run downwards, so uvMin.y belongs to the quad's top edge and uvMax.y to its
        // bottom.
        q.uvMin = {static_cast<float>(g.x) * inv, static_cast<float>(g.y) * inv};
        q.uvMax = {static_cast<float>(g.x + g.width) * inv, static_cast<float>(g.y + g.height) * inv};
        q.page = g.page;
        out.quads.push_back(q);
      }
      pen += it.advance;
    }
  }
  return out;
}

UiRect InkOf(const TextLayout& lay) {
  if (lay.quads.empty()) return {};
  UiRect r{lay.quads[0].corner[0], lay.quads[0].corner[0]};
  for (const GlyphQuad& q : lay.quads)
    for (const Vec2& c : q.corner) {
      r.min = glm::min(r.min, c);
      r.max = glm::max(r.max, c);
    }
  return r;
}

// A glyph's side bearing or an italic slant may poke a hair past the rect.
bool Fits(const UiRect& ink, const UiRect& rect, int pixelSize) {
  // A 40 pixel font may stick out by 2.4 pixels; below about 17 pixels the minimum of 1 applies.
  const float slack = std::max(1.f, 0.06f * static_cast<float>(pixelSize));
  return ink.min.x >= rect.min.x - slack && ink.max.x <= rect.max.x + slack && ink.min.y >= rect.min.y - slack &&
         ink.max.y <= rect.max.y + slack;
}
}  // namespace

TextLayout LayoutText(const std::string& utf8, const TextStyle& style, const UiRect& rect, float pixelScale) {
  TextLayout lay = LayoutAtSize(utf8, style, rect, pixelScale);
  // A minimum of 0, or one not below the font size, turns shrinking off.
  if (style.minFontSize <= 0 || style.minFontSize >= style.fontSize) return lay;
  // Shrink in steps of 2 units until the glyphs fit the rect.
  TextStyle smaller = style;
  while (!Fits(InkOf(lay), rect, PixelSize(smaller.fontSize, pixelScale)) && smaller.fontSize > style.minFontSize) {
    // The last step stops at the minimum: 15 with a minimum of 12 goes to 13, then 12. Text that
    // is still too large there is returned as it is. Each size tried adds its own glyphs to the
    // atlas.
    smaller.fontSize = std::max(style.minFontSize, smaller.fontSize - 2);
    lay = LayoutAtSize(utf8, smaller, rect, pixelScale);
  }
  return lay;
}

// The layout sees only this style, so a Text field that should affect it has to be copied here.
TextStyle StyleOf(const Text& text) {
  TextStyle st;
  st.fontSize = text.fontSize;
  st.minFontSize = text.minFontSize;
  st.font = text.font;
  st.alignment = text.alignment;
  st.lineSpacing = text.lineSpacing;
  st.italic = text.italic;
  st.wrap = text.wrap;
  return st;
}

// The rect around the drawn glyphs, in canvas units; empty when there is no text, no layout yet or
// nothing to draw.
UiRect TextInkRect(const Text& text, const RectLayout& rt, float canvasScale) {
  if (text.text.empty() || canvasScale <= 0 || !rt.laidOut) return {};
  // Measured in pixels, because rounding and glyph sizes depend on the scale: 100 units at scale
  // 1.5 are laid out as 150 pixels, and the result is divided back.
  const UiRect local{rt.localRect.min * canvasScale, rt.localRect.max * canvasScale};
  const UiRect ink = InkOf(LayoutText(text.text, StyleOf(text), local, canvasScale));
  if (ink.Size().x <= 0 && ink.Size().y <= 0) return {};
  // Through the element's own scales, as the renderer carries the glyphs.
  const Vec2 a = rt.toCanvas.Apply(ink.min / canvasScale), b = rt.toCanvas.Apply(ink.max / canvasScale);
  // Sorted again, because a negative scale swaps the corners.
  return {glm::min(a, b), glm::max(a, b)};
}

}  // namespace ds::ui
