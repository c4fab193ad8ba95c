#pragma once
// One loaded scene: its root nodes, its routines, its delayed calls, its deferred removals and the
// per-scene data that runtime systems attach to it (a physics world, a nav mesh).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Node.h"
#include "platform/core/RoutineRunner.h"
#include "platform/core/Template.h"

namespace ds {

class Engine;

// Base of the per-scene data a system keeps in Scene::Ext<T>().
struct SceneExt {
  virtual ~SceneExt() = default;
};

// The listed components of one type (Scene::List), put in hierarchy order when looked up after
// a node moved or one joined.
struct ListedComponents : SceneExt {
  std::vector<Component*> items;
  std::uint64_t orderedAt = ~std::uint64_t(0);  // the scene's moves when last ordered
};
template <class T>
struct ListedOf : ListedComponents {};

// Components next to one another in the start queue, all waiting for their nodes to be shown.
struct StartRun {
  std::vector<Component*> members;
  bool dirty = false;        // one of them was shown or removed: look at each again
  std::uint64_t pass = 0;    // the RunStarts pass that queued it
};

class Scene {
 public:
  Scene(Engine& engine, std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  Engine& engine() const { return engine_; }
  const Time& time() const;
  bool IsActive() const { return active_; }

  // Creation. Nodes made while the scene is live are live at once; components added inside a
  // build (a template, a scene builder) wake together once the build is done.
  Node& CreateNode(std::string name, Node* parent = nullptr);
  Node* Spawn(const Template& tpl, const Vec3& position, const Quat& rotation, Node* parent = nullptr);
  Node* Spawn(const Template& tpl, Node* parent = nullptr);
  struct BuildScope {
    explicit BuildScope(Scene& s) : scene(s) { scene.BeginBuild(); }
    ~BuildScope() { scene.EndBuild(); }
    Scene& scene;
  };

  // Removal is deferred to the end of the frame (or `delay` seconds of game time later).
  void Remove(Node* node, float delay = 0);
  void Remove(Component* component);

  // Look-ups.
  Node* FindByPath(std::string_view path) const;  // first segment is a root's name
  Node* FindTagged(std::string_view tag) const;  // shown nodes only
  std::vector<Node*> FindAllTagged(std::string_view tag) const;
  template <class T> T* Find() const;              // first shown one, in hierarchy order
  template <class T> std::vector<T*> FindAll() const;
  // FindAll's answer for a type whose components keep themselves listed (List in OnCreate,
  // Unlist in OnRemove), without the walk over every node: for what each frame looks up, the
  // cameras, the lights and the canvases of a scene with a horde in it. Created components only.
  template <class T> std::vector<T*> FindAllListed();
  // Puts nodes in the order a walk of the tree meets them (FindAllTagged's order): a node before
  // its children, siblings and roots in their order.
  void OrderByHierarchy(std::vector<Node*>& nodes) const;
  template <class T> void List(T& c);
  template <class T> void Unlist(T& c);
  const std::vector<std::unique_ptr<Node>>& Roots() const { return roots_; }

  RoutineRunner& routines() { return routines_; }

  template <class T>
  T& Ext() {
    auto& slot = ext_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_unique<T>();
    return static_cast<T&>(*slot);
  }
  template <class T>
  T* FindExt() const {
    auto it = ext_.find(std::type_index(typeid(T)));
    return it == ext_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // ---- driven by the engine ----
  void Activate();
  void RunStarts();
  void FixedStepComponents();
  void FrameComponents();
  void RunDelayedCalls();
  void FlushRemovals();
  void Shutdown();

  // Delayed calls (used by Component).
  void ScheduleCall(Component* owner, const std::string& name, double delay, double period);
  void CancelCalls(const Component* owner, const std::string* name);
  bool HasCall(const Component* owner, const std::string& name) const;

  // Calls a component's callback, turning an exception into a logged engine error.
  template <class F> void Guard(Component& c, const char* what, F&& fn);

 private:
  friend class Node;
  friend class Component;
  void BeginBuild() { ++building_; }
  void EndBuild();
  void Enlist(Component* c);             // a component joined a node
  void Wake(Component* c);               // OnCreate / OnShow as visibility allows
  void ShownChanged(Node& node, bool nowShown);
  void HideComponent(Component& c);
  void StopRoutinesOf(Component& c);
  // Detaches `node`, empties the handles to it and its subtree, and keeps it in `dead`.
  void Bury(Node* node, std::vector<std::unique_ptr<Node>>& dead);
  std::unique_ptr<Node> DetachRoot(Node* node);
  void CompactLists();
  void NotifyRemoval(Node& node);
  void OrderByHierarchy(std::vector<Component*>& items) const;
  std::vector<size_t> HierarchyKey(const Node& n) const;

  Engine& engine_;
  std::string name_;
  int buildIndex_;
  bool active_ = false;
  bool shuttingDown_ = false;
  int building_ = 0;
  std::vector<std::unique_ptr<Node>> roots_;
  // The started components, in creation order, less those whose OnFixedStep (OnFrame) is the
  // default. Those not started yet cannot step: a horde's hidden parts (its health bars) join
  // only when first shown and started, so the step loops do not read them.
  std::vector<Component*> fixedLive_;
  std::vector<Component*> frameLive_;
  std::uint64_t createdCount_ = 0;
  std::vector<Component*> startedNow_;  // started by this RunStarts, to join the lists at its end
  void ListStarted();
  std::vector<Component*> pendingWake_;   // added during a build or while inactive
  std::vector<Component*> removedSinceCompact_;  // marked removed, still in the lists above
  // Components waiting to start, in the order RunStarts looks at them. Those that wait because
  // their node is hidden are kept in runs that are passed over whole until one of them is shown
  // or removed: a horde's hidden parts (its health bars) are not looked at three times a frame.
  struct PendingStart {
    Component* component = nullptr;  // or a run:
    std::unique_ptr<StartRun> run;
  };
  std::vector<PendingStart> pendingStart_;
  std::uint64_t startPass_ = 0;
  std::uint64_t moves_ = 0;  // nodes moved under another parent: only a move reorders the tree
  RoutineRunner routines_;

  struct Call {
    double time;
    std::uint64_t seq;
    Component* owner;
    Weak<Component> alive;
    std::string name;
    double period;
  };
  void InsertCall(Call call);
  std::vector<Call> calls_;
  std::vector<Call> runningCalls_;  // the batch being run; cancels reach it too
  std::uint64_t callSeq_ = 0;

  struct PendingRemoval {
    double time;
    Weak<Node> node;
    Weak<Component> component;
  };
  std::vector<PendingRemoval> removals_;
  std::map<std::type_index, std::unique_ptr<SceneExt>> ext_;
};

template <class T>
T* Scene::Find() const {
  for (auto& r : roots_)
    if (T* t = r->GetInChildren<T>(false)) return t;
  return nullptr;
}

template <class T>
void Scene::List(T& c) {
  auto& list = Ext<ListedOf<T>>();
  list.items.push_back(&c);
  list.orderedAt = ~std::uint64_t(0);
}

template <class T>
void Scene::Unlist(T& c) {
  if (auto* list = FindExt<ListedOf<T>>()) std::erase(list->items, static_cast<Component*>(&c));
}

template <class T>
std::vector<T*> Scene::FindAllListed() {
  std::vector<T*> out;
  auto* list = FindExt<ListedOf<T>>();
  if (!list) return out;
  if (list->orderedAt != moves_) {
    OrderByHierarchy(list->items);
    list->orderedAt = moves_;
  }
  for (Component* c : list->items)
    if (c->node().IsShown()) out.push_back(static_cast<T*>(c));
  return out;
}

template <class T>
std::vector<T*> Scene::FindAll() const {
  std::vector<T*> out;
  for (auto& r : roots_)
    if (r->IsShown()) r->AppendAllInChildren(out, false);
  return out;
}

}  // namespace ds

#include "platform/core/Engine.h"

namespace ds {
template <class F>
void Scene::Guard(Component& c, const char* what, F&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    engine_.ReportError(std::string(what) + " of a component on '" + c.node().name + "': " + e.what());
  }
}
}  // namespace ds
