#include "platform/core/Scene.h"

#include <algorithm>
#include <iterator>

#include "platform/core/Log.h"

namespace ds {
namespace {
constexpr double kTimeEpsilon = 1e-6;
}

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(engine),
      name_(std::move(name)),
      buildIndex_(buildIndex),
      routines_(engine.time(), [&engine](const std::string& e) { engine.ReportError(e); }) {}

Scene::~Scene() {
  Shutdown();
  ext_.clear();
  for (PendingStart& p : pendingStart_)
    if (p.run)
      for (Component* c : p.run->members) c->startRun_ = nullptr;
}

const Time& Scene::time() const { return engine_.time(); }

Node& Scene::CreateNode(std::string nodeName, Node* parent) {
  auto node = std::make_unique<Node>(*this, std::move(nodeName));
  Node& ref = *node;
  if (parent && &parent->scene() == this) {
    node->parent_ = parent;
    node->shownInHierarchy_ = parent->shownInHierarchy_;
    parent->children_.push_back(std::move(node));
    parent->Gained();
  } else {
    roots_.push_back(std::move(node));
  }
  return ref;
}

Node* Scene::Spawn(const Template& tpl, const Vec3& position, const Quat& rotation, Node* parent) {
  BuildScope scope(*this);
  Node& root = CreateNode(tpl.name(), parent);
  root.SetPosition(position);
  root.SetRotation(rotation);
  if (!tpl) Log::Warn("spawned an empty template: ", tpl.name());
  tpl.BuildInto(root);
  return &root;
}

Node* Scene::Spawn(const Template& tpl, Node* parent) {
  BuildScope scope(*this);
  Node& root = CreateNode(tpl.name(), parent);
  tpl.BuildInto(root);
  return &root;
}

void Scene::EndBuild() {
  if (--building_ > 0 || !active_) return;
  while (!pendingWake_.empty()) {
    std::vector<Component*> batch;
    batch.swap(pendingWake_);
    for (Component* c : batch) Wake(c);
  }
}

void Scene::Enlist(Component* c) {
  if (!active_ || building_ > 0)
    pendingWake_.push_back(c);
  else
    Wake(c);
}

void Scene::Wake(Component* c) {
  if (c->removed_ || !c->node_->IsShown()) return;  // woken when its node is shown
  if (!c->created_) {
    c->created_ = true;
    c->createdOrder_ = ++createdCount_;
    Guard(*c, "OnCreate", [c] { c->OnCreate(); });
  }
  if (!c->shownCalled_ && !c->removed_ && c->node_->IsShown()) {
    c->shownCalled_ = true;
    Guard(*c, "OnShow", [c] { c->OnShow(); });
  }
  if (!c->started_) pendingStart_.push_back(PendingStart{c, {}});
}

void Scene::Activate() {
  active_ = true;
  ++building_;
  EndBuild();
}

void Scene::ShownChanged(Node& node, bool nowShown) {
  // Visit the nodes whose effective visibility changed: this one and descendants shown themselves.
  std::vector<Node*> stack{&node};
  std::vector<Component*> affected;
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    n->shownInHierarchy_ = nowShown;  // every flag settles before any component hears of it
    for (auto& c : n->components_) affected.push_back(c.get());
    for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it)
      if ((*it)->shown_) stack.push_back(it->get());
  }
  for (Component* c : affected) {
    if (nowShown && c->startRun_) c->startRun_->dirty = true;
    if (nowShown) {
      if (active_ && building_ == 0)
        Wake(c);
      else
        pendingWake_.push_back(c);
    } else if (c->shownCalled_) {
      HideComponent(*c);
    }
  }
}

void Scene::StopRoutinesOf(Component& c) {
  if (c.ranRoutines_) routines_.StopAll(&c);
}

void Scene::HideComponent(Component& c) {
  c.shownCalled_ = false;
  Guard(c, "OnHide", [&c] { c.OnHide(); });
  StopRoutinesOf(c);
}

