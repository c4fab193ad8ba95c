#include "platform/physics/Physics.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <typeindex>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/ProcessState.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace ds {
namespace {

btVector3 Bt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 Gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion Bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Quat Gl(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

std::array<std::uint32_t, 32> g_masks = [] {
  std::array<std::uint32_t, 32> m{};
  m.fill(kAllLayers);
  return m;
}();
const bool g_registered = ProcessState::Register([] { g_masks.fill(kAllLayers); });

int ClampLayer(int layer) { return std::clamp(layer, 0, 31); }
std::uint32_t LayerBit(int layer) { return 1u << ClampLayer(layer); }

}  // namespace

Collider* ColliderOf(const btCollisionObject* object) {
  return object ? static_cast<Collider*>(object->getUserPointer()) : nullptr;
}

// ---------------------------------------------------------------- layers

namespace Physics {
void SetLayerCollision(int a, int b, bool collide) {
  a = ClampLayer(a);
  b = ClampLayer(b);
  if (collide) {
    g_masks[a] |= LayerBit(b);
    g_masks[b] |= LayerBit(a);
  } else {
    g_masks[a] &= ~LayerBit(b);
    g_masks[b] &= ~LayerBit(a);
  }
}
bool LayersCollide(int a, int b) { return (g_masks[ClampLayer(a)] & LayerBit(b)) != 0; }
std::uint32_t CollisionMask(int layer) { return g_masks[ClampLayer(layer)]; }
}  // namespace Physics

// ---------------------------------------------------------------- world

// Pairs that can never matter are never made: two bodies that nothing moves by force (static or
// kinematic) neither push each other nor trigger, so 500 kinematic zombies cost no narrow phase.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const Collider* ca = ColliderOf(a);
    const Collider* cb = ColliderOf(b);
    if (!ca || !cb || ca->isTrigger || cb->isTrigger) return true;
    return !(a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject());
  }
};

// The Dbvt broadphase with a third tree for crowd colliders (a zombie horde: kinematic bodies
// the nav crowd already keeps apart). A crowd proxy is paired with everything in the other two
// trees and never with another crowd proxy, so a packed horde costs no tree walk among itself.
struct CrowdBroadphase : btDbvtBroadphase {
  static constexpr int kCrowdStage = STAGECOUNT + 1;
  static constexpr btScalar kCrowdMargin = 0.25f;
  btDbvt crowd;
  btAlignedObjectArray<const btDbvtNode*> rayStack;

  // Adds the pairs a tree walk finds; `proxy` is the one walked for.
  struct PairAdder : btDbvt::ICollide {
    btDbvtBroadphase* bp;
    btDbvtProxy* proxy;
    PairAdder(btDbvtBroadphase* b, btDbvtProxy* p) : bp(b), proxy(p) {}
    void Process(const btDbvtNode* na, const btDbvtNode* nb) override {
      if (na == nb) return;
      auto* pa = static_cast<btDbvtProxy*>(na->data);
      auto* pb = static_cast<btDbvtProxy*>(nb->data);
      if (pa->m_uniqueId > pb->m_uniqueId) std::swap(pa, pb);
      bp->m_paircache->addOverlappingPair(pa, pb);
      ++bp->m_newpairs;
    }
    void Process(const btDbvtNode* n) override { Process(n, proxy->leaf); }
  };
  struct RayTester : btDbvt::ICollide {
    btBroadphaseRayCallback& cb;
    explicit RayTester(btBroadphaseRayCallback& c) : cb(c) {}
    void Process(const btDbvtNode* leaf) override { cb.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
  };
  struct AabbTester : btDbvt::ICollide {
    btBroadphaseAabbCallback& cb;
    explicit AabbTester(btBroadphaseAabbCallback& c) : cb(c) {}
    void Process(const btDbvtNode* leaf) override { cb.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
  };

  static bool IsCrowd(void* client) {
    auto* object = static_cast<const btCollisionObject*>(client);
    const Collider* c = ColliderOf(object);
    return c && c->crowd && !c->isTrigger && object->isStaticOrKinematicObject();
  }
  static bool InCrowd(const btBroadphaseProxy* p) { return static_cast<const btDbvtProxy*>(p)->stage == kCrowdStage; }
  // The collider learns its leaf's box whenever the leaf is put somewhere new.
  static void NoteLeaf(const btDbvtProxy* proxy) {
    if (Collider* c = ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)))
      c->NoteLeafBox(Gl(proxy->leaf->volume.Mins()), Gl(proxy->leaf->volume.Maxs()));
  }

