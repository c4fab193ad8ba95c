/*
 * Keeps the scene tree and its transforms. A parent owns its children and the scene owns the
 * roots, while parent_ is only a pointer back. World values are not stored: getters work them out
 * through the chain of parents, and setters turn a world value into the local one. Attaching,
 * detaching and reparenting count up on every ancestor, and changes of effective visibility are
 * reported to the scene.
 */
#include "platform/core/Node.h"

#include <algorithm>

#include "platform/core/Scene.h"

namespace ds {

Node::Node(Scene& scene, std::string nodeName) : name(std::move(nodeName)), scene_(&scene) {}
Node::~Node() = default;

void Node::SetShown(bool shown) {
  if (shown_ == shown) return;
  const bool before = IsShown();
  shown_ = shown;
  // IsShown still gives the stored old answer here, while ComputeShown uses the new flag. Under a
  // hidden parent both are false, so nothing is reported.
  const bool after = ComputeShown();
  if (before != after) scene_->ShownChanged(*this, after);
}

Node* Node::FindChild(std::string_view childName) const {
  for (auto& c : children_)
    if (c->name == childName) return c.get();
  return nullptr;
}

Node* Node::Find(std::string_view path) const {
  const Node* cur = this;
  while (!path.empty() && cur) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    // Empty parts stay on the same node, so "a//b" finds what "a/b" finds, and an empty path gives
    // this node itself.
    cur = part.empty() ? cur : cur->FindChild(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Node*>(cur);
}

std::unique_ptr<Node> Node::Detach(Node* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<Node> owned = std::move(*it);
  children_.erase(it);
  owned->parent_ = nullptr;
  // The child has left every ancestor's subtree as well, so the count goes up along the whole
  // chain.
  for (Node* n = this; n; n = n->parent_) ++n->subtreeLosses_;
  return owned;
}

void Node::SetParent(Node* parent, bool keepWorld) {
  // A node placed under itself or its own descendant would form a loop that no root owns, and
  // walks up the parents would never end.
  if (parent == parent_ || parent == this || (parent && parent->IsDescendantOf(this))) return;
  if (parent && parent->scene_ != scene_) return;
  // Pose and visibility are read before the detach, which clears parent_ and with it the old world
  // frame.
  const Vec3 pos = Position();
  const Quat rot = Rotation();
  const bool before = IsShown();
  std::unique_ptr<Node> self = parent_ ? parent_->Detach(this) : scene_->DetachRoot(this);
  if (!self) return;
  ++scene_->moves_;
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(std::move(self));
    parent->Gained();
  } else {
    scene_->roots_.push_back(std::move(self));
  }
  // Only position and rotation are kept in the world; localScale stays as it was, so a scaled
  // parent changes the apparent size.
  if (keepWorld) {
    SetPosition(pos);
    SetRotation(rot);
  }
  const bool after = ComputeShown();
  if (before != after) scene_->ShownChanged(*this, after);
}

size_t Node::SiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return i;
  return 0;
}

bool Node::IsDescendantOf(const Node* other) const {
  for (const Node* n = parent_; n; n = n->parent_)
    if (n == other) return true;
  return false;
}

Mat4 Node::LocalMatrix() const {
  // T · R · S built in place: the same numbers as the three matrices multiplied, a third of the
  // work, and every world matrix is a chain of these.
  Mat4 m = glm::mat4_cast(localRotation);
  // Scaling each column equals multiplying by S on the right, so scale acts along the node's own
  // axes before rotation.
  m[0] *= localScale.x;
  m[1] *= localScale.y;
  m[2] *= localScale.z;
  m[3] = Vec4(localPosition, 1);
  return m;
}

Mat4 Node::WorldMatrix() const { return parent_ ? parent_->WorldMatrix() * LocalMatrix() : LocalMatrix(); }

Vec3 Node::Position() const {
  return parent_ ? Vec3(parent_->WorldMatrix() * Vec4(localPosition, 1)) : localPosition;
}

void Node::SetPosition(const Vec3& p) {
  // The parent's matrix must be invertible, so no ancestor may have a zero scale on any axis.
  localPosition = parent_ ? Vec3(glm::inverse(parent_->WorldMatrix()) * Vec4(p, 1)) : p;
}

Quat Node::Rotation() const { return parent_ ? parent_->Rotation() * localRotation : localRotation; }

void Node::SetRotation(const Quat& q) {
  // Normalizing keeps rounding errors from building up when a rotation is read and set again many
  // times.
  localRotation = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * q) : q;
}

void Node::LookAt(const Vec3& target, const Vec3& up) { SetRotation(LookRotation(target - Position(), up)); }

void Node::Translate(const Vec3& delta, bool world) {
  SetPosition(Position() + (world ? delta : Rotation() * delta));
}

void Node::Rotate(const Vec3& degrees, bool world) {
  const Quat r = QuatFromEuler(degrees);
  // Multiplying on the left turns about the world's axes, on the right about the node's own.
  if (world)
    SetRotation(r * Rotation());
  else
    localRotation = glm::normalize(localRotation * r);
}

Vec3 Node::TransformPoint(const Vec3& p) const { return Vec3(WorldMatrix() * Vec4(p, 1)); }
Vec3 Node::InverseTransformPoint(const Vec3& p) const { return Vec3(glm::inverse(WorldMatrix()) * Vec4(p, 1)); }

void Node::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The back pointer is set before the scene enlists the component, because IsActive reaches its
  // node through it.
  raw->node_ = this;
  components_.push_back(std::move(c));
  Gained();
  scene_->Enlist(raw);
}

int Node::Send(const std::string& op, const Arg& arg) {
  if (!IsShown()) return 0;
  int calls = 0;
  // The count is fixed and access is by index because an operation may add components: the vector
  // can then reallocate, and the newcomers do not get this message.
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i)
    if (components_[i]->CallOp(op, arg)) ++calls;
  return calls;
}

int Node::Broadcast(const std::string& op, const Arg& arg) {
  if (!IsShown()) return 0;
  int calls = Send(op, arg);
  // The size is read again each round, so a child appended by a handler is reached too.
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i]->IsShownSelf()) calls += children_[i]->Broadcast(op, arg);
  return calls;
}

}  // namespace ds