void Scene::RunStarts() {
  if (pendingStart_.empty()) return;
  std::vector<PendingStart> batch;
  batch.swap(pendingStart_);
  ++startPass_;
  // The queue's last entry, as a run to add to.
  auto lastRun = [this]() -> StartRun& {
    if (pendingStart_.empty() || !pendingStart_.back().run) {
      pendingStart_.push_back(PendingStart{nullptr, std::make_unique<StartRun>()});
      pendingStart_.back().run->pass = startPass_;
    }
    return *pendingStart_.back().run;
  };
  auto look = [&](Component* c) {
    if (c->removed_ || c->started_) {
      c->startRun_ = nullptr;
    } else if (c->IsActive()) {
      c->startRun_ = nullptr;
      c->started_ = true;
      startedNow_.push_back(c);
      Guard(*c, "OnStart", [c] { c->OnStart(); });
    } else if (c->node_->IsShown()) {
      c->startRun_ = nullptr;
      pendingStart_.push_back(PendingStart{c, {}});  // starts once it is enabled
    } else if (!c->startRun_ || c->startRun_->pass != startPass_) {
      // Hidden: only being shown can wake it. (Already queued this pass: that place decides.)
      StartRun& run = lastRun();
      run.members.push_back(c);
      c->startRun_ = &run;
    }
  };
  for (PendingStart& e : batch) {
    if (!e.run) {
      look(e.component);
    } else if (!e.run->dirty) {
      // None of it was shown or removed since: all of it still waits, in its order.
      if (!pendingStart_.empty() && pendingStart_.back().run) {
        StartRun& run = *pendingStart_.back().run;
        for (Component* c : e.run->members) {
          run.members.push_back(c);
          c->startRun_ = &run;
        }
      } else {
        e.run->pass = startPass_;
        pendingStart_.push_back(std::move(e));
      }
    } else {
      const std::unique_ptr<StartRun> run = std::move(e.run);
      for (size_t i = 0; i < run->members.size(); ++i) look(run->members[i]);
    }
  }
  ListStarted();
}

void Scene::ListStarted() {
  if (startedNow_.empty()) return;
  auto before = [](const Component* a, const Component* b) { return a->createdOrder_ < b->createdOrder_; };
  // Started in queue order, which is creation order but for those that waited to be shown.
  if (!std::is_sorted(startedNow_.begin(), startedNow_.end(), before))
    std::sort(startedNow_.begin(), startedNow_.end(), before);
  for (std::vector<Component*>* list : {&fixedLive_, &frameLive_}) {
    if (list->empty() || before(list->back(), startedNow_.front())) {
      list->insert(list->end(), startedNow_.begin(), startedNow_.end());
    } else if (startedNow_.size() <= 8) {
      // A few shown late, a zombie's health bar: each finds its place by halving, so the list's
      // components are hardly read.
      for (Component* c : startedNow_) list->insert(std::upper_bound(list->begin(), list->end(), c, before), c);
    } else {
      std::vector<Component*> merged;
      merged.reserve(list->size() + startedNow_.size());
      std::merge(list->begin(), list->end(), startedNow_.begin(), startedNow_.end(), std::back_inserter(merged), before);
      list->swap(merged);
    }
  }
  startedNow_.clear();
}

// Each of the two lists holds the started components, in creation order, less those found to keep
// the empty default: most of a horde's components never step, and are dropped at their first call.
void Scene::FixedStepComponents() {
  const size_t n = fixedLive_.size();
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    Component* c = fixedLive_[i];
    if (c->noFixedStep_) continue;
    fixedLive_[kept++] = c;
    if (c->IsActive()) Guard(*c, "OnFixedStep", [c] { c->OnFixedStep(); });
  }
  fixedLive_.erase(fixedLive_.begin() + static_cast<std::ptrdiff_t>(kept), fixedLive_.begin() + static_cast<std::ptrdiff_t>(n));
}

void Scene::FrameComponents() {
  const size_t n = frameLive_.size();
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    Component* c = frameLive_[i];
    if (c->noFrame_) continue;
    frameLive_[kept++] = c;
    if (c->IsActive()) Guard(*c, "OnFrame", [c] { c->OnFrame(); });
  }
  frameLive_.erase(frameLive_.begin() + static_cast<std::ptrdiff_t>(kept), frameLive_.begin() + static_cast<std::ptrdiff_t>(n));
}

// ---- delayed calls ----

void Scene::ScheduleCall(Component* owner, const std::string& callName, double delay, double period) {
  InsertCall({time().time + std::max(0.0, delay), callSeq_++, owner, Weak<Component>(owner), callName, period});
}

void Scene::InsertCall(Call call) {
  auto pos = std::upper_bound(calls_.begin(), calls_.end(), call, [](const Call& a, const Call& b) {
    return a.time < b.time || (a.time == b.time && a.seq < b.seq);
  });
  calls_.insert(pos, std::move(call));
}

