/*
 * Walks the node trees of the shown canvases, in ascending sort order, and reports elements that
 * collide, spill or hang out of place. The walk numbers pictures, texts and controls with one
 * shared counter, so a higher index means drawn later, and a dim or modal panel met on the way
 * discards what it puts out of play. Spills are recorded during the walk; the other kinds need the
 * complete lists and are found in one pass afterwards. Gathered rects are in screen pixels, scaled
 * from canvas units and cut to the masks above them. A glob matcher for element paths stands
 * beside the audit.
 */
#include "platform/ui/LayoutAudit.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Graphic.h"

namespace ds::ui {
namespace {

bool IsAncestor(const Node* a, const Node* b) {  // a is b or above it
  for (const Node* n = b; n; n = n->Parent())
    if (n == a) return true;
  return false;
}

bool IsControl(const Node& n) { return n.Get<Button>() || n.Get<Switch>() || n.Get<Slider>(); }

// The search starts at the node itself, so a control owns its own picture as well as those below
// it.
const Node* OwningControl(const Node* n) {
  for (; n; n = n->Parent())
    if (IsControl(*n)) return n;
  return nullptr;
}

// Disjoint rects give an inverted result: spans 0..10 and 20..30 yield min 20, max 10. Test it
// with Shares or a positive size before using it as an area.
UiRect Intersect(const UiRect& a, const UiRect& b) { return {glm::max(a.min, b.min), glm::min(a.max, b.max)}; }
// Both axes must exceed the tolerance, so with 4 pixels allowed a strip 3 wide and 200 tall does
// not count.
bool Shares(const UiRect& i, float tol) { return i.max.x - i.min.x > tol && i.max.y - i.min.y > tol; }
bool Inside(const UiRect& inner, const UiRect& outer, float tol) {
  return inner.min.x >= outer.min.x - tol && inner.min.y >= outer.min.y - tol && inner.max.x <= outer.max.x + tol &&
         inner.max.y <= outer.max.y + tol;
}
UiRect Scaled(const UiRect& r, float s) { return {r.min * s, r.max * s}; }

struct Gfx {
  int index;
  const Node* node;
  UiRect px;
  std::optional<UiRect> hole;
  float alpha;
  bool cover;  // an opaque panel: what it lies over is out of sight
};

// A text or a control to be judged. For a text the rect is that of its inked glyphs, not of its
// node.
struct Item {
  int index;
  const Node* node;
  UiRect px;
  bool text;
};

struct Walk {
  float tol = 2;
  float scale = 1;
  Vec2 screen{0};
  int counter = 0;
  std::vector<Gfx> gfx;
  std::vector<Item> items;
  std::vector<LayoutFault> faults;

  void Fault(LayoutFault::Kind kind, const Node& a, const Node* b, const UiRect& area) {
    LayoutFault f;
    f.kind = kind;
    f.a = PathOf(a);
    if (b) f.b = PathOf(*b);
    f.area = area;
    faults.push_back(f);
  }

