/*
 * Turns anchors and scales into rectangles on screen and sends fingers and keys to the controls in
 * them. Each frame a canvas lays out its tree and then, if interactive, routes touches. LayoutNode
 * stores the results in each RectLayout, where hit tests, focus moves and the ui helpers read them
 * back. HitTest finds the topmost graphic, HandlerAt climbs from it to a control, and
 * ReachableControls takes the same path, so keys reach only what a finger could press. presses_
 * follows each finger from down to up, and focus_ holds the control chosen by keys.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiRenderer.h"

namespace ds {

namespace {
// Calls `lay` on each child of `n` (whose layout is `rt`, or null) the layout goes down to: every
// child, or only the shown ones below a holder whose hidden children wait.
template <class Lay>
void ForChildrenToLayOut(Node& n, RectLayout* rt, Lay&& lay) {
  if (!rt || !rt->hiddenChildrenWait) {
    for (size_t i = 0; i < n.ChildCount(); ++i) lay(*n.Child(i));
    return;
  }
  if (const std::vector<Node*>* shown = rt->ShownChildren()) {
    // Hidden while the holder was hidden, a child is still listed: its own flag is the word.
    for (Node* child : *shown)
      if (child->IsShownSelf()) lay(*child);
    return;
  }
  for (size_t i = 0; i < n.ChildCount(); ++i)
    if (Node* child = n.Child(i); child->IsShownSelf()) lay(*child);
}
}  // namespace

void Canvas::OnCreate() {
  scene().List(*this);
  ui::EnsureOverlayPass();
  Layout();
}

void Canvas::OnRemove() { scene().Unlist(*this); }

void Canvas::OnFrame() {
  Layout();
  if (interactive) RoutePointers();
}

void Canvas::Layout() { Layout(Input::ScreenSize()); }

void Canvas::Layout(Vec2 screenPx) {
  // At least one pixel each way keeps scale_ above zero, since size_ divides by it. With a
  // reference of 1080 x 1920 and a screen of 540 x 1170 the ratios are 0.5 and about 0.61; scale_
  // is 0.5 and size_ 1080 x 2340.
  screen_ = glm::max(screenPx, Vec2(1));
  // The whole reference stays on screen; the longer side gains units (a 19.5:9 phone gets a wider canvas).
  scale_ = std::min(screen_.x / referenceSize.x, screen_.y / referenceSize.y);
  size_ = screen_ / scale_;
  const UiRect root{Vec2(0), size_};
  auto* rt = node().Get<RectLayout>();
  if (rt) {
    rt->localRect = rt->canvasRect = root;
    rt->toCanvas = {};
    rt->canvasAlpha = rt->alpha;
    rt->laidOut = true;
  }
  const float alpha = rt ? rt->alpha : 1.f;
  ForChildrenToLayOut(node(), rt, [&](Node& child) { LayoutNode(child, root, UiTransform{}, alpha); });
}

// Lays out one subtree from the values its parent kept at the last layout, without walking the
// rest of the canvas.
void Canvas::LayoutElement(Node& element) {
  Node* parent = element.Parent();
  if (!parent || !element.IsDescendantOf(&node())) return;
  auto* prt = parent->Get<RectLayout>();
  if (parent == &node()) {
    LayoutNode(element, {Vec2(0), size_}, UiTransform{}, prt ? prt->alpha : 1.f);
  } else if (prt && prt->laidOut) {
    LayoutNode(element, prt->localRect, prt->toCanvas, prt->canvasAlpha);
  } else {
    Layout(screen_);  // a parent with no layout of its own passes its parent's on: start at the top
  }
}

// The layout skips a hidden child of a holder whose hidden children wait, so its rects may be old
// when it appears; it is laid out here at once and not only at the next frame. Under any other
// parent hidden children are laid out with the rest, and nothing is due.
void RectLayout::OnShow() {
  RectLayout* holder = Holder();
  if (!holder) return;
  holder->shownStale_ = true;
  if (Canvas* canvas = node().GetInParent<Canvas>()) canvas->LayoutElement(node());
}

void RectLayout::OnHide() {
  if (RectLayout* holder = Holder()) holder->shownStale_ = true;
}
void RectLayout::OnRemove() {
  if (RectLayout* holder = Holder()) holder->shownStale_ = true;
}

RectLayout* RectLayout::Holder() const {
  Node* parent = node().Parent();
  auto* prt = parent ? parent->Get<RectLayout>() : nullptr;
  return prt && prt->hiddenChildrenWait ? prt : nullptr;
}

const std::vector<Node*>* RectLayout::ShownChildren() {
  const Node& n = node();
  // The list is rebuilt when a child reported a change or the count differs. Reports come from the
  // RectLayout hooks OnShow, OnHide and OnRemove, so a child without a RectLayout could change
  // unseen: the loop stops there and the result is null.
  if (shownStale_ || childrenSeen_ != n.ChildCount()) {
    shownChildren_.clear();
    untracked_ = false;
    for (size_t i = 0; i < n.ChildCount() && !untracked_; ++i) {
      Node* child = n.Child(i);
      untracked_ = !child->Get<RectLayout>();
      if (child->IsShownSelf()) shownChildren_.push_back(child);
    }
    childrenSeen_ = n.ChildCount();
    shownStale_ = false;
  }
  return untracked_ ? nullptr : &shownChildren_;
}

void Canvas::LayoutNode(Node& n, const UiRect& parentRect, const UiTransform& parentToCanvas, float parentAlpha) {
  UiRect rect = parentRect;
  UiTransform toCanvas = parentToCanvas;
  float alpha = parentAlpha;
  auto* rt = n.Get<RectLayout>();
  if (rt) {
    const Vec2 psize = parentRect.Size();
    // Example: in a parent of 100 x 50 at 0,0, anchors 0 and 1 with sizeDelta -20,-10, pivot 0.5
    // and no anchored position give size 80 x 40 and pivotPos 50,25, so the rect runs from 10,5 to
    // 90,45. With both anchors equal, sizeDelta is the size itself.
    const Vec2 aMin = parentRect.min + rt->anchorMin * psize;
    const Vec2 aMax = parentRect.min + rt->anchorMax * psize;
    const Vec2 size = (aMax - aMin) + rt->sizeDelta;
    const Vec2 pivotPos = aMin + (aMax - aMin) * rt->pivot + rt->anchoredPosition();
    rect.min = pivotPos - rt->pivot * size;
    rect.max = rect.min + size;
    const Vec2 s{n.localScale.x, n.localScale.y};
    // The offset keeps the pivot in place while the scale changes: for a pivot at 50 and scale 2
    // under a parent without a transform it is -50, so an edge at 40 lands at 30 and one at 60 at
    // 70.
    toCanvas.offset = parentToCanvas.offset + parentToCanvas.scale * pivotPos * (Vec2(1) - s);
    toCanvas.scale = parentToCanvas.scale * s;
    alpha = parentAlpha * rt->alpha;
    rt->localRect = rect;
    // A negative scale swaps the corners, so they are sorted again for the Contains tests.
    const Vec2 a = toCanvas.Apply(rect.min), b = toCanvas.Apply(rect.max);
    rt->canvasRect = {glm::min(a, b), glm::max(a, b)};
    rt->toCanvas = toCanvas;
    rt->canvasAlpha = alpha;
    rt->laidOut = true;
  }
  ForChildrenToLayOut(n, rt, [&](Node& child) { LayoutNode(child, rect, toCanvas, alpha); });
}

namespace {
// Visits a node before its children and lets later hits overwrite best, so a child wins over its
// parent and a later sibling over an earlier one. A child is tested even when the point misses its
// parent, unless a mask cuts it off.
void HitWalk(const Node& n, Vec2 p, Node*& best) {
  if (!n.IsShownSelf()) return;
  auto* rt = n.Get<RectLayout>();
  // Outside a mask nothing below it can be hit.
  if (n.Get<RectMask>() && rt && rt->laidOut && !rt->canvasRect.Contains(p)) return;
  for (auto& c : n.Components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (!g || !g->raycastTarget || !g->enabled()) continue;
    // A modal panel takes the presses of the whole canvas, not only those on its rect.
    auto* img = dynamic_cast<Image*>(g);
    const bool modal = img && img->backdrop.a > 0;
    if (rt && rt->laidOut && rt->canvasAlpha > 0.001f && (modal || rt->canvasRect.Contains(p)))
      best = const_cast<Node*>(&n);
    break;
  }
  for (size_t i = 0; i < n.ChildCount(); ++i) HitWalk(*n.Child(i), p, best);
}
}  // namespace

Node* Canvas::HitTest(Vec2 screenPx) const {
  // HitWalk looks only at each node's own flag, from the canvas's children down, so a hidden
  // canvas or ancestor is ruled out here.
  if (!node().IsShown()) return nullptr;
  Node* best = nullptr;
  const Vec2 p = ScreenToCanvas(screenPx);
  for (size_t i = 0; i < node().ChildCount(); ++i) HitWalk(*node().Child(i), p, best);
  return best;
}

PointerHandler* Canvas::HandlerAt(Vec2 screenPx, Node** nodeOut) const {
  Node* hit = HitTest(screenPx);
  // Climbing lets a press on a label inside a button reach the button; the canvas's own node is
  // not asked.
  for (Node* n = hit; n && n != &node(); n = n->Parent()) {
    for (auto& c : n->Components()) {
      if (auto* h = dynamic_cast<PointerHandler*>(c.get())) {
        if (!h->AcceptsPointer()) return nullptr;  // a disabled control still takes the hit
        if (nodeOut) *nodeOut = n;
        return h;
      }
    }
  }
  return nullptr;
}

UiRect Canvas::ScreenRect(const Node& n) const {
  auto* rt = n.Get<RectLayout>();
  if (!rt) return {};
  return {rt->canvasRect.min * scale_, rt->canvasRect.max * scale_};
}

void Canvas::RoutePointers() {
  const std::vector<Touch> touches = Input::Touches();  // a copy: handlers may run anything
  std::set<int> seen;
  auto event = [&](const Touch& t, const Press& pr) {
    PointerEvent e;
    e.fingerId = t.fingerId;
    e.screenPosition = t.position;
    e.canvasPosition = ScreenToCanvas(t.position);
    e.delta = t.position - pr.last;
    return e;
  };
  // handler is a plain pointer, so it is called only while handlerOwner still finds its component;
  // the node may have been removed since the press began.
  auto alive = [](const Press& pr) { return pr.handler && pr.handlerOwner; };
  // A canvas drawn above this one that has a control under the point takes the press.
  auto coveredAbove = [&](Vec2 p) {
    for (Canvas* other : scene().FindAllListed<Canvas>()) {
      if (other == this || other->sortOrder <= sortOrder || !other->interactive) continue;
      if (other->HitTest(p)) return true;
    }
    return false;
  };
  for (const Touch& t : touches) {
    seen.insert(t.fingerId);
    auto it = presses_.find(t.fingerId);
    const bool ending = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    if (t.phase == TouchPhase::Began && it != presses_.end()) {
      // A finger id reused without an end: close the old press first.
      Press old = it->second;
      presses_.erase(it);
      if (alive(old)) old.handler->OnPointerUp(event(t, old), false);
      it = presses_.end();
    }
    // A finger without a press starts one in any phase but an ending one, so a missed Began still
    // gives OnPointerDown.
    if (it == presses_.end()) {
      if (ending) continue;
      focus_.Reset();  // a finger took over from the keys
      Press pr;
      pr.last = t.position;
      Node* hitNode = nullptr;
      PointerHandler* h = coveredAbove(t.position) ? nullptr : HandlerAt(t.position, &hitNode);
      if (h) {
        pr.handler = h;
        pr.node = hitNode;
        pr.handlerOwner = dynamic_cast<Component*>(h);
      }
      // Stored even without a handler: a finger that came down beside a control then has an entry
      // and cannot press a control it slides onto. Stored before the call, since OnPointerDown may
      // run any code.
      presses_[t.fingerId] = pr;
      if (h) h->OnPointerDown(event(t, pr));
      continue;
    }
    Press& pr = it->second;
    if (ending) {
      // The entry is gone before the handler runs, so whatever that does to presses_ cannot touch
      // this press. over is true only when the finger ended on the same handler, never on a
      // cancel.
      Press done = pr;
      presses_.erase(it);
      if (alive(done)) {
        const bool over = t.phase == TouchPhase::Ended && HandlerAt(t.position) == done.handler;
        done.handler->OnPointerUp(event(t, done), over);
      }
      continue;
    }
    if (t.position != pr.last) {
      if (alive(pr)) pr.handler->OnPointerDrag(event(t, pr));
      // The drag handler may have changed presses_, which could leave pr dangling, so the entry is
      // looked up again. last moves on after the event, whose delta is measured from it.
      auto again = presses_.find(t.fingerId);
      if (again != presses_.end()) again->second.last = t.position;
    }
  }
  // Fingers that vanished without an end (a backend dropped them): release, no click.
  for (auto it = presses_.begin(); it != presses_.end();) {
    if (seen.count(it->first)) {
      ++it;
      continue;
    }
    Touch t;
    t.fingerId = it->first;
    Press done = it->second;
    it = presses_.erase(it);
    if (alive(done)) {
      t.position = done.last;
      done.handler->OnPointerUp(event(t, done), false);
    }
  }
}

std::vector<Node*> Canvas::ReachableControls() const {
  std::vector<Node*> out;
  const_cast<Node&>(node()).ForEachDescendant([&](Node& n) {
    if (&n == &node() || !n.IsShown()) return;
    PointerHandler* h = nullptr;
    if (auto* b = n.Get<Button>()) h = b;
    else if (auto* sw = n.Get<Switch>()) h = sw;
    else if (auto* sl = n.Get<Slider>()) h = sl;
    if (!h || !h->AcceptsPointer()) return;
    auto* rt = n.Get<RectLayout>();
    if (!rt || !rt->laidOut) return;
    // Reachable when a press at its centre would land on it (nothing modal covers it).
    if (HandlerAt(CanvasToScreen(rt->canvasRect.Center())) == h) out.push_back(&n);
  });
  return out;
}

Node* Canvas::DefaultControl() const {
  const std::vector<Node*> controls = ReachableControls();
  if (controls.empty()) return nullptr;
  // The panel drawn on top is the one holding the last reachable control; a control standing
  // alone on the canvas is no panel, and then the canvas's first control is the default.
  Node* panel = controls.back();
  while (panel->Parent() && panel->Parent() != &node()) panel = panel->Parent();
  if (panel == controls.back()) return controls.front();
  // With button A on the canvas and then panel P holding B and C, the last control is C, its panel
  // is P, and the result is B.
  for (Node* c : controls)
    for (Node* n = c; n && n != &node(); n = n->Parent())
      if (n == panel) return c;
  return controls.front();
}

bool Canvas::MoveFocus(Vec2 dir) {
  const std::vector<Node*> controls = ReachableControls();
  if (controls.empty()) {
    focus_.Reset();
    return false;
  }
  Node* current = focus_.Get();
  if (!current || std::find(controls.begin(), controls.end(), current) == controls.end()) {
    focus_ = DefaultControl();
    return true;
  }
  if (glm::length(dir) < 1e-6f) return true;
  const Vec2 d = glm::normalize(dir);
  // Sideways on a focused slider moves its value a tenth of its range.
  if (auto* slider = current->Get<Slider>(); slider && std::abs(d.x) > std::abs(d.y)) {
    float step = (slider->maxValue - slider->minValue) * 0.1f;
    // For whole numbers the step is rounded and at least 1: a range of 0 to 5 gives 0.5 and so 1,
    // a range of 0 to 30 gives 3. copysign keeps the direction when maxValue is below minValue.
    if (slider->wholeNumbers) step = std::copysign(std::max(1.f, std::round(std::abs(step))), step);
    slider->SetValue(slider->value() + (d.x > 0 ? step : -step));
    return true;
  }
  const Vec2 from = current->Get<RectLayout>()->canvasRect.Center();
  Node* best = nullptr;
  float bestScore = 0;
  for (Node* c : controls) {
    if (c == current) continue;
    const Vec2 delta = c->Get<RectLayout>()->canvasRect.Center() - from;
    const float along = glm::dot(delta, d);
    if (along <= 1e-3f) continue;
    const float across = std::abs(delta.x * d.y - delta.y * d.x);
    // A control 100 ahead in line scores 100; one 60 ahead and 20 aside scores 60 + 80 = 140 and
    // loses.
    const float score = along + 4 * across;  // prefer what lies straight ahead: the same row or column
    if (!best || score < bestScore) {
      best = c;
      bestScore = score;
    }
  }
  if (best) focus_ = best;
  return true;
}

bool Canvas::SubmitFocus() {
  Node* n = focus_.Get();
  if (!n || !n->IsShown()) return false;
  // A focused control that a panel has covered since is out of reach for the keys too.
  const std::vector<Node*> reachable = ReachableControls();
  if (std::find(reachable.begin(), reachable.end(), n) == reachable.end()) return false;
  if (auto* b = n->Get<Button>()) {
    b->Click();
    return true;
  }
  if (auto* sw = n->Get<Switch>(); sw && sw->AcceptsPointer()) {
    sw->Toggle();
    return true;
  }
  return false;
}

namespace ui {

std::vector<Canvas*> CanvasesByOrder(Scene& scene, bool topFirst) {
  std::vector<Canvas*> all = scene.FindAllListed<Canvas>();
  // The stable sort keeps canvases of equal sortOrder in listing order, in both directions.
  std::stable_sort(all.begin(), all.end(), [topFirst](Canvas* a, Canvas* b) {
    return topFirst ? a->sortOrder > b->sortOrder : a->sortOrder < b->sortOrder;
  });
  return all;
}

namespace {
Canvas* FocusCanvas(Scene& scene) {
  // A canvas on top without a reachable control is passed over, so the keys fall through to the
  // next one below.
  for (Canvas* c : CanvasesByOrder(scene, true))
    if (c->interactive && !c->ReachableControls().empty()) return c;
  return nullptr;
}
}  // namespace

bool IsOverControl(Scene& scene, Vec2 screenPx) {
  for (Canvas* c : CanvasesByOrder(scene, true)) {
    if (!c->interactive || !c->HitTest(screenPx)) continue;
    PointerHandler* h = c->HandlerAt(screenPx);
    return h && !dynamic_cast<PointerTarget*>(h);  // the topmost canvas under the point decides
  }
  return false;
}

bool PressButton(Scene& scene, const std::string& path) {
  Node* n = scene.FindByPath(path);
  Canvas* canvas = n ? n->GetInParent<Canvas>() : nullptr;
  Button* b = n ? n->Get<Button>() : nullptr;
  if (!canvas || !b) return false;
  const auto reachable = canvas->ReachableControls();
  if (std::find(reachable.begin(), reachable.end(), n) == reachable.end()) return false;
  b->Click();
  return true;
}

bool MoveFocus(Scene& scene, Vec2 dir) {
  Canvas* c = FocusCanvas(scene);
  return c && c->MoveFocus(dir);
}

bool SubmitFocus(Scene& scene) {
  Canvas* c = FocusCanvas(scene);
  return c && c->SubmitFocus();
}

std::string PathOf(const Node& node) {
  std::string path = node.name;
  for (const Node* p = node.Parent(); p; p = p->Parent()) path = p->name + "/" + path;
  return path;
}

namespace {
// Tabs and line breaks separate the fields and records of DumpTexts, so they must not appear as
// such inside a text.
std::string Escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') continue;
    else out += c;
  }
  return out;
}
}  // namespace

void DumpTexts(Scene& scene, std::ostream& out) {
  for (auto& root : scene.Roots()) {
    root->ForEachDescendant([&](Node& n) {
      for (Text* t : n.GetAll<Text>())
        out << PathOf(n) << '\t' << ((n.IsShown() && t->enabled()) ? 1 : 0) << '\t'
            << (t->secret ? std::string("***") : Escaped(t->text)) << '\n';
    });
  }
}

Vec2 ScreenPosition(const Node& node) {
  auto* rt = node.Get<RectLayout>();
  Canvas* canvas = node.GetInParent<Canvas>();
  if (!rt || !canvas || !rt->laidOut) return Vec2(0);
  const UiRect& r = rt->canvasRect;
  return canvas->CanvasToScreen(r.min + r.Size() * rt->pivot);
}

bool PlaceAtScreen(Node& node, Vec2 px) {
  auto* rt = node.Get<RectLayout>();
  Canvas* canvas = node.GetInParent<Canvas>();
  Node* parent = node.Parent();
  if (!rt || !canvas || !parent || !rt->laidOut) return false;
  // Move the pivot by the difference, in the parent's layout space, and keep the rect current.
  const Vec2 now = ScreenPosition(node);
  Vec2 parentScale{1};
  if (auto* prt = parent->Get<RectLayout>(); prt && prt->laidOut) parentScale = prt->toCanvas.scale;
  // With 2 pixels per canvas unit and a parent scaled 0.5, a move of 20 pixels is 10 canvas units
  // and 20 local ones. A parent scale of zero gives no move on that axis.
  const Vec2 deltaUnits = canvas->ScreenToCanvas(px) - canvas->ScreenToCanvas(now);
  const Vec2 local{parentScale.x != 0 ? deltaUnits.x / parentScale.x : 0.f,
                   parentScale.y != 0 ? deltaUnits.y / parentScale.y : 0.f};
  rt->SetAnchoredPosition(rt->anchoredPosition() + local);
  // The node's own rects are moved by hand so that ScreenPosition is right before the next layout;
  // those of its descendants follow with that layout.
  rt->canvasRect.min += deltaUnits;
  rt->canvasRect.max += deltaUnits;
  rt->localRect.min += local;
  rt->localRect.max += local;
  return true;
}

Vec2 ScreenSize(const Node& node) {
  auto* rt = node.Get<RectLayout>();
  Canvas* canvas = node.GetInParent<Canvas>();
  if (!rt || !canvas || !rt->laidOut) return Vec2(0);
  return canvas->CanvasToScreen(rt->canvasRect.Size());
}

Node& MakeCanvas(Scene& scene, const std::string& name) {
  Node& n = scene.CreateNode(name);
  // Canvas lays itself out in OnCreate and reads the node's RectLayout there, so the RectLayout is
  // added first.
  n.Add<RectLayout>().Stretch();
  n.Add<Canvas>();
  return n;
}

Node& MakeRect(Scene& scene, Node& parent, const std::string& name, const RectSpec& rect) {
  Node& n = scene.CreateNode(name, &parent);
  auto& rt = n.Add<RectLayout>();
  rt.anchorMin = rect.anchorMin;
  rt.anchorMax = rect.anchorMax;
  rt.pivot = rect.pivot;
  rt.sizeDelta = rect.size;
  rt.SetAnchoredPosition(rect.position);
  return n;
}

Node& MakeFill(Scene& scene, Node& parent, const std::string& name) {
  Node& n = scene.CreateNode(name, &parent);
  n.Add<RectLayout>().Stretch();
  return n;
}

RectSpec At(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivot) {
  RectSpec s;
  // Equal anchors shrink the anchor area to a point, so LayoutNode takes size as the full size.
  s.anchorMin = s.anchorMax = anchor;
  s.position = position;
  s.size = size;
  s.pivot = pivot;
  return s;
}

}  // namespace ui
}  // namespace ds
