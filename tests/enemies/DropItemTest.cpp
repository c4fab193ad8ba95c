/*
 * Follows drop items from spawn to pick-up or expiry, and checks the rise sound. Since an item may
 * vanish in its first frame, ShownItem spawns until one survives, and ItemOfKind then fixes its
 * kind so chance no longer matters. The player and zombie pick-up tests call the trigger handler
 * themselves, while one test lets physics raise it. Weak handles tell whether an item is still
 * there.
 */
#include "EnemyFixture.h"

#include "enemies/ZombieSounds.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderAssets.h"

using namespace ds;
using ds::test::EnemyLevel;

namespace {
using DropItems = EnemyLevel;

// A drop item of a chosen kind, as its start step would have set it up.
DropItem* ItemOfKind(Node* n, int kind) {
  // Call this after a frame has run, or the start step could choose another kind. Stopping the
  // routines keeps the item's own timers from acting during the test.
  DropItem* d = n->Get<DropItem>();
  d->StopAllRoutines();
  d->getItem = kind;
  return d;
}

// Spawns drop items until one is still there a frame later (half vanish at once).
Node* ShownItem(EnemyLevel& f) {
  // Loops until an item survives; at even odds, three tries in a row fail one time in eight. The
  // weak handle is needed because the item can be gone after the frame.
  for (;;) {
    Weak<Node> w = f.t.scene().Spawn(f.t.engine->templates().Get("DropItem"), Vec3(0), Quat(1, 0, 0, 0));
    f.t.Frames(1);
    if (w) return w.Get();
  }
}
}  // namespace

TEST_F(DropItems, AboutHalfVanishAtOnceTheRestShowTheirKindAndLive86s) {
  Start({12, 1, 12});
  std::vector<Weak<Node>> items;
  // Fills x from -10 to 9 at z = -8, ten items to a spot, well away from the player at z = 12 so
  // none is picked up.
  for (int i = 0; i < 200; ++i) items.emplace_back(Spawn("DropItem", {float(i % 20) - 10, 0, -8}));
  t.Frames(2);
  int shown = 0;
  int kinds[4] = {};
  for (auto& w : items)
    if (w) {
      ++shown;
      DropItem* d = w->Get<DropItem>();
      ++kinds[d->getItem];
      EXPECT_EQ(d->item->Get<MeshRenderer>()->texture, d->itemImages[static_cast<size_t>(d->getItem)]);
    }
  // With 200 even chances the standard deviation is about 7, so a margin of 30 is over four of
  // them.
  EXPECT_NEAR(shown, 100, 30);
  std::vector<std::string> images;
  for (auto& w : items)
    if (w) images = w->Get<DropItem>()->itemImages;
  ASSERT_EQ(images.size(), 5u);
  for (auto& image : images) EXPECT_TRUE(HasTexture(image)) << image;
  // With 100 shown, this accepts 60 to 100 coins.
  EXPECT_NEAR(kinds[0], shown * 0.8, 20);  // 799 in 1000 are coins
  EXPECT_GT(kinds[1] + kinds[2] + kinds[3], 5);
  t.Seconds(7.1);
  int blinking = 0;
  for (auto& w : items)
    if (w && !w->Get<DropItem>()->item->Get<MeshRenderer>()->enabled()) ++blinking;
  // The items were spawned together, so they blink in step and all are hidden at this moment.
  EXPECT_EQ(blinking, shown);
  t.Seconds(1.5);
  for (auto& w : items) EXPECT_FALSE(w);
}

TEST_F(DropItems, ThePlayerPicksUpAndTheSmallHealShowsTheFifthImage) {
  Start({12, 1, 12});
  const int kinds[] = {0, 1, 2, 3};
  for (int kind : kinds) {
    Node* n = ShownItem(*this);
    DropItem* d = ItemOfKind(n, kind);
    Weak<Node> w = n;
    d->OnTriggerEntry(*player->Get<CapsuleCollider>());
    ASSERT_FALSE(itemsGiven.empty());
    EXPECT_EQ(itemsGiven.back(), kind);
    // Kinds 0, 1 and 3 show the image at their own index. Kind 2 shows index 4 here, although the
    // item lying on the ground uses index 2.
    EXPECT_EQ(d->effectMat->image, d->itemImages[kind == 2 ? 4u : static_cast<size_t>(kind)]);
    EXPECT_GE(CountRoots("ItemPickupEffect"), 1);
    d->OnTriggerEntry(*player->Get<CapsuleCollider>());  // gone: not given twice
    t.Frames(1);
    EXPECT_FALSE(w);
  }
  EXPECT_EQ(itemsGiven.size(), 4u);
}

TEST_F(DropItems, AZombieEatsOnlyTheBigHealAndGrowsOnce) {
  Start({12, 1, 12});
  Enemy* e = SpawnZombie({5, 1, 5}, 10);
  e->damage = 3;
  t.Frames(2);
  const float speed = e->pathfinder->speed;
  for (int kind : {0, 1, 2}) {
    Node* n = ShownItem(*this);
    Weak<Node> w = n;
    ItemOfKind(n, kind)->OnTriggerEntry(*e->Get<CapsuleCollider>());
    t.Frames(1);
    EXPECT_TRUE(w) << kind;  // left in place
  }
  EXPECT_FALSE(e->bigState);
  for (int round = 0; round < 2; ++round) {
    Node* n = ShownItem(*this);
    Weak<Node> w = n;
    ItemOfKind(n, 3)->OnTriggerEntry(*e->Get<CapsuleCollider>());
    t.Frames(1);
    EXPECT_EQ(!w, round == 0);  // the second one stays: no second growth
  }
  EXPECT_TRUE(e->bigState);
  // 10 health times 4 is 40, and 3 damage times 2 is 6. A second growth would have given 160 and
  // 12.
  EXPECT_FLOAT_EQ(e->health, 40);
  EXPECT_FLOAT_EQ(e->damage, 6);
  EXPECT_FLOAT_EQ(e->pathfinder->speed, speed * 2);
  EXPECT_FLOAT_EQ(e->node().localScale.x, 1.5f);
}

TEST_F(DropItems, WalkingIntoItRaisesTheTriggerThroughPhysics) {
  Start({12, 1, 12});
  Node* n = ShownItem(*this);
  n->Get<DropItem>()->getItem = 1;
  // The item lies at the origin, so this moves the player's body onto it; the frames after it let
  // physics step and deliver the trigger.
  player->Get<Rigidbody>()->MovePosition({0, 1, 0});
  t.Frames(3);
  ASSERT_EQ(itemsGiven.size(), 1u);
  EXPECT_EQ(itemsGiven[0], 1);
}

TEST_F(DropItems, TheRiseGroanPicksAClipAndLeaves) {
  Start({12, 1, 12});
  Weak<Node> n = Spawn("ZombieRiseSound", {0, 0, 0});
  t.Frames(1);
  auto* sounds = n->Get<ZombieSounds>();
  // Both bounds are asserted first, since a bad index would otherwise be used below.
  ASSERT_GE(sounds->played, 0);
  ASSERT_LT(sounds->played, static_cast<int>(sounds->ZombieRiseSounds.size()));
  EXPECT_EQ(sounds->audioZombie->clip, sounds->ZombieRiseSounds[static_cast<size_t>(sounds->played)]);
  t.Seconds(5);
  EXPECT_FALSE(n);
}
