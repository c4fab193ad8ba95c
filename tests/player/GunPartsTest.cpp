/*
 * Checks three small gun effects, each alone in a tiny scene: the laser beam's length, an ejected
 * shell's flight and fade, and the muzzle flash's timing. Each test sets the component's public
 * fields while the scene is built, runs frames, and reads the result from the node's scale,
 * colour, visibility or existence.
 */
#include <gtest/gtest.h>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "player/GunParts.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

TEST(LaserDot, StretchesToAZombieOrObstacleAheadAndFarWhenNothingIsHit) {
  struct Case {
    const char* tag;  // of a box 10 m ahead; nullptr: nothing there
    float z;          // the beam's z scale afterwards, for a base of 0.5
  };
  // The unit box centred 10 m away has its near face at 9.5 m, so a hit gives 2 × 0.5 × 9.5 − 0.5
  // = 9. An untagged box leaves the base 0.5, and an empty path gives 50.
  const Case cases[] = {{nullptr, 50}, {"enemy", 2 * 0.5f * 9.5f - 0.5f}, {"Obstacle", 2 * 0.5f * 9.5f - 0.5f}, {"Untagged", 0.5f}};
  for (const Case& c : cases) {
    test::TestEngine t;
    InstallPhysics(*t.engine);
    LaserDot* laser = nullptr;
    t.Start([&](Scene& s) {
      Node& n = s.CreateNode("Laser");
      n.localPosition = {0, 1, 0};
      n.localScale = {1, 1, 0.5f};
      laser = &n.Add<LaserDot>();
      if (c.tag) {
        Node& box = s.CreateNode("Box");
        box.tag = c.tag;
        box.localPosition = {0, 1, 10};
        box.Add<BoxCollider>();
      }
    });
    t.Frames(3);
    EXPECT_NEAR(laser->node().localScale.z, c.z, 1e-3) << (c.tag ? c.tag : "nothing");
    // Only the length may change; the beam's width keeps its scale.
    EXPECT_FLOAT_EQ(laser->node().localScale.x, 1);
  }
}

TEST(Shell, FliesOffFadesAndGoes) {
  test::TestEngine t;
  InstallPhysics(*t.engine);
  Node* shell = nullptr;
  t.Start([&](Scene& s) {
    shell = &s.CreateNode("Shell");
    shell->localPosition = {0, 1, 0};
    shell->Add<MeshRenderer>().color = Vec4(1);
    shell->Add<BoxCollider>().size = Vec3(0.05f);
    shell->Add<Rigidbody>().mass = 0.05f;
    auto& sh = shell->Add<Shell>();
    // Equal bounds pin the push to one value, so the run does not depend on chance.
    sh.forceMin = sh.forceMax = 5;
    sh.lifeTime = 0.5f;
    sh.fadeTime = 0.5f;
  });
  // Watches for the node's destruction: the raw pointer would dangle once the shell is gone.
  Weak<Node> alive(shell);
  t.Frames(2);
  EXPECT_GT(shell->Position().x, 0);  // pushed along its right axis
  // About 0.78 s in all: 0.5 s of life plus 0.28 s of a 0.5 s fade, leaving alpha near 0.45.
  t.Seconds(0.75);
  ASSERT_TRUE(alive);
  const float a = shell->Get<MeshRenderer>()->color.a;
  EXPECT_GT(a, 0.2f);
  EXPECT_LT(a, 0.8f);  // half faded
  // Now near 1.18 s, past the full second of life and fade, so the node itself must be gone.
  t.Seconds(0.4);
  EXPECT_FALSE(alive);
}

TEST(MuzzleFlash, ShowsForItsTimeThenHides) {
  test::TestEngine t;
  MuzzleFlash* flash = nullptr;
  Node* holder = nullptr;
  t.Start([&](Scene& s) {
    Node& gun = s.CreateNode("Gun");
    holder = &s.CreateNode("Flash", &gun);
    flash = &gun.Add<MuzzleFlash>();
    flash->flashHolder = holder;
    flash->flashTime = 0.1f;
  });
  t.Frames(1);
  // The gun's first frame hides the holder, which was created shown.
  EXPECT_FALSE(holder->IsShownSelf());
  flash->Activate();
  EXPECT_TRUE(holder->IsShownSelf());
  t.Seconds(0.15);
  EXPECT_FALSE(holder->IsShownSelf());
}

}  // namespace
}  // namespace ds