  btBroadphaseProxy* createProxy(const btVector3& lo, const btVector3& hi, int shapeType, void* client, int group,
                                 int mask, btDispatcher* dispatcher) override {
    btDbvtVolume volume = btDbvtVolume::FromMM(lo, hi);
    if (!IsCrowd(client)) {
      auto* proxy = static_cast<btDbvtProxy*>(
          btDbvtBroadphase::createProxy(lo, hi, shapeType, client, group, mask, dispatcher));
      PairAdder adder(this, proxy);
      crowd.collideTV(crowd.m_root, volume, adder);
      return proxy;
    }
    auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16)) btDbvtProxy(lo, hi, client, group, mask);
    proxy->stage = kCrowdStage;
    proxy->m_uniqueId = ++m_gid;
    proxy->leaf = crowd.insert(volume, proxy);
    NoteLeaf(proxy);
    PairAdder adder(this, proxy);
    m_sets[0].collideTV(m_sets[0].m_root, volume, adder);
    m_sets[1].collideTV(m_sets[1].m_root, volume, adder);
    return proxy;
  }

  void destroyProxy(btBroadphaseProxy* p, btDispatcher* dispatcher) override {
    if (!InCrowd(p)) return btDbvtBroadphase::destroyProxy(p, dispatcher);
    auto* proxy = static_cast<btDbvtProxy*>(p);
    crowd.remove(proxy->leaf);
    m_paircache->removeOverlappingPairsContainingProxy(proxy, dispatcher);
    btAlignedFree(proxy);
    m_needcleanup = true;
  }

  void setAabb(btBroadphaseProxy* p, const btVector3& lo, const btVector3& hi, btDispatcher* dispatcher) override {
    auto* proxy = static_cast<btDbvtProxy*>(p);
    if (!InCrowd(p)) {
      // The base moves it in its own trees and says so through m_needcleanup; then the crowd.
      const bool pending = m_needcleanup;
      m_needcleanup = false;
      btDbvtBroadphase::setAabb(p, lo, hi, dispatcher);
      const bool moved = m_needcleanup;
      m_needcleanup = pending || moved;
      if (moved) {
        PairAdder adder(this, proxy);
        crowd.collideTTpersistentStack(crowd.m_root, proxy->leaf, adder);
      }
      return;
    }
    btDbvtVolume volume = btDbvtVolume::FromMM(lo, hi);
    bool moved = true;
    // A crowd leaf is kept a quarter metre fat: a zombie walks about 7 cm a step, so it moves in
    // the tree (and is looked up against the others) every few steps rather than every step.
    if (Intersect(proxy->leaf->volume, volume)) {
      const btVector3 delta = lo - proxy->m_aabbMin;
      btVector3 velocity(((proxy->m_aabbMax - proxy->m_aabbMin) / 2) * m_prediction);
      for (int i = 0; i < 3; ++i)
        if (delta[i] < 0) velocity[i] = -velocity[i];
      moved = crowd.update(proxy->leaf, volume, velocity, kCrowdMargin);
    } else {
      crowd.update(proxy->leaf, volume);
    }
    proxy->m_aabbMin = lo;
    proxy->m_aabbMax = hi;
    if (!moved) return;
    NoteLeaf(proxy);
    m_needcleanup = true;
    PairAdder adder(this, proxy);
    m_sets[1].collideTTpersistentStack(m_sets[1].m_root, proxy->leaf, adder);
    m_sets[0].collideTTpersistentStack(m_sets[0].m_root, proxy->leaf, adder);
  }

  void calculateOverlappingPairs(btDispatcher* dispatcher) override {
    crowd.optimizeIncremental(1);
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
  }

  void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& cb, const btVector3& lo,
               const btVector3& hi) override {
    btDbvtBroadphase::rayTest(from, to, cb, lo, hi);
    RayTester tester(cb);
    crowd.rayTestInternal(crowd.m_root, from, to, cb.m_rayDirectionInverse, cb.m_signs, cb.m_lambda_max, lo, hi,
                          rayStack, tester);
  }

  void aabbTest(const btVector3& lo, const btVector3& hi, btBroadphaseAabbCallback& cb) override {
    btDbvtBroadphase::aabbTest(lo, hi, cb);
    AabbTester tester(cb);
    const btDbvtVolume bounds = btDbvtVolume::FromMM(lo, hi);
    crowd.collideTV(crowd.m_root, bounds, tester);
  }
};

