#pragma once
// A scene node: name, tag, layer, shown flag, parent and ordered children, a transform, and the
// components it owns.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace ds {

class Scene;

class Node : public Object {
 public:
  Node(Scene& scene, std::string name);
  ~Node() override;

  std::string name;
  int layer = 0;

  // Local transform, at the start of a cache line that also holds what every step reads of a
  // node besides: its parent, its scene and whether it is shown. A horde's nodes are read each on
  // its own, and a second line is a second miss.
  alignas(64) Quat localRotation{1, 0, 0, 0};
  Vec3 localPosition{0};
  Vec3 localScale{1};

 private:
  Node* parent_ = nullptr;
  Scene* scene_;
  bool shown_ = true;
  // Kept up to date by SetShown and SetParent, so the per-component checks of every step
  // need not walk the ancestors.
  bool shownInHierarchy_ = true;
  bool removing_ = false;
  uint32_t subtreeLosses_ = 0;

 public:
  std::string tag;

  Scene& scene() const { return *scene_; }

  // Visibility.
  void Show() { SetShown(true); }
  void Hide() { SetShown(false); }
  void SetShown(bool shown);
  bool IsShownSelf() const { return shown_; }
  bool IsShown() const { return shownInHierarchy_; }  // shown, and every ancestor too
  bool IsRemoving() const { return removing_; }

  // Hierarchy.
  Node* Parent() const { return parent_; }
  size_t ChildCount() const { return children_.size(); }
  Node* Child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  Node* FindChild(std::string_view childName) const;
  Node* Find(std::string_view path) const;  // "a/b/c" below this node
  void SetParent(Node* parent, bool keepWorld = true);
  size_t SiblingIndex() const;
  bool IsDescendantOf(const Node* other) const;
  // Counts the nodes that have left this node's subtree (removed, or moved under another parent):
  // whoever keeps plain pointers to nodes below this one checks them again only when it moved.
  uint32_t SubtreeLosses() const { return subtreeLosses_; }
  // Counts the nodes and components that have joined this node's subtree (made under it, moved
  // under it, added to one of its nodes): with SubtreeLosses, whoever keeps a list of what is
  // below walks it again only when either moved.
  uint32_t SubtreeGains() const { return subtreeGains_; }
  template <class F> void ForEachDescendant(F&& fn, bool includeSelf = true);

  // World transform.
  Mat4 LocalMatrix() const;
  Mat4 WorldMatrix() const;
  Vec3 Position() const;
  void SetPosition(const Vec3& p);
  Quat Rotation() const;
  void SetRotation(const Quat& q);
  Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
  void SetEulerAngles(const Vec3& d) { SetRotation(QuatFromEuler(d)); }
  Vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation); }
  void SetLocalEulerAngles(const Vec3& d) { localRotation = QuatFromEuler(d); }
  Vec3 Forward() const { return Rotation() * kForward; }
  Vec3 Right() const { return Rotation() * kRight; }
  Vec3 Up() const { return Rotation() * kUp; }
  void LookAt(const Vec3& target, const Vec3& up = kUp);
  void Translate(const Vec3& delta, bool world = false);
  void Rotate(const Vec3& degrees, bool world = false);
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const { return Rotation() * d; }

  // Components.
  template <class T, class... A> T& Add(A&&... args);
  template <class T> T* Get() const;
  template <class T> std::vector<T*> GetAll() const;
  template <class T> T* GetInChildren(bool includeHidden = false) const;
  template <class T> std::vector<T*> GetAllInChildren(bool includeHidden = false) const;
  template <class T> void AppendAllInChildren(std::vector<T*>& out, bool includeHidden) const;
  template <class T> T* GetInParent() const;
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // Messages: call the named operation on this node's components (Send) or on this node's and its
  // shown descendants' (Broadcast). No receiver is needed; hidden nodes receive nothing.
  int Send(const std::string& op, const Arg& arg = {});
  int Broadcast(const std::string& op, const Arg& arg = {});

 private:
  friend class Scene;
  friend class Component;
  void Attach(std::unique_ptr<Component> c);
  std::unique_ptr<Node> Detach(Node* child);

  bool ComputeShown() const { return shown_ && (!parent_ || parent_->shownInHierarchy_); }
  uint32_t subtreeGains_ = 0;
  void Gained() {
    for (Node* n = this; n; n = n->parent_) ++n->subtreeGains_;
  }
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// ---- templates ----

template <class T, class... A>
T& Node::Add(A&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "Add takes a component type");
  auto c = std::make_unique<T>(std::forward<A>(args)...);
  T& ref = *c;
  Attach(std::move(c));
  return ref;
}

// The component as a T, or null.
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (std::is_final_v<T>) {
    // No type derives from a final one: the exact type is the only match, and comparing types
    // costs less than a cast that fails through every other component.
    return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
  } else {
    return dynamic_cast<T*>(c);
  }
}

template <class T>
T* Node::Get() const {
  for (auto& c : components_)
    if (T* t = ComponentAs<T>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Node::GetAll() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (T* t = ComponentAs<T>(c.get())) out.push_back(t);
  return out;
}

template <class F>
void Node::ForEachDescendant(F&& fn, bool includeSelf) {
  if (includeSelf) fn(*this);
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->ForEachDescendant(fn, true);
}

template <class T>
T* Node::GetInChildren(bool includeHidden) const {
  if (!includeHidden && !IsShown()) return nullptr;
  if (T* t = Get<T>()) return t;
  for (auto& ch : children_) {
    if (!includeHidden && !ch->IsShownSelf()) continue;
    if (T* t = ch->GetInChildren<T>(includeHidden)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Node::GetAllInChildren(bool includeHidden) const {
  std::vector<T*> out;
  if (includeHidden || IsShown()) AppendAllInChildren(out, includeHidden);
  return out;
}

template <class T>
void Node::AppendAllInChildren(std::vector<T*>& out, bool includeHidden) const {
  // Into one list, the node itself known to be shown: the walks that look for the frame's
  // cameras, lights and canvases visit every node of a crowded scene each frame.
  for (auto& c : components_)
    if (T* t = ComponentAs<T>(c.get())) out.push_back(t);
  for (auto& ch : children_)
    if (includeHidden || ch->IsShownSelf()) ch->AppendAllInChildren(out, includeHidden);
}

template <class T>
T* Node::GetInParent() const {
  for (const Node* n = this; n; n = n->parent_)
    if (T* t = n->Get<T>()) return t;
  return nullptr;
}

// Inline: the scene asks it of every component several times a step.
inline bool Component::IsActive() const { return created_ && !removed_ && enabled_ && node_->IsShown(); }

template <class T> T* Component::Get() const { return node_->Get<T>(); }
template <class T> T* Component::GetInChildren(bool includeHidden) const {
  return node_->GetInChildren<T>(includeHidden);
}

}  // namespace ds
