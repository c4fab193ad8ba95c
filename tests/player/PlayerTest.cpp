/*
 * Tests the soldier's stock, health, guns and death, then the mounted items and the robot pet.
 * SoldierRig and MountRig each write a profile into the store, build a small scene and run it just
 * far enough for the profile to be read. Text hooks capture what the HUD would show. Bag,
 * magazine, defence and level bonuses are static values shared by the player, the mount and the
 * pet, so they are set or reset around each case.
 */
#include <gtest/gtest.h>

#include "state/PlayerState.h"
#include "state/MenuState.h"
#include "persistence/StoredKeys.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Graphic.h"
#include "player/Gun.h"
#include "player/Player.h"
#include "player/PlayerController.h"
#include "state/PlayerHooks.h"
#include "player/PlyMount.h"
#include "player/Projectile.h"
#include "player/RoboPet.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

// The soldier with four guns, the two HUD buttons and the health text.
struct SoldierRig {
  test::TestEngine t;
  Player* p = nullptr;
  GunController* guns = nullptr;
  Node *grenadeUI = nullptr, *medicalUI = nullptr, *healthText = nullptr;
  // Keeps only the latest text for each node.
  std::map<const Node*, std::string> texts;
  int grenadesSpawned = 0;

  explicit SoldierRig(std::function<void(PrefStore&)> profile = {}) {
    InstallPhysics(*t.engine);
    // The profile is written before the scene starts, since the player reads it within the first
    // 0.2 s.
    if (profile) profile(t.store);
    PlayerHooks::decode = [](const std::string& s) { return s; };  // this rig's profile is stored plain
    PlayerHooks::setText = [this](Node& n, const std::string& s) { texts[&n] = s; };
    for (int i = 1; i <= 4; ++i)
      t.engine->templates().Add(std::to_string(i) + "_Gun", [](Node& n) { n.Add<Gun>(); });
    t.engine->templates().Add("Grenade", [this](Node&) { ++grenadesSpawned; });
    t.Start([&](Scene& s) {
      Node& canvas = s.CreateNode("Canvas");
      Node& bar = s.CreateNode("HealthBar", &canvas);
      healthText = &s.CreateNode("PlayerEng_Text", &bar);
      grenadeUI = &s.CreateNode("Grenade", &canvas);
      medicalUI = &s.CreateNode("Medical", &canvas);
      // Both buttons start hidden, so one that is shown later was shown by the profile load.
      grenadeUI->Hide();
      medicalUI->Hide();
      Node& n = s.CreateNode("Player");
      n.tag = "Player";
      p = &n.Add<Player>();
      p->startingHealth = 10;
      p->grenade = t.engine->templates().Get("Grenade");
      p->grenadeUI = grenadeUI;
      p->MedicalUI = medicalUI;
      guns = &n.Add<GunController>();
      for (int i = 1; i <= 4; ++i) guns->allGuns.push_back(t.engine->templates().Get(std::to_string(i) + "_Gun"));
    });
    t.Seconds(0.2);  // past the profile load
  }
};

// The count is the stock capped at 2 and then multiplied by the bag. A stock of 7 with bag 2 gives
// 2 × 2 = 4, and a stock of 1 with bag 2 gives 2, more than the stock itself.
TEST(Player, GrenadesAndKitsCarriedFollowTheStockAndTheBag) {
  struct Case {
    int stock;
    int bag;
    int count;
  };
  for (const Case& c : {Case{1, 1, 1}, Case{7, 1, 2}, Case{1, 2, 2}, Case{7, 2, 4}, Case{0, 2, 0}}) {
    SoldierRig r([&](PrefStore& s) {
      s.SetInt(keys::kGrenadeStock, c.stock);
      s.SetInt(keys::kMedicalKitStock, c.stock);
      PlayerState::getDoubleBag = c.bag;
    });
    EXPECT_EQ(r.p->grenadeCount, c.count);
    EXPECT_EQ(r.p->medicalCount, c.count);
    EXPECT_EQ(r.grenadeUI->IsShownSelf(), c.count > 0);
    // No text is expected for an empty stock, because the button stays hidden.
    if (c.count > 0) {
      EXPECT_EQ(r.texts[r.grenadeUI], std::to_string(c.count));
    }
  }
}

