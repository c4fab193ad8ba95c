#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMesh.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

// A 12 × 10 floor with a wall across x = 0 from z = -5 to z = 3 (a gap at the top).
std::vector<NavBox> Warehouse(bool gap = true) {
  std::vector<NavBox> boxes;
  boxes.push_back({{0, -0.025f, 0}, {12, 0.05f, 10}, 0, true});
  const float len = gap ? 8.f : 10.f;
  boxes.push_back({{0, 1, -5 + len / 2}, {0.4f, 2, len}, 0, false});
  return boxes;
}

// A node "z<i>" standing at `at` with an agent.
NavAgent& AddWalker(Scene& s, size_t i, Vec3 at) {
  Node& z = s.CreateNode("z" + std::to_string(i));
  z.localPosition = at;
  return z.Add<NavAgent>();
}

struct Nav {
  test::TestEngine t;
  Nav() { InstallNavigation(*t.engine); }
  NavWorld& world() { return t.scene().Ext<NavWorld>(); }
};

TEST(Nav, MeshFollowsObstaclesAndPathsGoAroundThem) {
  Nav n;
  n.t.Start([](Scene&) {});
  NavWorld& w = n.world();
  ASSERT_TRUE(w.Build(Warehouse()));
  // An obstacle's top is not walkable: the nearest mesh point is on the floor beside it.
  auto p = w.NearestPoint({0, 2, -2}, {1, 3, 1});
  ASSERT_TRUE(p);
  EXPECT_LT(p->y, 0.3f);
  EXPECT_GT(std::abs(p->x), 0.2f);  // kept clear of the wall by the agent radius
  auto path = w.FindPath({-3, 0, -3}, {3, 0, -3});
  ASSERT_GE(path.size(), 3u);  // it bends around the wall's end
  float maxZ = -10;
  for (auto& c : path) maxZ = std::max(maxZ, c.z);
  EXPECT_GT(maxZ, 3.f);

  ASSERT_TRUE(w.Build(Warehouse(false)));
  EXPECT_TRUE(w.FindPath({-3, 0, -3}, {3, 0, -3}).empty());  // walled off
  EXPECT_FALSE(w.Build({{{0, 0, 0}, {2, 2, 2}, 0, false}}));  // nothing walkable
  EXPECT_FALSE(w.HasMesh());
}

TEST(Nav, AgentWalksToItsDestinationAndStops) {
  Nav n;
  Node* zombie = nullptr;
  n.t.Start([&](Scene& s) {
    s.Ext<NavWorld>().Build(Warehouse());
    zombie = &s.CreateNode("zombie");
    zombie->localPosition = {-3, 1, -3};
    zombie->Add<NavAgent>().speed = 3;
  });
  n.t.Frames(1);
  auto* agent = zombie->Get<NavAgent>();
  ASSERT_TRUE(agent->isOnNavMesh());
  EXPECT_LT(zombie->Position().y, 0.3f);  // placed on the floor
  ASSERT_TRUE(agent->SetDestination({3, 0, -3}));
  n.t.Frames(2);
  EXPECT_GT(agent->remainingDistance(), 10.f);  // around the wall, not straight through
  n.t.Seconds(8);
  EXPECT_NEAR(zombie->Position().x, 3, 0.3f);
  EXPECT_NEAR(zombie->Position().z, -3, 0.3f);
  EXPECT_LT(agent->remainingDistance(), 0.3f);

  agent->SetDestination({-3, 0, 4});
  n.t.Seconds(0.5);
  agent->Stop();
  n.t.Frames(1);
  const Vec3 at = zombie->Position();
  n.t.Seconds(1);
  EXPECT_LT(glm::length(zombie->Position() - at), 0.05f);
  EXPECT_TRUE(agent->isStopped());
  agent->Resume();
  n.t.Seconds(1);
  EXPECT_GT(glm::length(zombie->Position() - at), 0.5f);
}

// The node turns toward where the agent walks at its turning speed, from wherever it faces: a
// turn given it meanwhile by anything else is where the next step turns from.
TEST(Nav, AnAgentTurnsTowardItsWalkFromWhereverItFaces) {
  Nav n;
  Node* zombie = nullptr;
  n.t.Start([&](Scene& s) {
    s.Ext<NavWorld>().Build(Warehouse());
    zombie = &s.CreateNode("zombie");
    zombie->localPosition = {-4, 1, -4};
    zombie->localRotation = QuatFromYaw(180);  // its back to where it will walk
    auto& a = zombie->Add<NavAgent>();
    a.speed = 2;
    a.angularSpeed = 90;
  });
  n.t.Frames(1);
  ASSERT_TRUE(zombie->Get<NavAgent>()->SetDestination({-4, 0, 4}));  // along +z: a heading of 0
  n.t.Seconds(0.5);
  EXPECT_NEAR(std::abs(DeltaAngle(YawFromQuat(zombie->Rotation()), 180)), 45, 4);
  zombie->SetRotation(QuatFromYaw(60));
  n.t.Seconds(0.2);
  EXPECT_NEAR(YawFromQuat(zombie->Rotation()), 42, 3);
  n.t.Seconds(1);
  EXPECT_NEAR(DeltaAngle(YawFromQuat(zombie->Rotation()), 0), 0, 3);
}