void Scene::CancelCalls(const Component* owner, const std::string* callName) {
  auto match = [&](const Call& c) { return c.owner == owner && (!callName || c.name == *callName); };
  std::erase_if(calls_, match);
  for (auto& c : runningCalls_)
    if (match(c)) c.owner = nullptr;
}

bool Scene::HasCall(const Component* owner, const std::string& callName) const {
  for (auto& c : calls_)
    if (c.owner == owner && c.name == callName) return true;
  return false;
}

void Scene::RunDelayedCalls() {
  const double now = time().time + kTimeEpsilon;
  const std::uint64_t limit = callSeq_;  // calls made while running wait for the next frame
  auto due = [&](const Call& c) { return c.time <= now && c.seq < limit; };
  if (calls_.empty() || !due(calls_.front())) return;
  runningCalls_.clear();
  for (auto& c : calls_)
    if (due(c)) runningCalls_.push_back(c);
  std::erase_if(calls_, due);
  for (size_t i = 0; i < runningCalls_.size(); ++i) {
    Call call = runningCalls_[i];
    Component* owner = call.alive.Get();
    if (!runningCalls_[i].owner || !owner || owner->removed_) continue;
    if (call.period > 0) {  // repeats keep their own beat, not the frame's
      Call next = call;
      next.time += call.period;
      next.seq = callSeq_++;
      InsertCall(std::move(next));
    }
    if (!owner->CallOp(call.name)) Log::Warn("delayed call to an unknown operation: ", call.name);
  }
  runningCalls_.clear();
}

// ---- removal ----

void Scene::Remove(Node* node, float delay) {
  if (!node || &node->scene() != this) return;
  removals_.push_back({time().time + std::max(0.f, delay), Weak<Node>(node), {}});
}

void Scene::Remove(Component* component) {
  if (!component) return;
  removals_.push_back({time().time, {}, Weak<Component>(component)});
}

void Scene::FlushRemovals() {
  const double now = time().time + kTimeEpsilon;
  std::vector<PendingRemoval> due;
  for (auto& r : removals_)
    if (r.time <= now) due.push_back(r);
  if (due.empty()) return;
  std::erase_if(removals_, [&](const PendingRemoval& r) { return r.time <= now; });
  // Each removal runs its handlers and leaves the tree (its handles empty) in turn, as if freed;
  // the component lists are compacted once and the memory freed after the last, so a flush of
  // many zombies is not one pass over every list per zombie.
  std::vector<std::unique_ptr<Node>> deadNodes;
  std::vector<std::unique_ptr<Component>> deadComponents;
  for (auto& r : due) {
    if (Node* n = r.node.Get()) {
      NotifyRemoval(*n);
      Bury(n, deadNodes);
    }
    if (Component* c = r.component.Get()) {
      Node& owner = c->node();
      if (c->shownCalled_) HideComponent(*c);
      c->removed_ = true;
      if (c->started_) removedSinceCompact_.push_back(c);  // only the started are listed
      if (c->startRun_) c->startRun_->dirty = true;
      Guard(*c, "OnRemove", [c] { c->OnRemove(); });
      StopRoutinesOf(*c);
      CancelCalls(c, nullptr);
      auto it = std::find_if(owner.components_.begin(), owner.components_.end(),
                             [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
      if (it != owner.components_.end()) {
        c->ExpireHandles();
        deadComponents.push_back(std::move(*it));
        owner.components_.erase(it);
      }
    }
  }
  CompactLists();
  deadComponents.clear();
  deadNodes.clear();
}

void Scene::Bury(Node* node, std::vector<std::unique_ptr<Node>>& dead) {
  // OnRemove handlers may have removed this node's parent already; detach whatever still owns it.
  std::unique_ptr<Node> owned = node->parent_ ? node->parent_->Detach(node) : DetachRoot(node);
  if (!owned) return;
  std::vector<Node*> stack{owned.get()};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    n->ExpireHandles();
    for (auto& c : n->components_) c->ExpireHandles();
    for (auto& child : n->children_) stack.push_back(child.get());
  }
  dead.push_back(std::move(owned));
}

void Scene::NotifyRemoval(Node& node) {
  node.removing_ = true;
  for (size_t i = 0; i < node.components_.size(); ++i) {
    Component* c = node.components_[i].get();
    if (c->removed_) continue;
    if (c->shownCalled_) HideComponent(*c);
    c->removed_ = true;
    if (c->started_) removedSinceCompact_.push_back(c);  // only the started are listed
    if (c->startRun_) c->startRun_->dirty = true;
    if (c->created_) Guard(*c, "OnRemove", [c] { c->OnRemove(); });
    StopRoutinesOf(*c);
    CancelCalls(c, nullptr);
  }
  for (size_t i = 0; i < node.children_.size(); ++i) NotifyRemoval(*node.children_[i]);
}

namespace {
template <class List, class T>
size_t IndexIn(const List& list, const T* x) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == x) return i;
  return list.size();
}