// The level's allowance and the stored stock are separate counts, and a throw lowers both: 7 in
// stock becomes 5 while the allowance goes from 2 to 0.
TEST(Player, TheLastGrenadeOfTheLevelHidesTheButtonWhileStockRemains) {
  SoldierRig r([](PrefStore& s) { s.SetInt(keys::kGrenadeStock, 7); });
  r.p->Grenade();
  r.p->Grenade();
  EXPECT_EQ(r.grenadesSpawned, 2);
  EXPECT_FALSE(r.grenadeUI->IsShownSelf());
  EXPECT_EQ(r.t.store.GetInt(keys::kGrenadeStock), 5);
  r.p->Grenade();  // a stray press after the allowance: nothing thrown
  EXPECT_EQ(r.grenadesSpawned, 2);
  EXPECT_EQ(r.t.store.GetInt(keys::kGrenadeStock), 5);
}

TEST(Player, KitsAndPickupsHealUpToTheLevelsFullHealth) {
  SoldierRig r([](PrefStore& s) { s.SetInt(keys::kMedicalKitStock, 3); });
  ASSERT_FLOAT_EQ(r.p->readDefaultHealth, 10);
  // Health goes 10 − 6 = 4, the pickup adds 2 for 6, and the kit brings it to 10. The next pickup
  // changes nothing, because 10 is the full health.
  r.p->TakeDamage(6);
  r.p->GetItem(2);
  EXPECT_FLOAT_EQ(r.p->health, 6);
  r.p->Medical();
  EXPECT_FLOAT_EQ(r.p->health, 10);
  r.p->GetItem(3);
  EXPECT_FLOAT_EQ(r.p->health, 10);
  EXPECT_EQ(r.t.store.GetInt(keys::kMedicalKitStock), 2);
  // Level 2 puts the coin drop in the range 15 to 34, so the test checks bounds and not one value.
  PlayerState::playerLvStatic = 2;
  r.p->GetItem(0);
  EXPECT_GE(MenuState::addzhdls, 15);
  EXPECT_LT(MenuState::addzhdls, 35);
  // This is the first drop, so the player's own count and the menu's must agree.
  EXPECT_EQ(MenuState::addzhdls, r.p->dropC);
  const int coins = r.p->dropC;
  r.p->GetItem(9);  // unknown: nothing
  EXPECT_EQ(r.p->dropC, coins);
}

TEST(Player, TheLastGunMarkedInUseIsHeldAndAShortListReadsAsZeros) {
  struct Case {
    const char* inUse;
    int held;  // gun number in the hands
    bool warned;
  };
  // The flag's position plus one is the gun's number. In the first list positions 0 and 2 are set
  // and the later one wins, which gives gun 3. "0,1" gives gun 2 and logs the warning, as it is
  // shorter than a full list.
  const Case cases[] = {{"1,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", 3, false}, {"", 1, false}, {"0,1", 2, true}};
  for (const Case& c : cases) {
    SoldierRig r([&](PrefStore& s) { s.SetString(keys::kItemsInUse, c.inUse); });
    r.t.Frames(2);
    ASSERT_TRUE(r.guns->equippedGun) << c.inUse;
    EXPECT_EQ(r.guns->equippedGun->GunNumber(), c.held) << c.inUse;
    EXPECT_EQ(r.t.Logged("the missing ones read as 0"), c.warned) << c.inUse;
  }
}