TEST(Nav, DisablingLeavesTheNodeAndRebuildingKeepsNoStaleAgents) {
  Nav n;
  std::vector<Node*> zombies;
  n.t.Start([&](Scene& s) {
    s.Ext<NavWorld>().Build(Warehouse());
    for (int i = 0; i < 4; ++i) {
      Node& z = s.CreateNode("z" + std::to_string(i));
      z.localPosition = {-4.f + i, 0, -4};
      z.Add<NavAgent>();
      zombies.push_back(&z);
    }
  });
  n.t.Frames(1);
  NavWorld& w = n.world();
  EXPECT_EQ(w.ActiveAgentCount(), 4);
  for (Node* z : zombies) z->Get<NavAgent>()->SetDestination({4, 0, 4});
  n.t.Seconds(0.5);
  auto* first = zombies[0]->Get<NavAgent>();
  first->SetEnabled(false);
  EXPECT_EQ(w.ActiveAgentCount(), 3);
  const Vec3 at = zombies[0]->Position();
  n.t.Seconds(1);
  EXPECT_EQ(zombies[0]->Position(), at);

  n.t.scene().Remove(zombies[1]);
  n.t.Frames(1);
  ASSERT_TRUE(w.Build(Warehouse(false)));
  EXPECT_EQ(w.ActiveAgentCount(), 2);  // only the two live, enabled agents came back
  first->SetEnabled(true);
  EXPECT_EQ(w.ActiveAgentCount(), 3);
  n.t.Seconds(1);
  EXPECT_EQ(n.t.engine->ErrorCount(), 0);
}

// The crowd starts small and grows as agents join, up to its cap: those already walking go on to
// where they were heading, and those past the cap are left off the mesh with one warning.
TEST(Nav, TheCrowdGrowsAsAgentsJoinUpToItsCap) {
  Nav n;
  std::vector<std::string> log;
  Log::SetCapture(&log);
  NavSettings settings;
  settings.initialAgents = 2;
  settings.maxAgents = 5;
  std::vector<Node*> zombies;
  auto join = [&](Scene& s, Vec3 at) { zombies.push_back(&AddWalker(s, zombies.size(), at).node()); };
  n.t.Start([&](Scene& s) {
    s.Ext<NavWorld>().Build(Warehouse(), settings);
    join(s, {-4, 0, -4});
    join(s, {-2.5f, 0, -4});
  });
  n.t.Frames(1);
  NavWorld& w = n.world();
  for (Node* z : zombies) ASSERT_TRUE(z->Get<NavAgent>()->SetDestination({-3, 0, 4}));
  n.t.Seconds(0.5);
  for (int i = 0; i < 5; ++i) join(n.t.scene(), {3.f, 0, -4.f + 1.5f * static_cast<float>(i)});
  n.t.Frames(1);
  EXPECT_EQ(w.ActiveAgentCount(), 5);
  for (size_t i = 0; i < zombies.size(); ++i) EXPECT_EQ(zombies[i]->Get<NavAgent>()->isOnNavMesh(), i < 5) << i;
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find("nav crowd is full (5 agents)") != std::string::npos; }), 1);
  n.t.Seconds(4);
  for (int i = 0; i < 2; ++i) EXPECT_LT(glm::length(zombies[static_cast<size_t>(i)]->Position() - Vec3(-3, 0, 4)), 1.f) << i;
  // A rebuilt mesh starts the crowd small again.
  ASSERT_TRUE(w.Build(Warehouse(), settings));
  EXPECT_EQ(w.ActiveAgentCount(), 5);
  Log::SetCapture(nullptr);
  EXPECT_EQ(n.t.engine->ErrorCount(), 0);
}

// While the crowd's update runs beside the frame, a zombie joining (which grows the crowd) and
// one leaving after it are applied in order once it ends: the one leaving was in the old crowd,
// so the grown crowd keeps everyone else.
TEST(Nav, AgentsJoiningAndLeavingWhileTheCrowdUpdatesAreAppliedInOrder) {
  Nav n;
  NavSettings settings;
  settings.initialAgents = 2;
  settings.maxAgents = 8;
  std::vector<NavAgent*> agents;
  auto join = [&](Scene& s, Vec3 at) { agents.push_back(&AddWalker(s, agents.size(), at)); };
  n.t.Start([&](Scene& s) {
    s.Ext<NavWorld>().Build(Warehouse(), settings);
    s.Ext<NavWorld>().updateOnWorker = true;
    join(s, {-4, 0, -4});
    join(s, {-2.5f, 0, -4});
  });
  n.t.Frames(2);  // the last frame's update is still running
  NavWorld& w = n.world();
  ASSERT_GT(w.WorkerUpdates(), 0);
  join(n.t.scene(), {3, 1, -4});  // the crowd is full: it grows once this is applied
  EXPECT_LT(agents[2]->node().Position().y, 0.2f);  // yet it stands on the floor at once
  agents[0]->SetEnabled(false);
  EXPECT_TRUE(agents[2]->isOnNavMesh());
  EXPECT_EQ(w.ActiveAgentCount(), 2);
  EXPECT_FALSE(agents[0]->isOnNavMesh());
  EXPECT_TRUE(agents[1]->isOnNavMesh());
  for (NavAgent* a : {agents[1], agents[2]}) EXPECT_TRUE(a->SetDestination({-3, 0, 4}));
  n.t.Seconds(5);
  for (NavAgent* a : {agents[1], agents[2]}) EXPECT_LT(glm::length(a->node().Position() - Vec3(-3, 0, 4)), 1.f);
  EXPECT_EQ(n.t.engine->ErrorCount(), 0);
}

}  // namespace
}  // namespace ds