  // The clip is passed by value, so a mask met in one branch does not affect its siblings. A
  // hidden node ends its branch, while one without a laid-out rect is skipped but its children are
  // still visited.
  void Visit(const Node& n, std::optional<UiRect> clip) {
    if (!n.IsShownSelf()) return;
    auto* rt = n.Get<RectLayout>();
    if (rt && rt->laidOut && rt->canvasAlpha > 0.01f) {
      const UiRect rect = Scaled(rt->canvasRect, scale);
      const UiRect visible = clip ? Intersect(rect, *clip) : rect;
      for (auto& c : n.Components()) {
        if (!c->enabled()) continue;
        if (auto* img = dynamic_cast<const Image*>(c.get())) {
          // Alphas multiply: a colour alpha of 0.5 on a canvas alpha of 0.5 gives 0.25, too faint
          // to count as a dim.
          const bool fullScreenDim = img->raycastTarget && img->color.a * rt->canvasAlpha >= 0.3f &&
                                     Inside(UiRect{Vec2(0), screen}, visible, tol);
          const float a = img->color.a * rt->canvasAlpha;
          if (fullScreenDim) {
            // A dim over the whole screen: what was drawn so far is out of play.
            gfx.clear();
            items.clear();
            faults.clear();
          } else if (img->backdrop.a * rt->canvasAlpha > 0.01f) {
            // A modal panel dims everything around it; what lies under a see-through panel still
            // shows through it and is judged with it.
            const bool opaque = a >= 0.98f;
            // An opaque panel discards everything gathered so far, even beside it; a see-through
            // one keeps what shares some area with it.
            auto dimmed = [&](const UiRect& r) { return opaque || !Shares(Intersect(r, visible), 0); };
            std::erase_if(gfx, [&](const Gfx& g) { return dimmed(g.px); });
            std::erase_if(items, [&](const Item& it) { return dimmed(it.px); });
            faults.clear();
          }
          // Tested after the backdrop, so a panel whose own colour is transparent still dims what
          // was drawn before it.
          if (a <= 0.01f) continue;
          // Pictures belonging to a control are not covers; the control is judged as an item of
          // its own.
          Gfx g{counter++, &n, visible, std::nullopt, a, a >= 0.98f && img->raycastTarget && !OwningControl(&n)};
          if (const Node* h = img->cutout.Get())
            if (auto* hrt = h->Get<RectLayout>(); hrt && hrt->laidOut) g.hole = Scaled(hrt->canvasRect, scale);
          gfx.push_back(g);
        } else if (auto* txt = dynamic_cast<const Text*>(c.get())) {
          if (txt->color.a * rt->canvasAlpha <= 0.01f) continue;
          if (txt->text.find_first_not_of(" \t\r\n") == std::string::npos) continue;
          const UiRect ink = Scaled(TextInkRect(*txt, *rt, scale), scale);
          if (ink.Size().x <= 0 || ink.Size().y <= 0) continue;
          // Compared with the unclipped rect, so a text scrolled partly out of a mask is not taken
          // for a spill.
          if (!Inside(ink, rect, tol)) Fault(LayoutFault::Kind::Spills, n, nullptr, ink);
          const UiRect seen = clip ? Intersect(ink, *clip) : ink;
          if (seen.Size().x > 0 && seen.Size().y > 0) items.push_back({counter++, &n, seen, true});
        }
      }
      if (IsControl(n) && visible.Size().x > 0 && visible.Size().y > 0) items.push_back({counter++, &n, visible, false});
      // Set after the node's own parts are gathered, so it applies to the children. It already
      // includes the outer clip, so nested masks narrow one another.
      if (n.Get<RectMask>()) clip = visible;
    }
    for (size_t i = 0; i < n.ChildCount(); ++i) Visit(*n.Child(i), clip);
  }

  // Something opaque drawn after `first` and before `last` lies over `area` of `below`.
  bool HiddenBetween(int first, int last, const UiRect& area, const Node* below) const {
    // One cover must contain the whole area; two that hide half each do not count. A cutout
    // touching the area disqualifies its cover, and so does being the lower element's own node or
    // ancestor.
    for (const Gfx& g : gfx) {
      if (!g.cover || g.index <= first || g.index >= last || IsAncestor(g.node, below)) continue;
      if (!Inside(area, g.px, 0)) continue;
      if (g.hole && Shares(Intersect(area, *g.hole), 0)) continue;
      return true;
    }
    return false;
  }

  // The nearest element above `n` that draws a box of its own.
  const Node* BoxOf(const Node& n) const {
    for (const Node* p = n.Parent(); p; p = p->Parent()) {
      auto* rt = p->Get<RectLayout>();
      if (!rt || !rt->laidOut) continue;
      for (const Image* img : p->GetAll<Image>())
        if (img->enabled() && img->color.a * rt->canvasAlpha >= 0.5f) return p;
    }
    return nullptr;
  }