TEST(Player, HealthTextShowsTenTimesTheWholeHealth) {
  SoldierRig r;
  EXPECT_EQ(r.texts[r.healthText], "100");
  // Leaves 0.4, whose whole part is 0. The text is that whole part followed by a "0" character,
  // hence "00"; at 10 the same rule gives "100".
  r.p->TakeDamage(9.6f);
  r.p->HitDamageEff({0, 0, 1});
  EXPECT_EQ(r.texts[r.healthText], "00");
  // Takes health below zero, where the text becomes a single "0".
  r.p->TakeDamage(1);
  r.p->HitDamageEff({0, 0, 1});
  EXPECT_EQ(r.texts[r.healthText], "0");
}

TEST(Player, TextsGoToTheTextElementBelowAButton) {
  SoldierRig r;
  Node& count = r.t.scene().CreateNode("Count", r.grenadeUI);
  count.Add<Text>();
  // Called with the button, but the hook must receive the child that carries the Text component.
  PlayerHooks::SetText(r.grenadeUI, "4");
  EXPECT_EQ(r.texts[&count], "4");
}

TEST(Player, DeathClearsThePendingRewardAndPlaysItsSound) {
  SoldierRig r;
  MenuState::tempCG = "R123";
  std::vector<std::string> groups;
  // Replaced after the rig is built, so only groups played from here on are recorded.
  PlayerHooks::playGroup = [&](const std::string& g, Vec3) { groups.push_back(g); };
  int deaths = 0;
  auto sub = r.p->OnDeath.Subscribe([&] { ++deaths; });
  // Ten times the full health, so a single hit kills, and OnDeath must fire once.
  r.p->TakeDamage(100);
  EXPECT_EQ(MenuState::tempCG, "");
  EXPECT_EQ(groups, std::vector<std::string>{"Player Death"});
  EXPECT_EQ(deaths, 1);
}

TEST(Player, BodyDropsInAndThePositionIsRecordedTenSecondsLater) {
  SoldierRig r;
  Node& body = r.t.scene().CreateNode("Body", &r.p->node());
  r.p->characterBody = &body;
  // The fall already ran without a body; run it again with one.
  r.t.scene().FindTagged("Player")->SetPosition({3, 0, 4});
  // With the rig's 0.2 s this reaches about 10.4 s, past the ten-second mark. The soldier was
  // moved after the start, so the recorded value is where it stands then, not where it began.
  r.t.Seconds(10.2);
  EXPECT_EQ(r.p->setPosition, Vec3(3, 0, 4));
}

// ---- mounted items and the pet ----

std::string Flags(std::initializer_list<int> on) {
  // Builds a stored item list of 19 comma-separated flags with "1" at the given positions:
  // Flags({7, 8}) has its eighth and ninth entries set. Positions outside 0 to 18 are ignored.
  std::string s;
  for (int i = 0; i < 19; ++i) {
    bool set = false;
    for (int k : on) set |= (k == i);
    s += (i ? "," : "") + std::string(set ? "1" : "0");
  }
  return s;
}

// A scene with a mount, the soldier's two heads and the pet's energy display. The constructor's
// arguments become the stored profile, and one frame is enough for the mount to read it and attach
// its items.
struct MountRig {
  test::TestEngine t;
  PlyMount* mount = nullptr;
  Node *head0 = nullptr, *head1 = nullptr, *headPos = nullptr, *badge = nullptr, *energyNode = nullptr, *energyText = nullptr;
  std::vector<std::string> energyTexts;
  // Set when the pet template is built, so it stays null if no pet was mounted.
  RoboPet* pet = nullptr;

