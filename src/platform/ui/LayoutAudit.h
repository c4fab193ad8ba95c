#pragma once
// Finds what a player would see as a broken layout on the screen as last laid out: texts and
// controls on top of one another, a picture drawn across a text, a text spilling out of its rect,
// an element hanging out of the box it sits in or off the screen. What lies behind a modal panel
// (dimmed) or under an opaque panel is out of sight and not judged; a control and the texts and
// pictures inside it belong together.
#include <string>
#include <vector>

#include "platform/ui/RectLayout.h"

namespace ds {
class Scene;
namespace ui {

struct LayoutFault {
  enum class Kind { Overlap, DrawnOver, AcrossPicture, Spills, OutsideBox, OffScreen };
  Kind kind = Kind::Overlap;
  std::string a;  // path of the element judged
  std::string b;  // path of the other element (the box for OutsideBox; empty for Spills/OffScreen)
  UiRect area;    // the offending area, screen pixels
  std::string Describe() const;
};

// `tolerance`: canvas units two rects may share (or a text may poke out) before it counts.
std::vector<LayoutFault> AuditLayout(Scene& scene, float tolerance = 2);

// Glob match with '*' for any run of characters: allow-lists of paths.
bool PathMatches(const std::string& pattern, const std::string& path);

}  // namespace ui
}  // namespace ds
