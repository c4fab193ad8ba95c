#pragma once
// Things a canvas draws: images (a colour or a registered sprite, tinted) and texts.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace ds {

class Graphic : public Component {
 public:
  Vec4 color{1, 1, 1, 1};
  bool raycastTarget = true;  // takes part in hit testing
};

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced };
  std::string sprite;  // empty: a plain colour rectangle
  Type type = Type::Simple;
  bool preserveAspect = false;
  // Horizontal fill from the left, 0 to 1 (bars that grow without scaling their node).
  float fillAmount = 1;
  // A modal panel: while shown, the whole screen behind it is first painted this colour (a dim,
  // or an opaque backdrop) and every press on its canvas lands on it unless a later element takes
  // it. Transparent (the default): an ordinary image.
  Vec4 backdrop{0, 0, 0, 0};
  // The screen area of this node's rect is left unpainted by the image and its backdrop: a
  // window onto the 3D view under the interface.
  Weak<Node> cutout;
};

// Clips its descendants to its own rect, for drawing and for hit tests (sliding panels, lists).
class RectMask : public Component {};

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// Which typeface draws a text: the one of the language in use, or a fixed one. A glyph missing
// from the chosen face is taken from the other one.
enum class FontFace { Language, Latin, Hangul };

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  std::string text;  // UTF-8
  int fontSize = 24;  // canvas units
  // Best fit: when above 0, a text that does not fit its rect at `fontSize` is drawn at the
  // largest size down to this one that fits.
  int minFontSize = 0;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  float lineSpacing = 1;
  bool italic = false;
  bool wrap = true;  // break lines at the rect's width
  FontFace font = FontFace::Language;
  // A dark drop shadow keeps texts legible over a bright warehouse.
  bool shadow = false;
  Vec4 shadowColor{0, 0, 0, 0.6f};
  // Scene data that must not leave the process (a cipher's text): the UI dump writes *** for it.
  bool secret = false;
};

}  // namespace ds
