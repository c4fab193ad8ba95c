#include <gtest/gtest.h>

#include "content/scenes/game/GameLook.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "player/Layers.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

// A soldier at the origin facing +z, its own collider around it, and a follow camera behind it.
struct Behind {
  test::TestEngine t;
  Node* soldier = nullptr;
  Node* camera = nullptr;
  Node* wall = nullptr;
  FollowTarget* follow = nullptr;
  Behind() { InstallPhysics(*t.engine); }
  void Start(std::function<void(Scene&)> extra) {
    t.Start([&](Scene& s) {
      soldier = &s.CreateNode("Soldier");
      soldier->tag = "Player";
      soldier->layer = layers::kPlayer;
      soldier->localScale = {0.8f, 3.6f, 0.8f};  // reaches above the head: the ray starts inside it
      soldier->Add<BoxCollider>();
      camera = &s.CreateNode("Camera_player");
      follow = &camera->Add<FollowTarget>();
      follow->avoidWalls = true;
      extra(s);
    });
  }
  Node& Box(Scene& s, const std::string& name, Vec3 pos, Vec3 scale) {
    Node& n = s.CreateNode(name);
    n.localPosition = pos;
    n.localScale = scale;
    n.Add<BoxCollider>();
    return n;
  }
};

TEST(FollowCamera, PullsInFrontOfAWallBehindTheSoldierAndEasesBackOut) {
  Behind b;
  b.Start([&](Scene& s) {
    b.wall = &b.Box(s, "Wall", {0, 2, -2.5f}, {20, 4, 1});  // its near face 2 m behind the soldier
    b.Box(s, "Trigger", {0, 2, -1}, {20, 4, 0.2f}).Get<Collider>()->isTrigger = true;
  });
  b.t.Frames(5);
  const Vec3 p = b.camera->Position();
  EXPECT_LT(p.z, 0.f);
  EXPECT_GT(p.z, -2.f);  // in front of the wall, not behind it
  EXPECT_GT(p.y, 1.6f);  // still above the head, on the line towards the wanted spot

  b.wall->Get<Collider>()->SetEnabled(false);
  b.t.Frames(1);
  EXPECT_GT(b.camera->Position().z, -2.5f);  // eases out rather than jumping
  b.t.Frames(180);
  EXPECT_NEAR(b.camera->Position().z, -5.2f, 0.05f);
  EXPECT_NEAR(b.camera->Position().y, 4.f, 0.05f);
}

TEST(FollowCamera, KeepsAMinimumDistanceAndStaysOverTheMapWithoutWallColliders) {
  {
    Behind b;
    b.Start([&](Scene& s) { b.Box(s, "Crate", {0, 1.6f, -0.6f}, {4, 4, 0.4f}); });
    b.t.Frames(3);
    const Vec3 head{0, 1.6f, 0};
    EXPECT_NEAR(glm::length(b.camera->Position() - head), b.follow->minDistance, 1e-3f);
  }
  {
    Behind b;
    b.Start([&](Scene& s) {
      // Floor tiles only, centres from −3 to 3: the usable floor ends at ±2.5.
      Node& map = s.CreateNode("Generated Map");
      for (int x = -3; x <= 3; ++x)
        for (int z = -3; z <= 3; ++z) {
          Node& tile = s.CreateNode("Tile", &map);
          tile.localPosition = {float(x), 0, float(z)};
          tile.Add<MeshRenderer>();
        }
    });
    b.t.Frames(5);
    const Vec3 p = b.camera->Position();
    EXPECT_LT(p.z, 0.f);
    EXPECT_GE(p.z, -2.5f);
  }
}

TEST(FollowCamera, LooksPastZombiesButStopsAtTheWallBehindThem) {
  Behind b;
  b.Start([&](Scene& s) {
    b.Box(s, "Zombie", {0, 2.5f, -2}, {1, 3, 1}).tag = "enemy";  // across the ray, 1.5 m back
    b.wall = &b.Box(s, "Wall", {0, 2, -4.5f}, {20, 4, 1});
  });
  b.t.Frames(5);
  EXPECT_NEAR(b.camera->Position().z, -4.f + b.follow->wallMargin * 0.908f, 0.1f);  // in front of the wall only
  b.wall->Get<Collider>()->SetEnabled(false);
  b.t.Frames(240);
  EXPECT_NEAR(b.camera->Position().z, -5.2f, 0.05f);
}

TEST(FollowCamera, WithoutAvoidingWallsKeepsTheFixedOffset) {
  Behind b;
  b.Start([&](Scene& s) {
    b.follow->avoidWalls = false;
    b.Box(s, "Wall", {0, 2, -2.5f}, {20, 4, 1});
  });
  b.t.Frames(3);
  EXPECT_NEAR(b.camera->Position().z, -5.2f, 1e-4f);
}

}  // namespace
}  // namespace ds
