#pragma once
// The per-scene navigation mesh (Recast) and crowd (DetourCrowd). The mesh is built from boxes:
// walkable ones (the floor; only their tops count) and blocking ones (obstacles, walls, slabs).
// Building again replaces the mesh and the crowd; every live NavAgent re-joins the new crowd.
// Each step's crowd update runs on a worker thread beside the rest of the frame: the agents'
// nodes follow where the last update left them, then the next update starts. Agents joining,
// leaving and given destinations meanwhile are noted and applied, in order, once it finishes,
// before the next update, as they would have been; anything that reads or changes the crowd
// otherwise (crowd(), and the other NavAgent calls) first waits for it. The crowd reads nothing
// of the scene but its own agents and the mesh, which only Build and Clear change.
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

  // Agents' nodes follow the last crowd update, then the next one starts (on the worker when
  // updateOnWorker is set, else before returning).
  void Update(float dt);
  // Waits for a crowd update in flight, if any, and applies what agents asked meanwhile.
  void Settle() {
    if (inFlight_) WaitForCrowd();
  }
  // On when the machine has more than one core. Off, the crowd updates on the calling thread,
  // with the same results step for step.
  bool updateOnWorker;
  // Crowd updates run on the worker so far.
  int WorkerUpdates() const { return workerUpdates_; }

  int ActiveAgentCount();
  dtCrowd* crowd() {
    Settle();
    return crowd_;
  }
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
  void WaitForCrowd();
  // A move target for `agent`, now or once the update in flight finishes.
  void RequestMove(NavAgent& agent, unsigned long long ref, const float* pos);
  class Worker;
  struct Deferred;
  std::unique_ptr<Worker> worker_;  // made at the first update on the worker
  std::vector<Deferred> deferred_;  // asked while an update ran, applied in order after it
  bool inFlight_ = false;
  int workerUpdates_ = 0;
  int crowdsMade_ = 0;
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
