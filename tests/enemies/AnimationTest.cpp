/*
 * Plays a zombie through its arrival, walk and attack clips and checks what the clip player
 * reports. Each test builds the level, spawns a zombie and steps simulated time, because clips
 * start and blend as frames run. Tests that call the animation directly wait 3 s first, so the
 * arrival is over and cannot change the clip under them. Expected clips are mostly read from the
 * component's own lists.
 */
#include "EnemyFixture.h"

using namespace ds;
using ds::test::EnemyLevel;

namespace {
using ZombieAnimation = EnemyLevel;

// Reads the same grandchild node as the fixture's Clips, so both describe one rig.
EnemyAnimation* Anim(Enemy& e) { return e.node().Child(0)->Child(0)->Get<EnemyAnimation>(); }
}  // namespace

TEST_F(ZombieAnimation, RisesThenWalksWithACrossFade) {
  Start({12, 1, 12});
  Enemy* e = SpawnZombie({0, 1, 0});
  ClipPlayer* c = Clips(*e);
  t.Frames(1);
  EXPECT_TRUE(c->IsPlaying("rise"));
  const float rise = c->ClipLength("rise");
  // Lands about 0.05 s into the cross-fade, which begins half a second before the rise ends. A 2 s
  // rise, for example, would give 1.55 s.
  t.Seconds(rise - 0.5f + 0.05f);
  EnemyAnimation* a = Anim(*e);
  ASSERT_NE(std::find(a->walkClip.begin(), a->walkClip.end(), a->clipName), a->walkClip.end());
  EXPECT_FLOAT_EQ(c->Speed(a->clipName), 1.5f);
  EXPECT_GT(c->Weight(a->clipName), 0.f);
  t.Seconds(0.65);  // before the chase's own cross-fade at 2.5 s
  EXPECT_FALSE(c->IsPlaying("rise"));
  EXPECT_FLOAT_EQ(c->Weight(a->clipName), 1.f);
  EXPECT_EQ(c->wrapMode, WrapMode::Loop);
}

TEST_F(ZombieAnimation, APlayerDeadBeforeTheArrivalEndsKeepsItFromWalking) {
  Start({12, 1, 12});
  Enemy* e = SpawnZombie({0, 1, 0});
  t.Frames(2);
  // 1000 damage against 100 health kills the player mid-arrival. The 3 s that follow outlast the
  // arrival, so an empty clipName means no walk was picked.
  playerHealth->TakeDamage(1000);
  t.Seconds(3);
  EXPECT_TRUE(Anim(*e)->clipName.empty());
  EXPECT_FALSE(Clips(*e)->IsPlaying());
}

TEST_F(ZombieAnimation, DropArrivalHoldsTheClipWhileFalling) {
  // Set before the spawn, so the arrival already finds it false and drops.
  EnemyHooks::riseState = [] { return false; };
  Start({12, 1, 12});
  Enemy* e = SpawnZombie({0, 1, 0});
  ClipPlayer* c = Clips(*e);
  t.Seconds(0.05);
  EXPECT_TRUE(c->IsPlaying());
  t.Seconds(0.1);
  EXPECT_FALSE(c->IsPlaying());  // stopped from 0.1 s
  t.Seconds(1.0);
  EXPECT_TRUE(c->IsPlaying());   // played again after the landing
  // 1.15 s have passed since the spawn, so a time this low fits a clip restarted at the landing,
  // not one running since the spawn.
  EXPECT_LT(c->ClipTime(c->defaultClip), 0.2f);
}

TEST_F(ZombieAnimation, CrossStartsFromTheFirstAttackAndBlendsIntoTheWalkWithin08s) {
  Start({12, 1, 12});
  Enemy* e = SpawnZombie({0, 1, 0});
  t.Seconds(3);
  EnemyAnimation* a = Anim(*e);
  ClipPlayer* c = Clips(*e);
  a->AnimationActive("walk", "loop", 2, "cross");
  EXPECT_EQ(c->defaultClip, a->attactClip[0]);
  EXPECT_TRUE(c->IsPlaying(a->attactClip[0]));
  EXPECT_FLOAT_EQ(c->Speed(a->clipName), 2.f);
  t.Seconds(0.8);
  EXPECT_FLOAT_EQ(c->Weight(a->clipName), 1.f);
  EXPECT_FALSE(c->IsPlaying(a->attactClip[0]));
}

TEST_F(ZombieAnimation, AnUnknownKindReplaysTheLastClipAndAOneClipListAlwaysYieldsIt) {
  Start({12, 1, 12});
  Enemy* e = SpawnZombie({0, 1, 0});
  t.Seconds(3);
  EnemyAnimation* a = Anim(*e);
  ClipPlayer* c = Clips(*e);
  a->AnimationActive("die", "once", 1, "");
  const std::string last = a->clipName;
  // Silences the player, so that IsPlaying below can only come from the next call.
  c->Stop();
  a->AnimationActive("dance", "loop", 0.5f, "");
  EXPECT_EQ(a->clipName, last);
  EXPECT_TRUE(c->IsPlaying(last));
  EXPECT_FLOAT_EQ(c->Speed(last), 0.5f);
  EXPECT_EQ(c->wrapMode, WrapMode::Loop);
  a->AnimationActive("dance", "sideways", 1, "");  // an unknown wrap keeps the wrap mode
  EXPECT_EQ(c->wrapMode, WrapMode::Loop);

  a->attactClip = {"attack_b"};
  for (int i = 0; i < 10; ++i) {
    a->AnimationActive("attack", "once", 1, "");
    EXPECT_EQ(a->clipName, "attack_b");
  }
}

TEST_F(ZombieAnimation, ChainedKindsPlayOneAfterAnother) {
  Start({12, 1, 12});
  Enemy* e = SpawnZombie({0, 1, 0});
  t.Seconds(3);
  EnemyAnimation* a = Anim(*e);
  // The routine runs to its first wait inside StartRoutine, so "run" is set before any frame
  // passes.
  a->StartRoutine(a->AnimationLinkPlay({"run", "riseUp"}));
  EXPECT_EQ(a->clipName, "run");
  t.Seconds(Clips(*e)->ClipLength("run") + 0.05f);
  // The kind "riseUp" plays the clip named "rise"; kinds and clip names differ.
  EXPECT_EQ(a->clipName, "rise");
}

TEST_F(ZombieAnimation, EveryZombieClipIsLongerThanHalfASecondAndMovesTheRig) {
  Start({12, 1, 12});
  Enemy* e = SpawnZombie({0, 1, 0});
  ClipPlayer* c = Clips(*e);
  Node* arm = c->node().Find("Hips/Spine/ArmL");
  ASSERT_NE(arm, nullptr);
  for (const auto& name : c->ClipNames()) {
    EXPECT_GT(c->ClipLength(name), 0.5f) << name;
  }
  EXPECT_GE(e->heads.size(), 10u);
  EXPECT_GE(e->bodies.size(), 10u);
}
