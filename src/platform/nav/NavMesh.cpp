/*
 * Builds a walkable mesh from boxes with Recast, runs a Detour crowd on it and moves the agents'
 * nodes along. Build makes the mesh, then a query and a crowd on top of it; FreeMesh takes them
 * down in reverse. Each fixed step, Update copies the crowd's last results to the nodes and then
 * starts the next crowd update, on a worker thread if allowed. While that runs the crowd is the
 * worker's, so joins, leaves and moves are queued, and WaitForCrowd applies them once it has
 * ended.
 */
#include "platform/nav/NavMesh.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/nav/NavAgent.h"

namespace ds {
namespace {

// Twelve triangles of a box, each wound so that its normal points out of the box.
void AppendBox(const NavBox& b, std::vector<float>& verts, std::vector<int>& tris) {
  const Quat rot = glm::angleAxis(glm::radians(b.yaw), kUp);
  // abs lets a box with a negative size come out the same as with a positive one.
  const Vec3 h = glm::abs(b.size) * 0.5f;
  const int base = static_cast<int>(verts.size() / 3);
  // Bit 0 of the corner number picks the x side, bit 1 the y side, bit 2 the z side: corner 5
  // (binary 101) is at +x, -y, +z.
  for (int i = 0; i < 8; ++i) {
    const Vec3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    const Vec3 p = b.center + rot * local;
    verts.insert(verts.end(), {p.x, p.y, p.z});
  }
  // Each row goes round the edge of its face, so corners 0, 1, 2 and 0, 2, 3 of a row split it
  // into two triangles.
  static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  auto at = [&](int i) {
    const int k = (base + i) * 3;
    return Vec3(verts[k], verts[k + 1], verts[k + 2]);
  };
  for (auto& f : faces) {
    const int q[4] = {f[0], f[1], f[2], f[3]};
    for (int t = 0; t < 2; ++t) {
      int a = q[0], bb = q[1 + t], c = q[2 + t];
      const Vec3 n = glm::cross(at(bb) - at(a), at(c) - at(a));
      const Vec3 mid = (at(a) + at(bb) + at(c)) / 3.f;
      // A normal that points towards the box's centre means the triangle is wound the wrong way,
      // so two corners are swapped. Recast judges slope by the normal's upward part, so a top
      // facing down would not be walkable.
      if (glm::dot(n, mid - b.center) < 0) std::swap(bb, c);
      tris.insert(tris.end(), {base + a, base + bb, base + c});
    }
  }
}

// Holds the intermediate results of a build, so that an early return from Build frees whatever was
// made. The free calls accept null for steps not reached.
struct Recast {
  rcContext ctx{false};
  rcHeightfield* hf = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  ~Recast() {
    rcFreeHeightField(hf);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

}  // namespace

// One thread that runs a crowd's updates, one at a time, while the frame goes on.
class NavWorld::Worker {
 public:
  Worker() : thread_([this] { Run(); }) {}
  // A job already handed over still runs to its end before the join returns, since Run looks for a
  // job before it quits.
  ~Worker() {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  // There is room for one job, so each Start needs a Wait before the next. done_ is cleared under
  // the same lock that sets the job, so a Wait right after cannot take the previous job's end for
  // this one's.
  void Start(dtCrowd* crowd, float dt) {
    {
      std::lock_guard lock(mutex_);
      crowd_ = crowd;
      dt_ = dt;
      job_ = true;
      done_ = false;
    }
    wake_.notify_one();
  }
  // Returns at once when nothing was ever started, as done_ begins true.
  void Wait() {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return done_; });
  }

