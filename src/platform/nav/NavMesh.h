#pragma once
// The per-scene navigation mesh (Recast) and crowd (DetourCrowd). The mesh is built from boxes:
// walkable ones (the floor; only their tops count) and blocking ones (obstacles, walls, slabs).
// Building again replaces the mesh and the crowd; every live NavAgent re-joins the new crowd.
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

class dtCrowd;
class dtNavMesh;
class dtNavMeshQuery;

namespace ds {

class NavAgent;

struct NavBox {
  Vec3 center{0};
  Vec3 size{1};
  float yaw = 0;          // degrees about +y
  bool walkable = false;  // its top can be walked on; otherwise it blocks
};

struct NavSettings {
  float cellSize = 0.1f;    // metres per voxel across
  float cellHeight = 0.1f;  // metres per voxel up
  float agentRadius = 0.3f;
  float agentHeight = 1.8f;
  float agentClimb = 0.3f;  // steps higher than this block
  float maxSlope = 45;      // degrees
  int maxAgents = 1024;     // crowd capacity: survival with a raised spawner cap reaches 1000
  // The crowd's first size; it doubles, up to maxAgents, as agents join. Each step's crowd update
  // reads every slot, used or not: a level of 200 zombies reads 256, not 1024.
  int initialAgents = 256;
  float maxAgentRadius = 0.8f;
};

class NavWorld : public SceneExt {
 public:
  NavWorld();
  ~NavWorld() override;

  // Builds the mesh and a fresh crowd; false (and a log line) when nothing walkable came out.
  bool Build(const std::vector<NavBox>& boxes, const NavSettings& settings = {});
  void Clear();
  bool HasMesh() const { return mesh_ != nullptr; }
  int BuildCount() const { return buildCount_; }
  const NavSettings& settings() const { return settings_; }

  // The nearest point on the mesh within `extents` (half sizes) of `p`.
  std::optional<Vec3> NearestPoint(const Vec3& p, const Vec3& extents = {2, 4, 2}) const;
  // The straight-line corners of the shortest path, start and end included; empty if none.
  std::vector<Vec3> FindPath(const Vec3& from, const Vec3& to) const;

  // One crowd update; agents' nodes follow.
  void Update(float dt);

  int ActiveAgentCount() const;
  dtCrowd* crowd() const { return crowd_; }
  dtNavMesh* mesh() const { return mesh_; }
  dtNavMeshQuery* query() const { return query_; }

  // ---- used by agents ----
  void Register(NavAgent* agent);
  void Unregister(NavAgent* agent);

 private:
  friend class NavAgent;
  void MakeCrowd();
  // A crowd big enough for every registered agent, up to maxAgents, taking them all again, each
  // from where its node stands and on to where it was heading; false when it cannot grow.
  bool Grow();
  void FreeMesh();
  NavSettings settings_;
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  dtCrowd* crowd_ = nullptr;
  std::vector<NavAgent*> agents_;
  int buildCount_ = 0;
  bool warnedFull_ = false;
  int capacity_ = 0;  // the crowd's size
};

// Runs the crowd after physics in each fixed step.
class NavSystem : public EngineSystem {
 public:
  NavSystem() { order = 100; }
  void FixedStep(Scene& scene, Time& time) override;
};
void InstallNavigation(Engine& engine);

}  // namespace ds