// Bullet brings every object's bounding box up to date on each update. Static and kinematic
// objects only move when a collider puts them somewhere new, so only those that moved are
// updated, with every body the solver moves: a standing warehouse and a horde that was already
// placed cost nothing the second time in a step.
struct BoxKeepingWorld : btDiscreteDynamicsWorld {
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  std::vector<btCollisionObject*> moved;   // static or kinematic, put somewhere new
  std::vector<btCollisionObject*> solved;  // the bodies the solver moves, in the world
  void updateAabbs() override {
    for (btCollisionObject* o : moved) updateSingleAabb(o);
    moved.clear();
    for (btCollisionObject* o : solved) updateSingleAabb(o);
  }
  // Bullet derives each kinematic body's velocity from where it was put since the last step.
  // A crowd body is put where its node is with no motion between (its interpolation transform
  // set with it), and nothing gives it a velocity, so it stays at rest: the horde is not read.
  std::vector<btRigidBody*> kinematic;  // the kinematic bodies outside the crowd, in the world
  void saveKinematicState(btScalar timeStep) override {
    for (btRigidBody* body : kinematic)
      if (body->getActivationState() != ISLAND_SLEEPING) body->saveKinematicState(timeStep);
  }
  // Islands group the bodies the solver moves, and Bullet's pass writes to every object in the
  // world on each step. A warehouse of static and kinematic objects (a horde and no grenade in
  // the air) has no island: the pass is left out, and its groups emptied, so that none left from
  // bodies since gone is solved.
  void calculateSimulationIslands() override {
    if (!solved.empty()) return btDiscreteDynamicsWorld::calculateSimulationIslands();
    getSimulationIslandManager()->getUnionFind().reset(0);
  }
};

struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  CrowdBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  BoxKeepingWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<Collider*> members;  // colliders in the world, in joining order
  std::set<std::pair<const btCollisionObject*, const btCollisionObject*>> touching;  // trigger pairs last step
  Scene* scene = nullptr;
  PairFilter filter;
  std::map<std::pair<std::type_index, std::array<float, 4>>, std::weak_ptr<btCollisionShape>> shapes;
  size_t sweepShapesAt = 64;
  Impl() {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getPairCache()->setOverlapFilterCallback(&filter);
  }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
  // Colliders normally leave before the scene's extensions go; any left are detached here.
  for (Collider* c : impl_->members) {
    if (auto* rb = btRigidBody::upcast(c->object_)) impl_->world.removeRigidBody(rb);
    else impl_->world.removeCollisionObject(c->object_);
    c->inWorld_ = false;
    c->world_ = nullptr;
  }
}

Vec3 PhysicsWorld::gravity() const { return Gl(impl_->world.getGravity()); }
void PhysicsWorld::SetGravity(const Vec3& g) { impl_->world.setGravity(Bt(g)); }
size_t PhysicsWorld::ObjectCount() const { return impl_->members.size(); }

void PhysicsWorld::Add(Collider& c) {
  impl_->scene = &c.scene();
  const int layer = c.node().layer;
  const int group = static_cast<int>(LayerBit(layer));
  const int mask = static_cast<int>(Physics::CollisionMask(layer));
  if (auto* rb = btRigidBody::upcast(c.object_); rb && c.body_) {
    impl_->world.addRigidBody(rb, group, mask);
    if (!c.body_->useGravity || c.body_->isKinematic) rb->setGravity(btVector3(0, 0, 0));
  } else {
    impl_->world.addCollisionObject(c.object_, group, mask);
  }
  if (!c.object_->isStaticOrKinematicObject()) impl_->world.solved.push_back(c.object_);
  if (auto* rb = btRigidBody::upcast(c.object_); rb && rb->isKinematicObject() && !CrowdBroadphase::IsCrowd(rb))
    impl_->world.kinematic.push_back(rb);
  impl_->members.push_back(&c);
}

