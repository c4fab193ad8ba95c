#pragma once
// A path-finding agent on the scene's crowd. Its node follows the agent; disabling the component
// (or hiding the node) takes it out of the crowd and leaves the node where it stands.
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ds {

class NavWorld;

class NavAgent : public Component {
 public:
  // What following the agent reads every step comes first; speed and size are below.
  float stoppingDistance = 0;  // the agent halts this close to its destination
  float baseOffset = 0;        // node height above the mesh
  bool updateRotation = true;  // turn the node to face where it walks
  float angularSpeed = 720;    // degrees per second

  // Heads for the nearest mesh point to `target`; false when no point is near.
  bool SetDestination(const Vec3& target);
  void Stop();
  void Resume();
  bool isStopped() const { return stopped_; }
  bool hasPath() const { return hasTarget_; }
  Vec3 destination() const { return destination_; }
  // Distance left along the path's corners; 0 without a path.
  float remainingDistance() const;
  Vec3 velocity() const;
  bool isOnNavMesh() const;
  // Puts the agent (and its node) at `p` at once.
  bool Warp(const Vec3& p);
  // Re-reads speed, acceleration and radius after changing them.
  void ApplySettings();

  void OnShow() override;
  void OnHide() override;
  void OnRemove() override;
  void OnEnabledChanged(bool on) override;

  int crowdIndex() const;

 private:
  NavWorld* world_ = nullptr;
  int index_ = -1;
  bool registered_ = false;
  bool stopped_ = false;
  bool hasTarget_ = false;
  // The heading of the last turn given the node, and the turn's two parts (a turn about the
  // vertical has no others): while the node keeps it, the heading need not be taken back out of
  // the rotation.
  float turnedYaw_ = 0, turnedW_ = 0, turnedY_ = 0;

 public:
  float speed = 3.5f;      // metres per second
  float acceleration = 8;  // metres per second squared
  float radius = 0.3f;     // kept within the crowd's maxAgentRadius
  float height = 1.8f;

 private:
  friend class NavWorld;
  void Join();
  void Leave();
  void AddToCrowd();   // called by the world when a crowd exists
  std::optional<Vec3> PlaceOnMesh() const;  // where it joins the crowd, near its node
  void JoinAt(const Vec3& at);
  void FollowAgent(float dt);
  Vec3 destination_{0};
};

}  // namespace ds