 private:
  void Run() {
    pthread_setname_np(pthread_self(), "crowd");
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return job_ || quit_; });
      if (!job_) return;  // quit with nothing left to run
      job_ = false;
      dtCrowd* crowd = crowd_;
      const float dt = dt_;
      // The update runs unlocked: the mutex guards only the fields here. What protects the crowd
      // is that the owner leaves it alone between Start and Wait.
      lock.unlock();
      crowd->update(dt, nullptr);
      lock.lock();
      done_ = true;
      finished_.notify_one();
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  dtCrowd* crowd_ = nullptr;
  float dt_ = 0;
  bool job_ = false, done_ = true, quit_ = false;
  std::thread thread_;  // last: it starts once the fields above are made
};

// An agent's request while the crowd's update ran. A leaving agent keeps only its index, with the
// number of the crowd it had: one grown meanwhile is a new crowd, where that index is another's.
struct NavWorld::Deferred {
  enum class Kind : std::uint8_t { Join, Leave, Move } kind;
  NavAgent* agent = nullptr;  // Join and Move
  int crowd = 0;                   // Leave: the crowd's number (crowdsMade_)
  int index = -1;                  // Leave
  dtPolyRef ref = 0;               // Move
  float pos[3] = {0, 0, 0};        // Join: the mesh point it joins at; Move: its target
};

// On one core, or when the count is unknown (0), the crowd is updated in place.
NavWorld::NavWorld() : updateOnWorker(std::thread::hardware_concurrency() > 1) {}
NavWorld::~NavWorld() {
  Settle();
  // Agents can outlive the world; without world_ and registered_ their later calls find nothing to
  // reach.
  for (NavAgent* a : agents_) {
    a->index_ = -1;
    a->world_ = nullptr;
    a->registered_ = false;
  }
  FreeMesh();
}

// Waits for the worker, then carries out the queued requests in the order they were made.
void NavWorld::WaitForCrowd() {
  worker_->Wait();
  inFlight_ = false;
  // Nothing is in flight while these run: what they call acts at once.
  std::vector<Deferred> asked;
  // Swapped out so that the loop walks a list which nothing called from it can change.
  asked.swap(deferred_);
  for (const Deferred& d : asked) {
    // A join may grow the crowd, and a growth that fails leaves none.
    if (!crowd_) break;
    switch (d.kind) {
      case Deferred::Kind::Join:
        // The agent may be in already: when an earlier join in this list grew the crowd, the new
        // one took in the registered agents.
        if (d.agent->registered_ && d.agent->index_ < 0) d.agent->JoinAt(Vec3(d.pos[0], d.pos[1], d.pos[2]));
        break;
      case Deferred::Kind::Leave:
        if (d.crowd == crowdsMade_) crowd_->removeAgent(d.index);
        break;
      case Deferred::Kind::Move:
        // The index is read now, not when the move was asked for, because a growth may have
        // changed it.
        if (d.agent->index_ >= 0) crowd_->requestMoveTarget(d.agent->index_, d.ref, d.pos);
        break;
    }
  }
}

void NavWorld::RequestMove(NavAgent& agent, unsigned long long ref, const float* pos) {
  if (!inFlight_) {
    crowd_->requestMoveTarget(agent.index_, static_cast<dtPolyRef>(ref), pos);
    return;
  }
  Deferred d{Deferred::Kind::Move, &agent};
  d.ref = static_cast<dtPolyRef>(ref);
  // Copied, since the caller's array is a local that is gone when the queue is worked off.
  std::copy(pos, pos + 3, d.pos);
  deferred_.push_back(d);
}

void NavWorld::FreeMesh() {
  Settle();
  // The agents stay registered and lose only their index, so the next crowd made takes them in
  // again.
  for (NavAgent* a : agents_) a->index_ = -1;
  // The crowd and the query point into the mesh, so the mesh goes last.
  dtFreeCrowd(crowd_);
  crowd_ = nullptr;
  dtFreeNavMeshQuery(query_);
  query_ = nullptr;
  dtFreeNavMesh(mesh_);
  mesh_ = nullptr;
}

void NavWorld::Clear() { FreeMesh(); }

bool NavWorld::Build(const std::vector<NavBox>& boxes, const NavSettings& s) {
  // The old mesh goes first, whatever comes of the build: after a failure there is no mesh, and
  // path queries come back empty.
  FreeMesh();
  settings_ = s;
  ++buildCount_;
  warnedFull_ = false;
  // The floor of 1 matters to Grow, whose doubling would never get away from 0.
  capacity_ = std::max(1, std::min(settings_.initialAgents, settings_.maxAgents));

  std::vector<float> verts;
  std::vector<int> walkTris, blockTris;
  // Both kinds of box share one vertex array; only the triangles are kept apart, for the two
  // rasterising passes below.
  for (const NavBox& b : boxes) AppendBox(b, verts, b.walkable ? walkTris : blockTris);
  if (walkTris.empty()) {
    Log::Warn("nav mesh: nothing walkable to build from");
    return false;
  }
  const int nv = static_cast<int>(verts.size() / 3);

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlope;
  // Lengths become cell counts, rounded to the strict side: height and radius up, climb down. With
  // cells 0.2 high, a height of 1.7 gives 9 cells (8.5 rounded up) and a climb of 0.5 gives 2 (2.5
  // rounded down).
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Areas are counted in cells: islands below 64 cells are dropped, and regions below 400 are
  // merged into a neighbour where that is possible.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  // Six is the most corners Detour takes per polygon.
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = 6 * cfg.cs;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  Recast r;
  r.hf = rcAllocHeightfield();
  if (!r.hf || !rcCreateHeightfield(&r.ctx, *r.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    Log::Error("nav mesh: cannot allocate the height field");
    return false;
  }
  // Walkable tops go in first: a blocking span merged over them must keep its own (null) area.
  const int nWalk = static_cast<int>(walkTris.size() / 3);
  std::vector<unsigned char> walkAreas(nWalk, 0);
  // Marks only triangles no steeper than the slope limit. The sides and undersides of the boxes
  // keep area 0, the null area: they are solid, but nobody stands on them.
  rcMarkWalkableTriangles(&r.ctx, cfg.walkableSlopeAngle, verts.data(), nv, walkTris.data(), nWalk, walkAreas.data());
  rcRasterizeTriangles(&r.ctx, verts.data(), nv, walkTris.data(), walkAreas.data(), nWalk, *r.hf, cfg.walkableClimb);
  if (!blockTris.empty()) {
    const int nBlock = static_cast<int>(blockTris.size() / 3);
    // Blocking boxes go in with the null area throughout, tops included.
    std::vector<unsigned char> nullAreas(nBlock, RC_NULL_AREA);
    rcRasterizeTriangles(&r.ctx, verts.data(), nv, blockTris.data(), nullAreas.data(), nBlock, *r.hf,
                         cfg.walkableClimb);
  }
  // The order counts. This filter makes low steps within the climb height walkable, the next two
  // take away ledges and places with too little headroom; run last, it could bring back spans they
  // had removed.
  rcFilterLowHangingWalkableObstacles(&r.ctx, cfg.walkableClimb, *r.hf);
  rcFilterLedgeSpans(&r.ctx, cfg.walkableHeight, cfg.walkableClimb, *r.hf);
  rcFilterWalkableLowHeightSpans(&r.ctx, cfg.walkableHeight, *r.hf);

  r.chf = rcAllocCompactHeightfield();
  // Eroding by the agent's radius keeps the paths of its centre clear of walls. It comes before
  // the distance field and the regions because they are made from the area that is left.
  if (!r.chf || !rcBuildCompactHeightfield(&r.ctx, cfg.walkableHeight, cfg.walkableClimb, *r.hf, *r.chf) ||
      !rcErodeWalkableArea(&r.ctx, cfg.walkableRadius, *r.chf) || !rcBuildDistanceField(&r.ctx, *r.chf) ||
      !rcBuildRegions(&r.ctx, *r.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    Log::Error("nav mesh: region build failed");
    return false;
  }
  r.cset = rcAllocContourSet();
  r.pmesh = rcAllocPolyMesh();
  r.dmesh = rcAllocPolyMeshDetail();
  if (!r.cset || !r.pmesh || !r.dmesh ||
      !rcBuildContours(&r.ctx, *r.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.cset) ||
      !rcBuildPolyMesh(&r.ctx, *r.cset, cfg.maxVertsPerPoly, *r.pmesh) ||
      !rcBuildPolyMeshDetail(&r.ctx, *r.pmesh, *r.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *r.dmesh)) {
    Log::Error("nav mesh: polygon build failed");
    return false;
  }
  if (r.pmesh->npolys == 0) {
    Log::Warn("nav mesh: no walkable polygon");
    return false;
  }
  for (int i = 0; i < r.pmesh->npolys; ++i) r.pmesh->flags[i] = 1;  // the default filter needs a flag

  dtNavMeshCreateParams p{};
  p.verts = r.pmesh->verts;
  p.vertCount = r.pmesh->nverts;
  p.polys = r.pmesh->polys;
  p.polyAreas = r.pmesh->areas;
  p.polyFlags = r.pmesh->flags;
  p.polyCount = r.pmesh->npolys;
  p.nvp = r.pmesh->nvp;
  p.detailMeshes = r.dmesh->meshes;
  p.detailVerts = r.dmesh->verts;
  p.detailVertsCount = r.dmesh->nverts;
  p.detailTris = r.dmesh->tris;
  p.detailTriCount = r.dmesh->ntris;
  // These three are world lengths again, unlike the cell counts in cfg.
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentClimb;
  std::memcpy(p.bmin, r.pmesh->bmin, sizeof p.bmin);
  std::memcpy(p.bmax, r.pmesh->bmax, sizeof p.bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&p, &data, &dataSize)) {
    Log::Error("nav mesh: cannot create the mesh data");
    return false;
  }
  mesh_ = dtAllocNavMesh();
  // DT_TILE_FREE_DATA hands the data to the mesh once init succeeds, and it is freed with the
  // mesh; after a failure it is still ours to free.
  if (!mesh_ || dtStatusFailed(mesh_->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    dtFreeNavMesh(mesh_);
    mesh_ = nullptr;
    Log::Error("nav mesh: cannot initialise the mesh");
    return false;
  }
  query_ = dtAllocNavMeshQuery();
  // 2048 is the number of nodes a search may hold, which limits how far a path search can spread.
  if (!query_ || dtStatusFailed(query_->init(mesh_, 2048))) {
    FreeMesh();
    Log::Error("nav mesh: cannot initialise the query");
    return false;
  }
  MakeCrowd();
  return true;
}

void NavWorld::MakeCrowd() {
  // Counted even when the crowd then fails, so that a Leave queued for an earlier crowd never
  // matches.
  ++crowdsMade_;
  crowd_ = dtAllocCrowd();
  if (!crowd_ || !crowd_->init(capacity_, settings_.maxAgentRadius, mesh_)) {
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    Log::Error("nav mesh: cannot initialise the crowd");
    return;
  }
  // Cheap avoidance: many zombies, short sight.
  dtObstacleAvoidanceParams ap = *crowd_->getObstacleAvoidanceParams(0);
  ap.velBias = 0.5f;
  ap.adaptiveDivs = 5;
  ap.adaptiveRings = 2;
  ap.adaptiveDepth = 1;
  // Set 0 is the one ParamsOf gives the agents.
  crowd_->setObstacleAvoidanceParams(0, &ap);
  // If the crowd fills up during this loop, JoinAt grows it and a nested call takes the agents
  // into the bigger one; back here, those already placed are skipped by their index.
  for (NavAgent* a : agents_) a->AddToCrowd();
}

// Makes room for the registered agents; false when the crowd is at its limit already, or when no
// new one could be made.
bool NavWorld::Grow() {
  Settle();
  if (!crowd_ || capacity_ >= settings_.maxAgents) return false;
  // With 64 slots, 150 agents and a limit of 200, the doubling goes to 128, then 256, and is cut
  // to 200.
  const int want = static_cast<int>(agents_.size());
  while (capacity_ < want && capacity_ < settings_.maxAgents) capacity_ *= 2;
  capacity_ = std::min(capacity_, settings_.maxAgents);
  // Detour's crowd has a fixed size: the bigger one is a new crowd.
  for (NavAgent* a : agents_) a->index_ = -1;
  dtFreeCrowd(crowd_);
  crowd_ = nullptr;
  // The old crowd's velocities and paths are lost. JoinAt places each agent from its node or the
  // given point and asks for its destination again.
  MakeCrowd();
  return crowd_ != nullptr;
}

std::optional<Vec3> NavWorld::NearestPoint(const Vec3& p, const Vec3& extents) const {
  if (!query_) return std::nullopt;
  dtQueryFilter filter;
  dtPolyRef ref = 0;
  float out[3];
  const float pos[3] = {p.x, p.y, p.z}, ext[3] = {extents.x, extents.y, extents.z};
  // Detour reports success with a zero ref when no polygon is in range, so both must be checked
  // before `out` is used.
  if (dtStatusFailed(query_->findNearestPoly(pos, ext, &filter, &ref, out)) || !ref) return std::nullopt;
  return Vec3(out[0], out[1], out[2]);
}

// Returns the corner points, both ends moved onto the mesh. Empty means no path: no mesh, an end
// with no polygon within 2 sideways and 4 up or down, or a goal that cannot be reached.
std::vector<Vec3> NavWorld::FindPath(const Vec3& from, const Vec3& to) const {
  std::vector<Vec3> out;
  if (!query_) return out;
  dtQueryFilter filter;
  const float ext[3] = {2, 4, 2};
  const float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
  dtPolyRef ra = 0, rb = 0;
  float pa[3], pb[3];
  query_->findNearestPoly(a, ext, &filter, &ra, pa);
  query_->findNearestPoly(b, ext, &filter, &rb, pb);
  if (!ra || !rb) return out;
  // A way through more than 256 polygons is cut short, ends at another polygon than the goal's and
  // so counts as unreachable below.
  constexpr int kMax = 256;
  dtPolyRef polys[kMax];
  int npolys = 0;
  if (dtStatusFailed(query_->findPath(ra, rb, pa, pb, &filter, polys, &npolys, kMax)) || npolys == 0) return out;
  // A partial path ends elsewhere: the goal is not reachable.
  if (polys[npolys - 1] != rb) return out;
  float straight[kMax * 3];
  int n = 0;
  query_->findStraightPath(pa, pb, polys, npolys, straight, nullptr, nullptr, &n, kMax);
  for (int i = 0; i < n; ++i) out.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
  return out;
}

void NavWorld::Update(float dt) {
  // The update started in the last step must end before its results are read.
  Settle();
  if (!crowd_) return;
  // Nodes are moved before the next update starts, so they show the crowd as the previous step
  // left it, with or without the worker.
  for (NavAgent* a : agents_)
    if (a->index_ >= 0) a->FollowAgent(dt);
  if (!updateOnWorker) {
    crowd_->update(dt, nullptr);
    return;
  }
  // The thread is made on first use; a world that never gets this far has none.
  if (!worker_) worker_ = std::make_unique<Worker>();
  worker_->Start(crowd_, dt);
  inFlight_ = true;
  ++workerUpdates_;
}

int NavWorld::ActiveAgentCount() {
  Settle();
  if (!crowd_) return 0;
  int n = 0;
  // getAgentCount is the number of slots, not of agents in them, hence the check of the active
  // flag.
  for (int i = 0; i < crowd_->getAgentCount(); ++i) n += crowd_->getAgent(i)->active ? 1 : 0;
  return n;
}

void NavWorld::Register(NavAgent* agent) {
  // An agent is listed once however often it registers. With no crowd it just waits in the list
  // until MakeCrowd takes it in.
  if (std::find(agents_.begin(), agents_.end(), agent) == agents_.end()) agents_.push_back(agent);
  agent->world_ = this;
  agent->registered_ = true;
  if (!crowd_) return;
  if (!inFlight_) {
    agent->AddToCrowd();
    return;
  }
  // Placed now, where the crowd will put it: the rest of the frame sees it where it would have.
  const auto at = agent->PlaceOnMesh();
  // Too far from the mesh: the agent stays registered without a place, and Warp or the next crowd
  // tries again.
  if (!at) return;
  Deferred d{Deferred::Kind::Join, agent};
  const float pos[3] = {at->x, at->y, at->z};
  std::copy(pos, pos + 3, d.pos);
  deferred_.push_back(d);
  dtPolyRef ref = 0;
  float stand[3] = {pos[0], pos[1], pos[2]};
  // addAgent snaps a position to the mesh with these same extents and this filter, so the node
  // gets the place it will have after the join. The crowd searches with a query of its own, so
  // using ours meanwhile does not disturb it.
  if (dtStatusFailed(query_->findNearestPoly(pos, crowd_->getQueryHalfExtents(), crowd_->getFilter(0), &ref, stand)))
    std::copy(pos, pos + 3, stand);
  agent->node().SetPosition(Vec3(stand[0], stand[1] + agent->baseOffset, stand[2]));
}

void NavWorld::Unregister(NavAgent* agent) {
  // Queued joins and moves point at the agent, which may be gone when they would run. Queued
  // leaves hold no agent and stay.
  std::erase_if(deferred_, [agent](const Deferred& d) { return d.agent == agent; });
  if (crowd_ && agent->index_ >= 0) {
    if (inFlight_) {
      Deferred d{Deferred::Kind::Leave};
      d.crowd = crowdsMade_;
      d.index = agent->index_;
      deferred_.push_back(d);
    } else {
      crowd_->removeAgent(agent->index_);
    }
  }
  // Cleared at once, even while the crowd still holds the slot until the queued leave is applied.
  agent->index_ = -1;
  agent->registered_ = false;
  std::erase(agents_, agent);
}

void NavSystem::FixedStep(Scene& scene, Time& time) {
  if (NavWorld* w = scene.FindExt<NavWorld>()) w->Update(time.fixedDeltaTime);
}

void InstallNavigation(Engine& engine) {
  static NavSystem system;
  engine.AddSystem(&system);
}

// ---------------------------------------------------------------- agents

namespace {
dtCrowdAgentParams ParamsOf(const NavAgent& a, float maxRadius) {
  dtCrowdAgentParams p{};
  // The crowd sizes its neighbour grid by the maximum radius when it is made, so a larger agent is
  // cut to it.
  p.radius = std::min(a.radius, maxRadius);
  p.height = a.height;
  p.maxAcceleration = a.acceleration;
  // A stopped agent stays in the crowd at a top speed of 0: it keeps its target, and the others
  // still walk round it.
  p.maxSpeed = a.isStopped() ? 0.f : a.speed;
  // A radius of 0.3 looks for neighbours within 2.4 and straightens its path up to 9 ahead.
  p.collisionQueryRange = p.radius * 8;
  p.pathOptimizationRange = p.radius * 30;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_SEPARATION | DT_CROWD_OBSTACLE_AVOIDANCE;
  p.obstacleAvoidanceType = 0;
  p.separationWeight = 2;
  return p;
}
}  // namespace

void NavAgent::AddToCrowd() {
  if (!world_ || !world_->crowd() || index_ >= 0) return;
  if (const auto at = PlaceOnMesh()) JoinAt(*at);
}

std::optional<Vec3> NavAgent::PlaceOnMesh() const {
  // The search starts from the foot of the node; FollowAgent adds the offset back.
  auto at = world_->NearestPoint(node().Position() - Vec3(0, baseOffset, 0));
  if (!at) Log::Warn("nav agent '", node().name, "' is not near the nav mesh");
  return at;
}

void NavAgent::JoinAt(const Vec3& at) {
  dtCrowd* crowd = world_->crowd();
  const float pos[3] = {at.x, at.y, at.z};
  const dtCrowdAgentParams p = ParamsOf(*this, world_->settings().maxAgentRadius);
  // addAgent returns -1 when every slot is taken.
  index_ = crowd->addAgent(pos, &p);
  // A grown crowd has taken every registered agent, this one too.
  if (index_ < 0 && world_->Grow()) return;
  if (index_ < 0) {
    // Warned once per build; Build clears the flag.
    if (!world_->warnedFull_) Log::Warn("nav crowd is full (", world_->settings().maxAgents, " agents)");
    world_->warnedFull_ = true;
    return;
  }
  FollowAgent(0);  // the node stands on the mesh from the start
  // A destination may have been set before the agent had a place, or in an earlier crowd; it is
  // asked for now.
  if (hasTarget_) SetDestination(destination_);
}

void NavAgent::Join() {
  if (registered_ || !enabled() || !node().IsShown() || node().IsRemoving()) return;
  scene().Ext<NavWorld>().Register(this);
}

void NavAgent::Leave() {
  // A hide followed by a removal leaves only once, as Unregister clears registered_.
  if (registered_ && world_) world_->Unregister(this);
}

void NavAgent::OnShow() { Join(); }
void NavAgent::OnHide() { Leave(); }
void NavAgent::OnRemove() { Leave(); }
void NavAgent::OnEnabledChanged(bool on) {
  if (on) Join();
  else Leave();
}

bool NavAgent::SetDestination(const Vec3& target) {
  // Kept even when this returns false: an agent not yet in the crowd heads for it as soon as
  // JoinAt finds a place.
  destination_ = target;
  hasTarget_ = true;
  // Without waiting for the crowd: the mesh and the crowd's filter are only read while it updates,
  // and the move is applied after.
  if (!world_ || !world_->crowd_ || index_ < 0) return false;
  const float ext[3] = {2, 4, 2};
  const float t[3] = {target.x, target.y, target.z};
  dtPolyRef ref = 0;
  float nearest[3];
  if (dtStatusFailed(world_->query()->findNearestPoly(t, ext, world_->crowd_->getFilter(0), &ref, nearest)) || !ref)
    return false;
  world_->RequestMove(*this, ref, nearest);
  return true;
}

// A join asked while the crowd updated is applied once it ends.
bool NavAgent::isOnNavMesh() const { return crowdIndex() >= 0; }
int NavAgent::crowdIndex() const {
  // Settling may wait for the running update and apply a queued join, so index_ can change within
  // this const call.
  if (world_) world_->Settle();
  return index_;
}

void NavAgent::Stop() {
  stopped_ = true;
  ApplySettings();
}
void NavAgent::Resume() {
  stopped_ = false;
  ApplySettings();
}

void NavAgent::ApplySettings() {
  // Nothing to do outside the crowd: JoinAt reads the fields afresh.
  if (!world_ || !world_->crowd() || index_ < 0) return;
  const dtCrowdAgentParams p = ParamsOf(*this, world_->settings().maxAgentRadius);
  world_->crowd()->updateAgentParameters(index_, &p);
  if (stopped_) {
    // Halt at once rather than coasting to a stop.
    if (dtCrowdAgent* ag = world_->crowd()->getEditableAgent(index_)) {
      // vel is the velocity it has, nvel the one avoidance chose and dvel the one it wants; all
      // three go.
      ag->vel[0] = ag->vel[1] = ag->vel[2] = 0;
      ag->nvel[0] = ag->nvel[1] = ag->nvel[2] = 0;
      ag->dvel[0] = ag->dvel[1] = ag->dvel[2] = 0;
    }
  }
}

// Adds up the corners the crowd has looked up. From (0, 0, 0) over (3, 0, 0) to an end corner at
// (3, 0, 4) that is 3 + 4 = 7.
float NavAgent::remainingDistance() const {
  if (!world_ || !world_->crowd() || index_ < 0 || !hasTarget_) return 0;
  const dtCrowdAgent* ag = world_->crowd()->getAgent(index_);
  if (!ag || ag->targetState == DT_CROWDAGENT_TARGET_NONE) return 0;
  Vec3 at(ag->npos[0], ag->npos[1], ag->npos[2]);
  float d = 0;
  for (int i = 0; i < ag->ncorners; ++i) {
    const Vec3 c(ag->cornerVerts[i * 3], ag->cornerVerts[i * 3 + 1], ag->cornerVerts[i * 3 + 2]);
    d += glm::length(c - at);
    at = c;
  }
  const Vec3 target(ag->targetPos[0], ag->targetPos[1], ag->targetPos[2]);
  // The crowd keeps only the next few corners. If they stop short of the target, the rest is taken
  // as a straight line, so far from the goal the result can be too small but not too large.
  if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) d += glm::length(target - at);
  return d;
}

Vec3 NavAgent::velocity() const {
  if (!world_ || !world_->crowd() || index_ < 0) return Vec3(0);
  const dtCrowdAgent* ag = world_->crowd()->getAgent(index_);
  return ag ? Vec3(ag->vel[0], ag->vel[1], ag->vel[2]) : Vec3(0);
}

bool NavAgent::Warp(const Vec3& p) {
  // The node moves even when there is no crowd to join, and it must move first, because AddToCrowd
  // looks for the mesh from the node's position.
  node().SetPosition(p);
  if (!world_ || !world_->crowd()) return false;
  if (index_ >= 0) {
    // Taken out and added afresh, since the path it holds starts from the old place; JoinAt then
    // asks for the destination again.
    world_->crowd()->removeAgent(index_);
    index_ = -1;
  }
  AddToCrowd();
  if (index_ >= 0) FollowAgent(0);
  return index_ >= 0;
}

void NavAgent::FollowAgent(float dt) {
  const dtCrowdAgent* ag = world_->crowd()->getAgent(index_);
  if (!ag || !ag->active) return;
  // Only a VALID target counts: while a new one is still being worked out, the corners may belong
  // to the old path. After the reset remainingDistance gives 0, while hasPath stays true.
  if (hasTarget_ && stoppingDistance > 0 && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
      remainingDistance() <= stoppingDistance) {
    world_->crowd()->resetMoveTarget(index_);
  }
  node().SetPosition(Vec3(ag->npos[0], ag->npos[1] + baseOffset, ag->npos[2]));
  if (updateRotation && dt > 0) {
    const Vec2 v(ag->vel[0], ag->vel[2]);
    // Below 0.1 metres per second the direction means too little to turn by.
    if (glm::dot(v, v) > 0.01f) {
      // Yaw 0 faces +z: a velocity along +x gives 90 degrees.
      const float want = glm::degrees(std::atan2(v.x, v.y));
      const Quat& r = node().localRotation;
      // Without a parent the local rotation is the world one. If it is exactly what was stored
      // after the last turn, nothing else has turned the node and turnedYaw_ still holds;
      // otherwise the yaw is worked out from the rotation.
      const bool kept = !node().Parent() && r.w == turnedW_ && r.y == turnedY_ && r.x == 0.f && r.z == 0.f;
      const float have = kept ? turnedYaw_ : YawFromQuat(node().Rotation());
      const float step = angularSpeed * dt;
      const float d = DeltaAngle(have, want);
      // At 720 degrees per second and a step of 0.02 s the turn is at most 14.4 degrees: from 10
      // towards 100 it gets to 24.4.
      turnedYaw_ = have + std::clamp(d, -step, step);
      node().SetRotation(QuatFromYaw(turnedYaw_));
      // Kept within a turn, so that a zombie circling for an hour turns as finely as at first.
      if (turnedYaw_ >= 360.f) turnedYaw_ -= 360.f;
      if (turnedYaw_ < 0.f) turnedYaw_ += 360.f;
      // Read back from the node, so that the next comparison is with what it really holds.
      turnedW_ = node().localRotation.w;
      turnedY_ = node().localRotation.y;
    }
  }
}

}  // namespace ds