  MountRig(const std::string& owned, const std::string& inUse, int magazines, int petEnergy = 0, float defence = 0.5f) {
    InstallPhysics(*t.engine);
    // The starting defence; a mount without an accessory must leave it as it is.
    PlayerState::addDefenseValueStatic = defence;
    t.store.SetString(keys::kOwnedItems, owned);
    t.store.SetString(keys::kItemsInUse, inUse);
    t.store.SetInt(keys::kMagazineStock, magazines);
    t.store.SetInt(keys::kPetEnergy, petEnergy);
    PlayerHooks::decode = [](const std::string& s) { return s; };  // this rig's profile is stored plain
    PlayerHooks::setText = [this](Node& n, const std::string& s) {
      // Keeps every text of the energy display in order, repeats included, and drops texts meant
      // for other nodes.
      if (&n == energyText) energyTexts.push_back(s);
    };
    t.engine->templates().Add("Hat", [](Node& n) { n.tag = "hat"; });
    t.engine->templates().Add("Pet", [this](Node& n) {
      pet = &n.Add<RoboPet>();
      pet->typeInt = 1;
    });
    t.Start([&](Scene& s) {
      Node& player = s.CreateNode("Player");
      player.tag = "Player";
      headPos = &s.CreateNode("HeadPos", &player);
      head0 = &s.CreateNode("Head", &player);
      head1 = &s.CreateNode("HeadUnder", &player);
      head1->Hide();
      badge = &s.CreateNode("MagazineBadge");
      badge->Hide();
      energyNode = &s.CreateNode("RoboEnergy");
      energyText = &s.CreateNode("RoboEngTxt", energyNode);
      Node& m = s.CreateNode("Mount");
      mount = &m.Add<PlyMount>();
      mount->playerHeadPos = headPos;
      mount->playerHead[0] = head0;
      mount->playerHead[1] = head1;
      mount->magazinX2 = badge;
      mount->roboEnergy = energyNode;
      mount->RoboEngTxt = energyText;
      // Six accessory slots and two pet slots. The tests mount accessories with in-use flags 10,
      // 13 and 15, and pets with 16 and 17.
      for (int i = 0; i < 6; ++i) mount->mountItemAcry.push_back(t.engine->templates().Get("Hat"));
      for (int i = 0; i < 2; ++i) mount->mountItemRobo.push_back(t.engine->templates().Get("Pet"));
    });
    t.Frames(1);
  }
};

TEST(PlyMount, OwnedItemsSetTheirFlagsAndAccessoriesTheirDefence) {
  struct Case {
    std::string owned, inUse;
    float defence;
    bool underHead;
  };
  // The owned list drives the laser and the double bag (flags 7 and 8), while the in-use list
  // picks the accessory and its defence. Some accessories swap the normal head for the one worn
  // underneath.
  const Case cases[] = {
      {Flags({7, 8}), Flags({10}), 1.2f, true},
      {Flags({}), Flags({13}), 1.6f, false},
      {Flags({}), Flags({15}), 2.4f, true},
      {Flags({}), Flags({}), 0.5f, false},  // no accessory: the earlier value stays
  };
  for (const Case& c : cases) {
    MountRig r(c.owned, c.inUse, 0);
    EXPECT_FLOAT_EQ(PlayerState::addDefenseValueStatic, c.defence) << c.inUse;
    EXPECT_EQ(r.head1->IsShownSelf(), c.underHead) << c.inUse;
    EXPECT_EQ(r.head0->IsShownSelf(), !c.underHead) << c.inUse;
    // A mounted accessory becomes the single child of the head position; without one there is no
    // child.
    EXPECT_EQ(r.headPos->ChildCount(), c.defence != 0.5f ? 1u : 0u) << c.inUse;
    EXPECT_EQ(PlyMount::laserPointState, c.owned == Flags({7, 8}));
    EXPECT_EQ(PlayerState::getDoubleBag, c.owned == Flags({7, 8}) ? 2 : 1);
    // The laser, bag and defence values are static, and without this reset they would leak into
    // the next case.
    ResetProcessState();
  }
}