std::shared_ptr<btCollisionShape> PhysicsWorld::Share(const std::type_info& type, const Vec4& key, ShapePtr made) {
  if (!made) return nullptr;
  if (!(key == key)) return std::shared_ptr<btCollisionShape>(made.release(), ShapeDeleter{});  // a NaN orders nothing
  auto& shapes = impl_->shapes;
  std::weak_ptr<btCollisionShape>& kept = shapes[{std::type_index(type), {key.x, key.y, key.z, key.w}}];
  if (auto live = kept.lock()) return live;
  std::shared_ptr<btCollisionShape> shape(made.release(), ShapeDeleter{});
  kept = shape;
  if (shapes.size() >= impl_->sweepShapesAt) {  // shapes of many sizes come and go: forget the gone
    std::erase_if(shapes, [](const auto& entry) { return entry.second.expired(); });
    impl_->sweepShapesAt = 2 * shapes.size() + 64;
  }
  return shape;
}

void PhysicsWorld::Moved(Collider& c) {
  if (c.object_ && c.placed_) impl_->world.moved.push_back(c.object_);
}

void PhysicsWorld::Remove(Collider& c) {
  if (auto* rb = btRigidBody::upcast(c.object_)) impl_->world.removeRigidBody(rb);
  else impl_->world.removeCollisionObject(c.object_);
  std::erase(impl_->members, &c);
  std::erase(impl_->world.moved, c.object_);
  std::erase(impl_->world.solved, c.object_);
  std::erase(impl_->world.kinematic, btRigidBody::upcast(c.object_));
  std::erase_if(impl_->touching, [&](const auto& p) { return p.first == c.object_ || p.second == c.object_; });
}

void PhysicsWorld::SyncTransforms() {
  PlaceObjects();
  impl_->world.updateAabbs();  // queries between steps see the new places
}

void PhysicsWorld::PlaceObjects() {
  const std::vector<Collider*> members = impl_->members;  // a shape rebuild re-joins the list
  for (Collider* c : members) {
    c->SyncFromNode();  // dynamic bodies only rebuild a changed shape; they own their place
  }
  if (impl_->scene) {
    const Time& t = impl_->scene->time();
    syncStamp_ = t.frameCount * 4096 + static_cast<std::uint64_t>(t.fixedTime * 50.0);
  }
}

void PhysicsWorld::SyncIfStale() {
  if (!impl_->scene) return;
  const Time& t = impl_->scene->time();
  const std::uint64_t stamp = t.frameCount * 4096 + static_cast<std::uint64_t>(t.fixedTime * 50.0);
  if (stamp != syncStamp_) SyncTransforms();
}

void PhysicsWorld::Step(float dt) {
  // The step's collision pass brings the bounding boxes up to date before anything reads one; a
  // step of no time makes no pass, so they are brought up to date here.
  PlaceObjects();
  if (btFuzzyZero(dt)) impl_->world.updateAabbs();
  stepping_ = true;
  impl_->world.stepSimulation(dt, 0);  // one internal step of exactly dt
  stepping_ = false;

  // Dynamic nodes follow their bodies: those the solver moves, so that a horde's kinematic
  // capsules are not read again.
  for (btCollisionObject* object : impl_->world.solved) {
    Collider* c = ColliderOf(object);
    if (!c) continue;
    Rigidbody* rb = c->body_;
    if (!rb || rb->isKinematic || rb->collider_ != c) continue;
    const btTransform& tr = c->object_->getWorldTransform();
    const Quat rot = Gl(tr.getRotation());
    c->node().SetPosition(c->NodePositionFor(Gl(tr.getOrigin()), rot));
    c->node().SetRotation(rot);
  }

  // Trigger contacts: a pair counts while any contact point is touching; new pairs are reported.
  std::set<std::pair<const btCollisionObject*, const btCollisionObject*>> now;
  const int manifolds = impl_->dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = impl_->dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    const Collider* ca = ColliderOf(a);
    const Collider* cb = ColliderOf(b);
    if (!ca || !cb || !(ca->isTrigger || cb->isTrigger)) continue;
    bool touching = false;
    for (int k = 0; k < m->getNumContacts() && !touching; ++k) touching = m->getContactPoint(k).getDistance() <= 0;
    if (touching) now.insert(a < b ? std::make_pair(a, b) : std::make_pair(b, a));
  }
  std::vector<std::pair<Weak<Collider>, Weak<Collider>>> entered;
  for (const auto& p : now)
    if (!impl_->touching.count(p)) entered.emplace_back(ColliderOf(p.first), ColliderOf(p.second));
  impl_->touching = std::move(now);

  // Callbacks run after the step; they may disable or remove colliders, so each is re-checked.
  auto notify = [](Collider& self, Collider& other) {
    std::vector<Weak<Component>> listeners;
    for (auto& comp : self.node().Components())
      if (dynamic_cast<TriggerListener*>(comp.get())) listeners.emplace_back(comp.get());
    for (auto& w : listeners) {
      Component* comp = w.Get();
      if (!comp || !comp->IsActive() || !self.InWorld() || !other.InWorld()) continue;
      comp->scene().Guard(*comp, "OnTriggerEntry",
                          [&] { dynamic_cast<TriggerListener*>(comp)->OnTriggerEntry(other); });
    }
  };
  for (auto& [wa, wb] : entered) {
    if (wa && wb && wa->InWorld() && wb->InWorld()) notify(*wa, *wb);
    if (wa && wb && wa->InWorld() && wb->InWorld()) notify(*wb, *wa);
  }
}

