#include <gtest/gtest.h>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

struct Recorder : Component, TriggerListener {
  std::vector<std::string> entered;
  void OnTriggerEntry(Collider& other) override { entered.push_back(other.node().name); }
};

struct World {
  test::TestEngine t;
  World() { InstallPhysics(*t.engine); }
  Node& Box(Scene& s, const std::string& name, Vec3 pos, Vec3 scale = Vec3(1), int layer = 0) {
    Node& n = s.CreateNode(name);
    n.localPosition = pos;
    n.localScale = scale;
    n.layer = layer;
    n.Add<BoxCollider>();
    return n;
  }
};

TEST(Physics, RaycastFindsClosestHitAndHonoursMasksTriggersAndDisabling) {
  World w;
  Node *nearBox = nullptr, *farBox = nullptr, *trigger = nullptr;
  w.t.Start([&](Scene& s) {
    nearBox = &w.Box(s, "near", {0, 0, 5}, Vec3(1), 3);
    farBox = &w.Box(s, "far", {0, 0, 10}, Vec3(2));
    w.Box(s, "twin", {10, 0, 10}, Vec3(2));  // the far box's shape, made once for both
    trigger = &w.Box(s, "trigger", {0, 0, 2});
    trigger->Get<Collider>()->isTrigger = true;
  });
  w.t.Frames(2);
  Scene& s = w.t.scene();
  auto hit = Physics::Raycast(s, {0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node, nearBox);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1.f, 1e-3f);

  auto withTriggers = Physics::Raycast(s, {0, 0, 0}, {0, 0, 1}, 100, kAllLayers, true);
  ASSERT_TRUE(withTriggers);
  EXPECT_EQ(withTriggers->node, trigger);

  auto masked = Physics::Raycast(s, {0, 0, 0}, {0, 0, 1}, 100, ~(1u << 3));
  ASSERT_TRUE(masked);
  EXPECT_EQ(masked->node, farBox);  // scaled by 2: its near face is at z 9
  EXPECT_NEAR(masked->distance, 9.f, 1e-3f);

  EXPECT_FALSE(Physics::Raycast(s, {0, 0, 0}, {0, 0, 1}, 4));  // too short
  EXPECT_FALSE(Physics::Raycast(s, {0, 0, 0}, {0, 0, 0}, 100));  // no direction

  nearBox->Get<Collider>()->SetEnabled(false);
  hit = Physics::Raycast(s, {0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node, farBox);
  nearBox->Get<Collider>()->SetEnabled(true);
  EXPECT_EQ(Physics::Raycast(s, {0, 0, 0}, {0, 0, 1}, 100)->node, nearBox);

  // A moved static collider is found at its new place in the next step.
  nearBox->SetPosition({5, 0, 5});
  w.t.Frames(1);
  EXPECT_EQ(Physics::Raycast(s, {0, 0, 0}, {0, 0, 1}, 100)->node, farBox);
  // A collider resized where it stands is found at its new faces.
  farBox->Get<BoxCollider>()->size = Vec3(4);
  w.t.Frames(1);
  auto grown = Physics::Raycast(s, {0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_TRUE(grown);
  EXPECT_NEAR(grown->distance, 6.f, 1e-3f);  // scaled by 2: 8 across, centred at z 10
  auto twin = Physics::Raycast(s, {10, 0, 0}, {0, 0, 1}, 100);  // the twin keeps its own size
  ASSERT_TRUE(twin);
  EXPECT_EQ(twin->node->name, "twin");
  EXPECT_NEAR(twin->distance, 9.f, 1e-3f);
  // A step of no time has no collision pass, yet the rays after it see the collider's new place.
  nearBox->SetPosition({0, 0, 5});
  s.Ext<PhysicsWorld>().Step(0);
  EXPECT_EQ(Physics::Raycast(s, {0, 0, 0}, {0, 0, 1}, 100)->node, nearBox);
}

// A collider goes where its ancestors take it, and where a new parent puts it: the chain it is
// checked against grows and shrinks with the hierarchy.
TEST(Physics, AColliderFollowsItsAncestorsAndANewParent) {
  World w;
  Node *arm = nullptr, *box = nullptr, *base = nullptr;
  w.t.Start([&](Scene& s) {
    base = &s.CreateNode("base");
    arm = &s.CreateNode("arm", base);
    box = &w.Box(s, "box", {0, 0, 5});
    box->SetParent(arm, false);
  });
  w.t.Frames(2);
  Scene& s = w.t.scene();
  auto hitAt = [&](Vec3 from) {
    auto hit = Physics::Raycast(s, from, {0, 0, 1}, 100);
    return hit && hit->node == box ? hit->distance : -1.f;
  };
  EXPECT_NEAR(hitAt({0, 0, 0}), 4.5f, 1e-3f);
  base->localPosition = {3, 0, 0};  // the grandparent moves
  w.t.Frames(1);
  EXPECT_NEAR(hitAt({3, 0, 0}), 4.5f, 1e-3f);
  EXPECT_LT(hitAt({0, 0, 0}), 0.f);
  box->SetParent(nullptr, true);  // a root now, where it was
  base->localPosition = {0, 0, 0};
  w.t.Frames(1);
  EXPECT_NEAR(hitAt({3, 0, 0}), 4.5f, 1e-3f);
  box->SetParent(arm, false);  // under the chain again, at its local place
  arm->localPosition = {0, 0, 2};
  w.t.Frames(1);
  EXPECT_NEAR(hitAt({3, 0, 0}), 6.5f, 1e-3f);
}

TEST(Physics, OverlapSphereAndLayerMatrix) {
  World w;
  Physics::SetLayerCollision(1, 2, false);
  EXPECT_FALSE(Physics::LayersCollide(2, 1));
  EXPECT_TRUE(Physics::LayersCollide(1, 1));
  w.t.Start([&](Scene& s) {
    w.Box(s, "a", {1, 0, 0}, Vec3(1), 1);
    w.Box(s, "b", {-1.2f, 0, 0}, Vec3(1), 2);
    w.Box(s, "c", {10, 0, 0});
  });
  w.t.Frames(1);
  auto names = [](std::vector<Collider*> cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->node().name);
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(names(Physics::OverlapSphere(w.t.scene(), {0, 0, 0}, 1)), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(names(Physics::OverlapSphere(w.t.scene(), {0, 0, 0}, 1, 1u << 2)), (std::vector<std::string>{"b"}));
  EXPECT_TRUE(Physics::OverlapSphere(w.t.scene(), {0, 0, 0}, 0.3f).empty());
  ResetProcessState();
  EXPECT_TRUE(Physics::LayersCollide(1, 2));
}

TEST(Physics, DynamicBodyFallsOntoFloorAndForcesActForOneStep) {
  World w;
  Node* ball = nullptr;
  Node* puck = nullptr;
  w.t.Start([&](Scene& s) {
    w.Box(s, "floor", {0, -0.5f, 0}, {20, 1, 20});
    ball = &s.CreateNode("ball");
    ball->localPosition = {0, 3, 0};
    ball->Add<SphereCollider>().radius = 0.5f;
    ball->Add<Rigidbody>();
    puck = &s.CreateNode("puck");
    puck->localPosition = {5, 10, 0};
    puck->Add<SphereCollider>();
    auto& rb = puck->Add<Rigidbody>();
    rb.useGravity = false;
    rb.mass = 2;
  });
  w.t.Seconds(2);
  EXPECT_NEAR(ball->Position().y, 0.5f, 0.05f);  // resting on the floor, the node followed
  auto* rb = puck->Get<Rigidbody>();
  EXPECT_NEAR(puck->Position().y, 10.f, 1e-4f);
  rb->AddForce({100, 0, 0});  // 100 N on 2 kg over one 0.02 s step: 1 m/s
  w.t.Frames(2);
  EXPECT_NEAR(rb->velocity().x, 1.f, 1e-3f);
  w.t.Frames(3);
  EXPECT_NEAR(rb->velocity().x, 1.f, 1e-3f);  // nothing more was added
  rb->AddBlastForce(100, puck->Position() + Vec3(0, 0, -1), 2, 0);  // half strength at half radius
  w.t.Frames(2);
  EXPECT_NEAR(rb->velocity().z, 0.5f, 0.02f);
  const float zBefore = rb->velocity().z;
  rb->AddBlastForce(100, puck->Position() + Vec3(0, 0, -5), 2, 0);  // out of reach
  w.t.Frames(2);
  EXPECT_NEAR(rb->velocity().z, zBefore, 1e-4f);
}

// A world with no dynamic body skips the solver's grouping; a body that comes after the last one
// left is grouped afresh: it falls, lands and comes to rest like the first.
TEST(Physics, ADynamicBodyComingAfterTheLastOneLeftFallsAndLands) {
  World w;
  Node *zombie = nullptr, *first = nullptr, *second = nullptr;
  w.t.Start([&](Scene& s) {
    w.Box(s, "floor", {0, -0.5f, 0}, {20, 1, 20});
    zombie = &s.CreateNode("zombie");
    zombie->localPosition = {5, 1, 0};
    zombie->Add<CapsuleCollider>().crowd = true;
    zombie->Add<Rigidbody>().isKinematic = true;
    for (Node** ball : {&first, &second}) {
      *ball = &s.CreateNode(ball == &first ? "first" : "second");
      (*ball)->localPosition = {ball == &first ? 0.f : 2.f, 2, 0};
      (*ball)->Add<SphereCollider>().radius = 0.5f;
      (*ball)->Add<Rigidbody>();
    }
    second->Hide();  // joins the world when first shown
  });
  w.t.Seconds(3);
  EXPECT_NEAR(first->Position().y, 0.5f, 0.05f);
  w.t.scene().Remove(first);
  for (int i = 0; i < 20; ++i) {  // steps with the horde alone
    zombie->localPosition = {5, 1, 0.1f * i};
    w.t.Frames(1);
  }
  EXPECT_NEAR(second->Position().y, 2.f, 1e-4f);
  second->Show();
  w.t.Seconds(3);
  EXPECT_NEAR(second->Position().y, 0.5f, 0.05f);
  EXPECT_NEAR(glm::length(second->Get<Rigidbody>()->velocity()), 0.f, 0.05f);
  EXPECT_EQ(w.t.engine->ErrorCount(), 0);
}

TEST(Physics, KinematicBodiesCarryDynamicOnesButIgnoreEachOther) {
  World w;
  Node *lift = nullptr, *crate = nullptr, *ghostA = nullptr;
  w.t.Start([&](Scene& s) {
    lift = &s.CreateNode("lift");
    lift->localScale = {4, 0.5f, 4};
    lift->Add<BoxCollider>();
    lift->Add<Rigidbody>().isKinematic = true;
    crate = &s.CreateNode("crate");
    crate->localPosition = {0, 1, 0};
    crate->Add<BoxCollider>();
    crate->Add<Rigidbody>();
    ghostA = &s.CreateNode("a");
    ghostA->localPosition = {10, 0, 0};
    ghostA->Add<CapsuleCollider>();
    ghostA->Add<Rigidbody>().isKinematic = true;
    Node& b = s.CreateNode("b");
    b.localPosition = {10.2f, 0, 0};
    b.Add<CapsuleCollider>();
    b.Add<Rigidbody>().isKinematic = true;
  });
  w.t.Seconds(1);
  EXPECT_NEAR(crate->Position().y, 0.75f, 0.05f);  // resting on the kinematic lift
  for (int i = 0; i < 60; ++i) {
    lift->Get<Rigidbody>()->MovePosition(lift->Position() + Vec3(0, 0.02f, 0));
    w.t.Frames(1);
  }
  EXPECT_GT(crate->Position().y, 1.5f);  // carried up
  EXPECT_NEAR(ghostA->Position().x, 10.f, 1e-5f);  // two overlapping kinematic capsules stay put
  // Turned dynamic while resting on the lift, the crate stays on it, then falls when it goes.
  auto* rb = crate->Get<Rigidbody>();
  rb->isKinematic = true;
  rb->ApplySettings();
  w.t.Seconds(0.5);
  const float held = crate->Position().y;
  // Kinematic now, it goes where its node is put.
  crate->SetPosition(crate->Position() + Vec3(0, 0.5f, 0));
  w.t.Frames(1);
  auto top = Physics::Raycast(w.t.scene(), {0, 5, 0}, {0, -1, 0}, 10);
  ASSERT_TRUE(top);
  EXPECT_EQ(top->node, crate);
  EXPECT_NEAR(top->point.y, held + 1.f, 1e-3f);
  crate->SetPosition(crate->Position() - Vec3(0, 0.5f, 0));
  w.t.Frames(1);
  rb->isKinematic = false;
  rb->ApplySettings();
  w.t.Seconds(0.5);
  EXPECT_NEAR(crate->Position().y, lift->Position().y + 0.25f + 0.5f, 0.05f);  // resting on the lift's top
  lift->Get<Collider>()->SetEnabled(false);
  w.t.Seconds(0.5);
  EXPECT_LT(crate->Position().y, held - 0.5f);
}

// Crowd colliders live in a tree of their own: rays, overlaps, triggers and falling bodies still
// meet them wherever they move.
TEST(Physics, CrowdCollidersMeetEverythingButEachOther) {
  World w;
  std::vector<Node*> horde;
  Node *zone = nullptr, *crate = nullptr;
  Recorder* zoneRec = nullptr;
  w.t.Start([&](Scene& s) {
    for (int i = 0; i < 6; ++i) {
      Node& z = s.CreateNode("z" + std::to_string(i));
      z.localPosition = {static_cast<float>(i) * 0.3f, 0, 5};  // packed: their capsules overlap
      z.Add<CapsuleCollider>().crowd = true;
      z.Add<Rigidbody>().isKinematic = true;
      horde.push_back(&z);
    }
    zone = &s.CreateNode("zone");
    zone->localPosition = {20, 0, 0};
    zone->Add<BoxCollider>().isTrigger = true;
    zoneRec = &zone->Add<Recorder>();
    Node& roof = s.CreateNode("roof");
    roof.localPosition = {-10, 0, 0};
    roof.localScale = {4, 0.5f, 4};
    auto& rc = roof.Add<BoxCollider>();
    rc.crowd = true;
    roof.Add<Rigidbody>().isKinematic = true;
    crate = &s.CreateNode("crate");
    crate->localPosition = {-10, 2, 0};
    crate->Add<BoxCollider>();
    crate->Add<Rigidbody>();
  });
  w.t.Seconds(1);
  Scene& s = w.t.scene();
  auto hit = Physics::Raycast(s, {0, 0, 0}, {0, 0, 1}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->node().name, "z0");
  EXPECT_EQ(Physics::OverlapSphere(s, {0.75f, 0, 5}, 1).size(), 6u);
  EXPECT_NEAR(crate->Position().y, 0.75f, 0.05f);  // resting on the crowd box
  // One walks into the trigger; the others, still overlapping each other, stay put.
  for (int i = 0; i < 40; ++i) {
    horde[2]->Get<Rigidbody>()->MovePosition(horde[2]->Position() + Vec3(0.5f, 0, -0.125f));
    w.t.Frames(1);
  }
  EXPECT_EQ(zoneRec->entered, std::vector<std::string>{"z2"});
  EXPECT_NEAR(horde[3]->Position().x, 0.9f, 1e-5f);
  // One walking a few centimetres a step, inside its broadphase box and out of it, is where rays
  // find it on every step: a ray grazing its leading side hits it, one just past misses.
  const float radius = horde[5]->Get<CapsuleCollider>()->radius;
  int grazed = 0, passed = 0;
  for (int i = 0; i < 40; ++i) {
    horde[5]->localPosition.x += 0.03f;
    w.t.Frames(1);
    const float edge = horde[5]->Position().x + radius;
    auto graze = Physics::Raycast(s, {edge - 0.01f, 0, 0}, {0, 0, 1}, 20);
    grazed += graze && graze->collider->node().name == "z5";
    passed += !Physics::Raycast(s, {edge + 0.01f, 0, 0}, {0, 0, 1}, 20);
  }
  EXPECT_EQ(grazed, 40);
  EXPECT_EQ(passed, 40);
  // A removed one is gone from rays at once.
  s.Remove(horde[0]);
  w.t.Frames(1);
  hit = Physics::Raycast(s, {0, 0, 0}, {0, 0, 1}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->node().name, "z1");
}

TEST(Physics, TriggerEntryReachesBothNodesOnceAndKinematicBodiesFollowNodes) {
  World w;
  Node *zone = nullptr, *mover = nullptr;
  Recorder *zoneRec = nullptr, *moverRec = nullptr;
  w.t.Start([&](Scene& s) {
    zone = &s.CreateNode("zone");
    zone->Add<BoxCollider>().isTrigger = true;
    zoneRec = &zone->Add<Recorder>();
    mover = &s.CreateNode("mover");
    mover->localPosition = {-5, 0, 0};
    mover->Add<CapsuleCollider>();
    mover->Add<Rigidbody>().isKinematic = true;
    moverRec = &mover->Add<Recorder>();
  });
  w.t.Frames(2);
  EXPECT_TRUE(zoneRec->entered.empty());
  for (int i = 0; i < 30; ++i) {
    mover->Get<Rigidbody>()->MovePosition(mover->Position() + Vec3(0.1f, 0, 0));
    w.t.Frames(1);
  }
  EXPECT_NEAR(mover->Position().x, -2.f, 1e-4f);
  EXPECT_TRUE(zoneRec->entered.empty());
  for (int i = 0; i < 30; ++i) {
    mover->Get<Rigidbody>()->MovePosition(mover->Position() + Vec3(0.1f, 0, 0));
    w.t.Frames(1);
  }
  EXPECT_EQ(zoneRec->entered, std::vector<std::string>{"mover"});
  EXPECT_EQ(moverRec->entered, std::vector<std::string>{"zone"});
  // Leaving and entering again is a new entry; a disabled trigger reports nothing.
  mover->SetPosition({-5, 0, 0});
  w.t.Frames(2);
  mover->SetPosition({0, 0, 0});
  w.t.Frames(2);
  EXPECT_EQ(zoneRec->entered.size(), 2u);
  mover->SetPosition({-5, 0, 0});
  w.t.Frames(2);
  zone->Get<Collider>()->SetEnabled(false);
  mover->SetPosition({0, 0, 0});
  w.t.Frames(2);
  EXPECT_EQ(zoneRec->entered.size(), 2u);
}

TEST(Physics, RemovingABodyInsideATriggerCallbackIsSafe) {
  struct Killer : Component, TriggerListener {
    void OnTriggerEntry(Collider& other) override {
      other.SetEnabled(false);
      scene().Remove(&other.node());
      ++hits;
    }
    int hits = 0;
  };
  World w;
  Killer* killer = nullptr;
  w.t.Start([&](Scene& s) {
    Node& zone = s.CreateNode("zone");
    zone.localScale = Vec3(4);
    zone.Add<BoxCollider>().isTrigger = true;
    killer = &zone.Add<Killer>();
    for (int i = 0; i < 5; ++i) {
      Node& b = s.CreateNode("b" + std::to_string(i));
      b.localPosition = {0.3f * i - 0.6f, 0, 0};
      b.Add<SphereCollider>().radius = 0.2f;
      b.Add<Rigidbody>().isKinematic = true;
    }
  });
  w.t.Frames(5);
  EXPECT_EQ(killer->hits, 5);
  EXPECT_EQ(w.t.scene().FindExt<PhysicsWorld>()->ObjectCount(), 1u);
  EXPECT_EQ(w.t.engine->ErrorCount(), 0);
}

}  // namespace
}  // namespace ds