template <class T, class KeyOf>
void SortByKeys(std::vector<T*>& items, KeyOf keyOf) {
  std::vector<std::pair<std::vector<size_t>, T*>> keyed;
  keyed.reserve(items.size());
  for (T* x : items) keyed.emplace_back(keyOf(*x), x);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < items.size(); ++i) items[i] = keyed[i].second;
}
}  // namespace

std::vector<size_t> Scene::HierarchyKey(const Node& node) const {
  // The node's place in a walk of the tree, as indices from the top: its root's, then 1 + each
  // child's, so that a node's own components (0, then their index) come before its children.
  std::vector<size_t> key;
  const Node* n = &node;
  for (; n->parent_; n = n->parent_) key.push_back(1 + IndexIn(n->parent_->children_, n));
  key.push_back(IndexIn(roots_, n));
  std::reverse(key.begin(), key.end());
  return key;
}

void Scene::OrderByHierarchy(std::vector<Node*>& nodes) const {
  SortByKeys<Node>(nodes, [this](const Node& n) { return HierarchyKey(n); });
}

void Scene::OrderByHierarchy(std::vector<Component*>& items) const {
  SortByKeys<Component>(items, [this](const Component& c) {
    std::vector<size_t> key = HierarchyKey(c.node());
    key.push_back(0);
    key.push_back(IndexIn(c.node().components_, &c));
    return key;
  });
}

void Scene::CompactLists() {
  // The long lists are matched against the removed ones by address, so the components that stay
  // are not read: reading each was a cache miss per live component per flush.
  std::sort(removedSinceCompact_.begin(), removedSinceCompact_.end());
  auto removed = [this](Component* c) {
    return std::binary_search(removedSinceCompact_.begin(), removedSinceCompact_.end(), c);
  };
  std::erase_if(fixedLive_, removed);
  std::erase_if(frameLive_, removed);
  removedSinceCompact_.clear();
  auto gone = [](Component* c) { return c->removed_; };
  std::erase_if(pendingStart_, [&](PendingStart& p) {
    if (!p.run) return gone(p.component);
    // A removal marks its run dirty, so a run left clean lost no one: its members, a horde's
    // hidden parts, are not read.
    if (!p.run->dirty) return false;
    std::erase_if(p.run->members, [](Component* c) {
      if (c->removed_) c->startRun_ = nullptr;
      return c->removed_;
    });
    return p.run->members.empty();
  });
  std::erase_if(pendingWake_, gone);
}

std::unique_ptr<Node> Scene::DetachRoot(Node* node) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == node; });
  if (it == roots_.end()) return nullptr;
  std::unique_ptr<Node> owned = std::move(*it);
  roots_.erase(it);
  return owned;
}

void Scene::Shutdown() {
  if (shuttingDown_) return;
  shuttingDown_ = true;
  for (auto& r : roots_) NotifyRemoval(*r);
  CompactLists();
  roots_.clear();
  calls_.clear();
  removals_.clear();
  active_ = false;
}

// ---- look-ups ----

Node* Scene::FindByPath(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (auto& r : roots_) {
    if (r->name != first) continue;
    if (slash == std::string_view::npos) return r.get();
    if (Node* n = r->Find(path.substr(slash + 1)); n && n != r.get()) return n;
  }
  return nullptr;
}

Node* Scene::FindTagged(std::string_view tag) const {
  std::vector<Node*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    if (!n->shown_ || n->removing_) continue;
    if (n->tag == tag) return n;
    for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it) stack.push_back(it->get());
  }
  return nullptr;
}

std::vector<Node*> Scene::FindAllTagged(std::string_view tag) const {
  std::vector<Node*> out;
  std::vector<Node*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    if (!n->shown_ || n->removing_) continue;
    if (n->tag == tag) out.push_back(n);
    for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it) stack.push_back(it->get());
  }
  return out;
}

}  // namespace ds