namespace {
bool Accepts(const btCollisionObject* obj, std::uint32_t mask, bool includeTriggers) {
  const Collider* c = ColliderOf(obj);
  if (!c || !c->InWorld()) return false;
  if (c->isTrigger && !includeTriggers) return false;
  return (LayerBit(c->node().layer) & mask) != 0;
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, std::uint32_t m, bool t)
      : ClosestRayResultCallback(from, to), mask(m), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
  }
  std::uint32_t mask;
  bool triggers;
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  OverlapCallback(std::uint32_t m, bool t) : mask(m), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    if (cp.getDistance() > 0) return 0;
    const btCollisionObject* other = w0->getCollisionObject() == probe ? w1->getCollisionObject() : w0->getCollisionObject();
    if (Collider* c = ColliderOf(other); c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return 0;
  }
  std::uint32_t mask;
  bool triggers;
  const btCollisionObject* probe = nullptr;
  std::vector<Collider*> found;
};
}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                std::uint32_t layerMask, bool includeTriggers) {
  const float len = glm::length(direction);
  if (!(len > 1e-9f) || !(maxDistance > 0)) return std::nullopt;
  SyncIfStale();
  const float dist = std::min(maxDistance, 1e5f);
  const Vec3 dir = direction / len;
  const btVector3 from = Bt(origin), to = Bt(origin + dir * dist);
  RayCallback cb(from, to, layerMask, includeTriggers);
  impl_->world.rayTest(from, to, cb);
  if (!cb.hasHit()) return std::nullopt;
  RaycastHit hit;
  hit.collider = ColliderOf(cb.m_collisionObject);
  hit.node = hit.collider ? &hit.collider->node() : nullptr;
  hit.point = Gl(cb.m_hitPointWorld);
  hit.normal = glm::normalize(Gl(cb.m_hitNormalWorld));
  hit.distance = cb.m_closestHitFraction * dist;
  return hit;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, std::uint32_t layerMask,
                                                   bool includeTriggers) {
  if (!(radius > 0)) return {};
  SyncIfStale();
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(center)));
  OverlapCallback cb(layerMask, includeTriggers);
  cb.probe = &probe;
  impl_->world.contactTest(&probe, cb);
  return cb.found;
}

// ---------------------------------------------------------------- queries by scene

namespace Physics {
std::optional<RaycastHit> Raycast(Scene& scene, const Vec3& origin, const Vec3& direction, float maxDistance,
                                  std::uint32_t layerMask, bool includeTriggers) {
  PhysicsWorld* w = scene.FindExt<PhysicsWorld>();
  return w ? w->Raycast(origin, direction, maxDistance, layerMask, includeTriggers) : std::nullopt;
}
std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                  std::uint32_t layerMask, bool includeTriggers) {
  Engine* e = Engine::Current();
  Scene* s = e ? e->ActiveScene() : nullptr;
  return s ? Raycast(*s, origin, direction, maxDistance, layerMask, includeTriggers) : std::nullopt;
}
std::vector<Collider*> OverlapSphere(Scene& scene, const Vec3& center, float radius, std::uint32_t layerMask) {
  PhysicsWorld* w = scene.FindExt<PhysicsWorld>();
  return w ? w->OverlapSphere(center, radius, layerMask) : std::vector<Collider*>{};
}
std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, std::uint32_t layerMask) {
  Engine* e = Engine::Current();
  Scene* s = e ? e->ActiveScene() : nullptr;
  return s ? OverlapSphere(*s, center, radius, layerMask) : std::vector<Collider*>{};
}
std::vector<Node*> TaggedWithin(Scene& scene, const Vec3& center, float radius, std::string_view tag) {
  std::vector<Node*> out;
  for (Collider* c : OverlapSphere(scene, center, radius)) {
    Node& n = c->node();
    if (n.tag == tag && n.IsShown() && std::find(out.begin(), out.end(), &n) == out.end()) out.push_back(&n);
  }
  return out;
}
}  // namespace Physics