TEST(PlyMount, OneMagazineIsUsedPerLevelAndShortListsReadAsZeros) {
  {
    // In a block of its own, so this engine and rig are gone before the second rig is built. One
    // of the three magazines is spent, and the bonus becomes 2.
    MountRig r(Flags({}), Flags({}), 3);
    EXPECT_EQ(PlyMount::magazin2, 2);
    EXPECT_TRUE(r.badge->IsShownSelf());
    EXPECT_EQ(r.t.store.GetInt(keys::kMagazineStock), 2);
    EXPECT_FALSE(r.energyNode->IsShownSelf());
  }
  // With no magazine in stock the bonus falls back to 1, and the two-entry owned list logs the
  // warning.
  MountRig r("1,1", "", 0);
  EXPECT_EQ(PlyMount::magazin2, 1);
  EXPECT_TRUE(r.t.Logged("the missing ones read as 0"));
  EXPECT_EQ(r.pet, nullptr);
}

TEST(RoboPet, FiveEnergyStopsAfterSixSecondsAndPausedTimeUsesNone) {
  MountRig r(Flags({16}), Flags({16}), 0, 5);
  ASSERT_NE(r.pet, nullptr);
  EXPECT_TRUE(r.energyNode->IsShownSelf());
  // Simulated frames go on while game time stands still, so three seconds pass here without
  // costing any energy.
  r.t.engine->time().timeScale = 0;
  r.t.Seconds(3);
  EXPECT_EQ(r.pet->energe, 5);
  r.t.engine->time().timeScale = 1;
  // One unit goes each second, so all five are used after 5.5 s. The pet still works until the
  // next tick, at six seconds, finds nothing left.
  r.t.Seconds(5.5);
  EXPECT_TRUE(r.pet->activeState);
  EXPECT_EQ(r.pet->energe, 0);
  r.t.Seconds(0.6);
  EXPECT_FALSE(r.pet->activeState);
  // The first two entries come before the countdown. It then runs from 4 to 0, and the last "0"
  // belongs to the tick that stops the pet.
  EXPECT_EQ(r.energyTexts, (std::vector<std::string>{"", "0", "4", "3", "2", "1", "0", "0"}));
  // Starting a scene ends this one, so the pet pointer must not be used afterwards.
  r.t.engine->StartScene("Test");  // the level ends: the pet's energy is stored
  // The default of −1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(r.t.store.GetInt(keys::kPetEnergy, -1), 0);
}

TEST(RoboPet, WithoutEnergyThePetIsHiddenAtOnce) {
  MountRig r(Flags({17}), Flags({17}), 0, 0);
  ASSERT_NE(r.pet, nullptr);
  EXPECT_FALSE(r.pet->node().IsShownSelf());
  EXPECT_EQ(r.energyTexts.back(), "0");
  EXPECT_EQ(r.t.store.GetInt(keys::kPetEnergy, -1), 0);
}

TEST(RoboPet, FlyingPetClosesInOnAZombieAndShoots) {
  // Energy of 100 outlasts the whole run, so the pet cannot stop for lack of it.
  MountRig r(Flags({17}), Flags({17}), 0, 100);
  int shots = 0;
  r.t.engine->templates().Add("PetShot", [&](Node& n) {
    ++shots;
    n.Add<Projectile>();
  });
  // The template gives the pet no projectile, so it is assigned after mounting and before the pet
  // finds a target.
  r.pet->projectile = r.t.engine->templates().Get("PetShot");
  r.pet->RoboFindDelay = 0.5f;
  Node& z = r.t.scene().CreateNode("Zombie");
  z.tag = "enemy";
  z.localPosition = {6, 0, 0};
  z.Add<CapsuleCollider>();  // its body, by which the pet finds it
  // About 6.7 m from the soldier at the origin (the root of 3² + 6²).
  r.pet->node().SetPosition({0, 3, -6});  // far from the soldier: it follows, then searches
  r.t.Seconds(8);
  EXPECT_GT(shots, 0);
  EXPECT_EQ(r.pet->stateStep, 1);
  r.t.scene().Remove(&z);
  // Longer than the 0.5 s search delay, so the pet has had time to notice that its target is gone.
  // The removed node must not be touched from here on.
  r.t.Seconds(0.7);
  EXPECT_NE(r.pet->stateStep, 1);  // lost the target: following (or already searching) again
}

}  // namespace
}  // namespace ds