  void Judge() {
    const UiRect screenRect{Vec2(0), screen};
    for (size_t i = 0; i < items.size(); ++i) {
      const Item& a = items[i];
      // Overlaps with later items.
      for (size_t j = i + 1; j < items.size(); ++j) {
        // Items are stored in drawing order, so `b` lies above `a` and the pair is met once.
        const Item& b = items[j];
        const UiRect shared = Intersect(a.px, b.px);
        if (!Shares(shared, tol)) continue;
        if (IsAncestor(a.node, b.node) || IsAncestor(b.node, a.node)) continue;
        if (HiddenBetween(a.index, b.index, shared, a.node)) continue;
        Fault(LayoutFault::Kind::Overlap, *a.node, b.node, shared);
      }
      // Pictures drawn across a text.
      if (a.text) {
        for (const Gfx& g : gfx) {
          if (g.index <= a.index || g.cover || g.alpha < 0.3f || IsAncestor(a.node, g.node)) continue;
          const UiRect shared = Intersect(a.px, g.px);
          if (!Shares(shared, tol) || HiddenBetween(a.index, g.index, shared, a.node)) continue;
          // A control's own picture over the text is its overlap with the text, judged above.
          if (const Node* owner = OwningControl(g.node)) {
            auto* ort = owner->Get<RectLayout>();
            // A picture that reaches the text although its control's rect does not is still
            // reported below.
            if (ort && Shares(Intersect(a.px, Scaled(ort->canvasRect, scale)), tol)) continue;
          }
          Fault(LayoutFault::Kind::DrawnOver, *a.node, g.node, shared);
        }
        // A text laid partly over a picture that is not its background (an icon beside it).
        for (const Gfx& g : gfx) {
          if (g.index >= a.index || g.alpha < 0.3f || IsAncestor(g.node, a.node)) continue;
          const UiRect shared = Intersect(a.px, g.px);
          // A text wholly inside an earlier picture, within the tolerance, has it as its
          // background.
          if (!Shares(shared, tol) || Inside(a.px, g.px, tol)) continue;
          if (HiddenBetween(g.index, a.index, shared, g.node)) continue;
          Fault(LayoutFault::Kind::AcrossPicture, *a.node, g.node, shared);
        }
      }
      if (!Inside(a.px, screenRect, tol)) {
        Fault(LayoutFault::Kind::OffScreen, *a.node, nullptr, a.px);
      } else if (const Node* box = BoxOf(*a.node)) {
        const UiRect boxPx = Scaled(box->Get<RectLayout>()->canvasRect, scale);
        // A text already reported as spilling out of its own rect is not reported a second time
        // for leaving the box.
        const bool spilt = std::any_of(faults.begin(), faults.end(), [&](const LayoutFault& f) {
          return f.kind == LayoutFault::Kind::Spills && f.a == PathOf(*a.node);
        });
        if (!spilt && !Inside(a.px, boxPx, tol)) Fault(LayoutFault::Kind::OutsideBox, *a.node, box, a.px);
      }
    }
  }
};

}  // namespace

std::string LayoutFault::Describe() const {
  // Indexed by the enum's value: the order must follow LayoutFault::Kind, and a new kind needs its
  // entry here.
  const char* names[] = {"overlap", "drawn over", "across a picture", "spills out of its rect", "outside its box",
                         "off the screen"};
  char area_[96];
  std::snprintf(area_, sizeof area_, " [%.0f,%.0f .. %.0f,%.0f]", area.min.x, area.min.y, area.max.x, area.max.y);
  std::string s = std::string(names[static_cast<int>(kind)]) + ": " + a;
  if (!b.empty()) s += (kind == Kind::OutsideBox ? " outside " : kind == Kind::DrawnOver ? " under " : kind == Kind::AcrossPicture ? " across " : " / ") + b;
  return s + area_;
}

std::vector<LayoutFault> AuditLayout(Scene& scene, float tolerance) {
  std::vector<Canvas*> canvases = scene.FindAll<Canvas>();
  // Drawing order decides which element covers or dims another; the stable sort keeps the found
  // order among canvases with equal sortOrder.
  std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  Walk w;
  for (Canvas* c : canvases) {
    if (!c->node().IsShown()) continue;
    w.scale = c->scaleFactor();
    w.screen = c->screenSize();
    // The tolerance comes in canvas units: 2 at a scale of 1.5 allows 3 pixels.
    w.tol = tolerance * w.scale;
    const Node& root = c->node();
    for (size_t i = 0; i < root.ChildCount(); ++i) w.Visit(*root.Child(i), std::nullopt);
  }
  // Runs once after the last canvas, so elements of different canvases are compared too.
  w.Judge();
  return w.faults;
}

bool PathMatches(const std::string& pattern, const std::string& path) {
  // Iterative glob with backtracking to the last '*'.
  size_t p = 0, s = 0, star = std::string::npos, mark = 0;
  while (s < path.size()) {
    if (p < pattern.size() && pattern[p] == path[s]) {
      ++p;
      ++s;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = s;
    } else if (star != std::string::npos) {
      // Lets the last '*' take one more character and retries. For "*ab" on "aab", 'b' fails
      // against the second 'a', the star takes the first 'a', and "ab" then matches.
      p = star + 1;
      s = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The whole path must be matched: leftover pattern fails, though trailing stars may stand for
  // nothing, so "a*" matches "a".
  return p == pattern.size();
}

}  // namespace ds::ui