// ---------------------------------------------------------------- system

void PhysicsSystem::FixedStep(Scene& scene, Time& time) {
  if (PhysicsWorld* w = scene.FindExt<PhysicsWorld>()) w->Step(time.fixedDeltaTime);
}

void InstallPhysics(Engine& engine) {
  static PhysicsSystem system;
  engine.AddSystem(&system);
}

// ---------------------------------------------------------------- colliders

void ShapeDeleter::operator()(btCollisionShape* shape) const { delete shape; }

Collider::Collider() = default;

Collider::~Collider() {
  if (world_ && inWorld_) world_->Remove(*this);
  if (body_ && body_->collider_ == this) {
    body_->collider_ = nullptr;
    body_->body_ = nullptr;
  }
  delete object_;
}

void Collider::NoteKind() {
  bodyLeads_ = body_ && body_->collider_ == this && !body_->isKinematic;
  placed_ = object_ && object_->isStaticOrKinematicObject();
  isBody_ = btRigidBody::upcast(object_) != nullptr;
}

Vec3 Collider::WorldScale() const {
  Vec3 s(1);
  for (const Node* n = &node(); n; n = n->Parent()) s *= glm::abs(n->localScale);
  return s;
}

Vec3 Collider::NodePositionFor(const Vec3& shapePos, const Quat& rot) const { return shapePos - rot * scaledCenter_; }

std::shared_ptr<btCollisionShape> Collider::SharedShape(const Vec3& scale, const Vec4& key) const {
  ShapePtr made = MakeShape(scale);
  if (!made) return nullptr;  // a bare collider: no world is made for it
  return scene().Ext<PhysicsWorld>().Share(typeid(*this), key, std::move(made));
}

void Collider::Create() {
  const Vec3 scale = WorldScale();
  const Vec4 key = ShapeKey(scale);
  shape_ = SharedShape(scale, key);
  if (!shape_) return;
  world_ = &scene().Ext<PhysicsWorld>();
  shapeKey_ = key;
  scaledCenter_ = center * scale;
  Rigidbody* rb = node().Get<Rigidbody>();
  if (rb && !rb->collider_) {
    body_ = rb;
    const float mass = rb->isKinematic ? 0.f : std::max(rb->mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape_->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape_.get(), inertia);
    auto* body = new btRigidBody(info);
    object_ = body;
    rb->body_ = body;
    rb->collider_ = this;
    if (rb->isKinematic) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setActivationState(DISABLE_DEACTIVATION);
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb->ApplySettings();
  } else {
    object_ = new btCollisionObject();
    object_->setCollisionShape(shape_.get());
    object_->setCollisionFlags(object_->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    // Static objects never test against each other; they wake for moving ones.
    object_->setActivationState(ISLAND_SLEEPING);
  }
  if (isTrigger) object_->setCollisionFlags(object_->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  object_->setUserPointer(this);
  NoteKind();
  const Quat rot = node().Rotation();
  object_->setWorldTransform(btTransform(Bt(rot), Bt(node().Position() + rot * scaledCenter_)));
  if (auto* body = btRigidBody::upcast(object_)) body->setInterpolationWorldTransform(object_->getWorldTransform());
}

void Collider::Join() {
  if (inWorld_ || !enabled() || !node().IsShown() || node().IsRemoving()) return;
  if (!object_) Create();
  if (!world_ || !object_) return;
  inWorld_ = true;
  world_->Add(*this);
}

void Collider::Leave() {
  if (!inWorld_) return;
  inWorld_ = false;
  leafKnown_ = false;
  if (world_) world_->Remove(*this);
}

void Collider::OnShow() { Join(); }
void Collider::OnHide() { Leave(); }
void Collider::OnRemove() { Leave(); }
void Collider::OnEnabledChanged(bool on) {
  if (on) {
    if (started() || node().IsShown()) Join();
  } else {
    Leave();
  }
}

namespace {
// Whether the local transforms up the chain from `n` are the ones in `key`, and their scale.
bool SamePlace(const Node* n, const Collider::PlaceKey& key, Vec3& scale) {
  size_t i = 0;
  for (; n; n = n->Parent(), ++i) {
    if (i >= key.nodes) return false;
    const float* v = key.At(i);
    if (!(v[0] == n->localPosition.x && v[1] == n->localPosition.y && v[2] == n->localPosition.z &&
          v[3] == n->localRotation.w && v[4] == n->localRotation.x && v[5] == n->localRotation.y &&
          v[6] == n->localRotation.z && v[7] == n->localScale.x && v[8] == n->localScale.y &&
          v[9] == n->localScale.z))
      return false;
    scale *= glm::abs(n->localScale);
  }
  return i == key.nodes;
}
}  // namespace

void Collider::SyncFromNode() {
  if (!object_) return;
  // Most colliders never move: a read-only look up the chain first, before any matrix work.
  Vec3 scale(1);
  if (SamePlace(&node(), placeKey_, scale) && ShapeKey(scale) == shapeKey_) return;
  // Then the full comparison, which keeps the new transforms.
  size_t count = 0;
  for (const Node* n = &node(); n; n = n->Parent()) ++count;
  bool same = count == placeKey_.nodes;
  if (!same) placeKey_.Resize(count);
  scale = Vec3(1);
  size_t i = 0;
  for (const Node* n = &node(); n; n = n->Parent(), ++i) {
    const float v[10] = {n->localPosition.x, n->localPosition.y, n->localPosition.z, n->localRotation.w,
                         n->localRotation.x, n->localRotation.y, n->localRotation.z, n->localScale.x,
                         n->localScale.y,    n->localScale.z};
    scale *= glm::abs(n->localScale);
    float* key = placeKey_.At(i);
    for (size_t j = 0; j < 10; ++j)
      if (key[j] != v[j]) {
        same = false;
        key[j] = v[j];
      }
  }
  const Vec4 shapeKey = ShapeKey(scale);
  if (same && shapeKey == shapeKey_) return;
  if (shapeKey != shapeKey_) {
    const bool was = inWorld_;
    if (was) Leave();
    auto fresh = SharedShape(scale, shapeKey);
    object_->setCollisionShape(fresh.get());
    shape_ = std::move(fresh);
    shapeKey_ = shapeKey;
    scaledCenter_ = center * scale;
    if (body_ && body_->collider_ == this) body_->ApplySettings();
    if (was) Join();
  }
  if (bodyLeads_) return;  // the body places the node
  const Quat rot = node().Rotation();
  btTransform tr(Bt(rot), Bt(node().Position() + rot * scaledCenter_));
  // Written in place: the setters also bump a revision count that nothing here reads, on a line
  // of the object that the step need not touch, and finding a body would read its type on another.
  object_->getWorldTransform() = tr;
  if (isBody_) object_->getInterpolationWorldTransform() = tr;
  // A zombie walks a few centimetres a step inside a leaf kept a quarter metre fat: most steps
  // leave the broadphase as it was, and then it is not asked.
  if (inWorld_ && world_ && !(leafKnown_ && InsideLeaf(tr))) world_->Moved(*this);
}

bool Collider::InsideLeaf(const btTransform& tr) const {
  btVector3 lo, hi;
  shape_->getAabb(tr, lo, hi);  // the object's shape, read without reading the object
  // The world widens each box by the contact threshold; twice that, to be sure.
  const Vec3 slack(2 * gContactBreakingThreshold);
  return glm::all(glm::greaterThanEqual(Gl(lo) - slack, leafLo_)) && glm::all(glm::lessThanEqual(Gl(hi) + slack, leafHi_));
}

ShapePtr BoxCollider::MakeShape(const Vec3& s) const {
  const Vec3 half = glm::max(glm::abs(size * s) * 0.5f, Vec3(1e-4f));
  return ShapePtr(new btBoxShape(Bt(half)));
}
ShapePtr SphereCollider::MakeShape(const Vec3& s) const {
  return ShapePtr(new btSphereShape(std::max(radius * std::max({s.x, s.y, s.z}), 1e-4f)));
}
ShapePtr CapsuleCollider::MakeShape(const Vec3& s) const {
  const float r = std::max(radius * std::max(s.x, s.z), 1e-4f);
  const float h = std::max(height * s.y - 2 * r, 0.f);
  return ShapePtr(new btCapsuleShape(r, h));
}

// ---------------------------------------------------------------- bodies

// A node's components go in the order they were added, so a collider added after its body
// outlives it: it must not reach back into it.
Rigidbody::~Rigidbody() {
  if (collider_ && collider_->body_ == this) {
    collider_->body_ = nullptr;
    collider_->NoteKind();
  }
}

Vec3 Rigidbody::velocity() const { return body_ ? Gl(body_->getLinearVelocity()) : Vec3(0); }
void Rigidbody::SetVelocity(const Vec3& v) {
  if (body_) body_->setLinearVelocity(Bt(v));
}
Vec3 Rigidbody::angularVelocity() const {
  return body_ ? glm::degrees(Gl(body_->getAngularVelocity())) : Vec3(0);
}
void Rigidbody::SetAngularVelocity(const Vec3& v) {
  if (body_) body_->setAngularVelocity(Bt(glm::radians(v)));
}
void Rigidbody::AddForce(const Vec3& f) {
  if (body_ && !isKinematic) body_->applyCentralForce(Bt(f));
}
void Rigidbody::AddTorque(const Vec3& t) {
  if (body_ && !isKinematic) body_->applyTorque(Bt(t));
}

void Rigidbody::AddBlastForce(float force, const Vec3& position, float radius, float upwardsModifier) {
  if (!body_ || isKinematic) return;
  const Vec3 bodyPos = Gl(body_->getWorldTransform().getOrigin());
  const float dist = glm::length(bodyPos - position);
  if (radius > 0 && dist > radius) return;
  const Vec3 from = position - Vec3(0, upwardsModifier, 0);
  Vec3 dir = bodyPos - from;
  const float len = glm::length(dir);
  dir = len > 1e-6f ? dir / len : kUp;
  const float falloff = radius > 0 ? 1.f - dist / radius : 1.f;
  AddForce(dir * (force * falloff));
}

void Rigidbody::MovePosition(const Vec3& p) {
  node().SetPosition(p);
  if (!body_ || !collider_) return;
  btTransform tr = body_->getWorldTransform();
  tr.setOrigin(Bt(p + node().Rotation() * collider_->scaledCenter_));
  if (!isKinematic) {
    body_->setWorldTransform(tr);
    body_->setInterpolationWorldTransform(tr);
  }
}

void Rigidbody::ApplySettings() {
  if (!body_) return;
  const bool wasKinematic = (body_->getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT) != 0;
  if (wasKinematic != isKinematic && collider_) {
    // The broadphase only pairs on new overlaps: re-join so a body that starts falling meets the
    // floor it already touches.
    const bool in = collider_->InWorld();
    if (in) collider_->Leave();
    int flags = body_->getCollisionFlags();
    flags = isKinematic ? (flags | btCollisionObject::CF_KINEMATIC_OBJECT) : (flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    body_->setCollisionFlags(flags);
    // Mass before re-joining: the world files a body as moving or not by its mass when it is added.
    if (isKinematic) {
      body_->setMassProps(0, btVector3(0, 0, 0));
      body_->setLinearVelocity(btVector3(0, 0, 0));
      body_->setAngularVelocity(btVector3(0, 0, 0));
    } else {
      const float m = std::max(mass, 1e-4f);
      btVector3 inertia(0, 0, 0);
      body_->getCollisionShape()->calculateLocalInertia(m, inertia);
      body_->setMassProps(m, inertia);
    }
    if (in) collider_->Join();
  }
  if (!isKinematic) {
    const float m = std::max(mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    body_->getCollisionShape()->calculateLocalInertia(m, inertia);
    body_->setMassProps(m, inertia);
    body_->updateInertiaTensor();
  }
  body_->setGravity(useGravity && !isKinematic && collider_ && collider_->world_ ? Bt(collider_->world_->gravity())
                                                                                 : btVector3(0, 0, 0));
  body_->setAngularFactor(freezeRotation ? 0.f : 1.f);
  body_->setDamping(drag, angularDrag);
  if (collider_) collider_->NoteKind();
}

}  // namespace ds
