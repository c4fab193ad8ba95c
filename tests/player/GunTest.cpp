/*
 * Tests a single gun's firing, reloading, magazine size, weapon level and camera shake. GunRig
 * builds a scene with one gun described by a GunSpec, and a Trigger component holds or releases
 * that gun on physics steps. Hooks and the bullet template record sounds, ammo texts and spawned
 * projectiles, so tests compare counts and never look at bullets in flight. Static state that the
 * gun reads at its start has to be set in the rig's "before" callback.
 */
#include <gtest/gtest.h>

#include "state/PlayerState.h"
#include "persistence/StoredKeys.h"
#include "player/Gun.h"
#include "player/Player.h"
#include "state/PlayerHooks.h"
#include "player/PlyMount.h"
#include "player/Projectile.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

// Holds a gun's trigger every physics step, as the aim pad does.
struct Trigger : Component {
  // Weak, so a step or a release after the gun is destroyed does nothing.
  Weak<Gun> gun;
  int index = 0;
  bool held = false;
  void OnFixedStep() override {
    if (held && gun) gun->OnTriggerHold(index);
  }
  void Release() {
    // Cleared first, so the next physics step does not hold the trigger again after the release.
    held = false;
    if (gun) gun->OnTriggerRelease();
  }
};

// The gun to build. Cases fill it in field order and leave the trailing fields at these defaults,
// so reordering the fields would change the meaning of every case.
struct GunSpec {
  // The leading digit is the gun's number: the rig derives the trigger index from it, and it also
  // picks the weapon level.
  std::string name = "1_Test";
  Gun::FireMode mode = Gun::FireMode::Auto;
  int muzzles = 1;
  int mag = 30;
  float ms = 95;
  int burst = 3;
  float reloadTime = 0.3f;
};

// Its hooks capture this rig, so they record into whichever rig was built last.
struct GunRig {
  test::TestEngine t;
  Gun* gun = nullptr;
  Trigger* trigger = nullptr;
  Node* camera = nullptr;
  int shots = 0;  // projectiles spawned
  std::vector<std::string> sounds;
  std::vector<std::string> ammoTexts;

  explicit GunRig(const GunSpec& g, std::function<void()> before = {}) {
    // Runs after the engine exists but before the hooks and the scene. A state reset in here
    // therefore cannot undo the hooks set below, and values set here are in place when the gun
    // starts.
    if (before) before();
    PlayerHooks::decode = [](const std::string& s) { return s; };  // this rig's profile is stored plain
    PlayerHooks::playClip = [this](const std::string& c, Vec3) { sounds.push_back(c); };
    PlayerHooks::setText = [this](Node&, const std::string& s) { ammoTexts.push_back(s); };
    t.engine->templates().Add("Bullet", [this](Node& n) {
      // Counts projectiles, not shots: a gun with two muzzles adds two per shot.
      ++shots;
      n.Add<Projectile>();
    });
    t.Start([&](Scene& s) {
      camera = &s.CreateNode("Main Camera");
      Node& canvas = s.CreateNode("Canvas");
      Node& state = s.CreateNode("GunState", &canvas);
      s.CreateNode("Reload", &state);
      Node& n = s.CreateNode(g.name);
      gun = &n.Add<Gun>();
      gun->fireMode = g.mode;
      gun->projectilePerMag = g.mag;
      gun->msBetweenShots = g.ms;
      gun->burstCount = g.burst;
      gun->reloadTime = g.reloadTime;
      gun->shootAudio = "shot";
      gun->reloadAudio = "reload";
      gun->projectile = t.engine->templates().Get("Bullet");
      for (int i = 0; i < g.muzzles; ++i) gun->projectileSpawn.push_back(&s.CreateNode("Muzzle", &n));
      trigger = &n.Add<Trigger>();
      trigger->gun = gun;
      // Turns the number in the name into a zero-based index: "1_Test" gives 0, "4_Rocket" gives
      // 3.
      trigger->index = g.name[0] - '1';
    });
    t.Frames(1);
  }
  // Leaves the trigger held on return; the caller ends the pull, either with Release or by
  // clearing held.
  void Hold(double seconds) {
    trigger->held = true;
    t.Seconds(seconds);
  }
};

TEST(Gun, FireModesAndRateLimit) {
  using M = Gun::FireMode;
  struct Case {
    const char* what;
    GunSpec gun;
    int pulls;        // holds of 0.5 s, released in between
    int projectiles;  // spawned in all
    int left;         // in the magazine afterwards
  };
  // Burst: two pulls of three make 6, leaving 24 of 30. Two muzzles: five shots of two make 10.
  // With three rounds and two muzzles the first shot takes two and the second only one, so 3 are
  // spawned and none go missing.
  const Case cases[] = {
      {"auto fires at the rate while held", {"1_A", M::Auto, 1, 30}, 1, 5, 25},
      {"burst fires its count per pull", {"1_B", M::Burst, 1, 30, 95, 3}, 2, 6, 24},
      {"single fires once per pull", {"1_S", M::Single, 1, 30}, 3, 3, 27},
      {"two muzzle points fire two a shot", {"2_T", M::Auto, 2, 30}, 1, 10, 20},
      {"the last round leaves alone", {"2_T", M::Auto, 2, 3}, 1, 3, 0},
  };
  for (const Case& c : cases) {
    GunRig r(c.gun);
    for (int i = 0; i < c.pulls; ++i) {
      r.Hold(0.5);
      r.trigger->Release();
    }
    EXPECT_EQ(r.shots, c.projectiles) << c.what;
    // The small magazine empties early in the hold and its reload takes about 0.5 s, so it is
    // still reloading here and the flag is checked instead of a count.
    if (c.left > 0) EXPECT_EQ(r.gun->projectileRemainingInMag, c.left) << c.what;
    else EXPECT_TRUE(r.gun->isReloading) << c.what;  // emptied: reloading by itself
  }
}

TEST(Gun, EmptyingReloadsByItselfInAboutTwoTenthsPlusReloadTime) {
  GunRig r({"1_R", Gun::FireMode::Auto, 1, 2, 95, 3, 0.3f});
  r.Hold(0.2);
  // Without this the held trigger would fire the refilled rounds and the final count of 2 would
  // fail.
  r.trigger->held = false;
  EXPECT_EQ(r.shots, 2);
  EXPECT_TRUE(r.gun->isReloading);
  EXPECT_EQ(r.sounds.back(), "reload");
  r.t.Seconds(0.4);  // about 0.5 s after it started: not yet
  EXPECT_TRUE(r.gun->isReloading);
  EXPECT_EQ(r.gun->projectileRemainingInMag, 0);
  // About 0.8 s in all. The second shot, and with it the reload, came around 0.1 s, so the 0.5 s
  // have passed.
  r.t.Seconds(0.2);
  EXPECT_FALSE(r.gun->isReloading);
  EXPECT_EQ(r.gun->projectileRemainingInMag, 2);
  EXPECT_EQ(r.ammoTexts.back(), "2");
}

TEST(Gun, ReloadOnAFullMagazineDoesNothingAndAmmoDropOverfillsWithTheMagazineBonus) {
  // The bonus of 2 doubles the default 30 rounds to 60 when the gun starts.
  GunRig r({"1_F"}, [] { PlyMount::magazin2 = 2; });
  EXPECT_EQ(r.gun->projectilePerMag, 60);
  r.gun->Reload();
  r.t.Frames(2);
  EXPECT_FALSE(r.gun->isReloading);
  EXPECT_TRUE(r.sounds.empty());
  // Fires a little so the magazine is no longer full. ReloadFull then sets 120, twice the enlarged
  // capacity, whatever was left.
  r.Hold(0.1);
  r.trigger->Release();
  r.gun->ReloadFull();
  EXPECT_EQ(r.gun->projectileRemainingInMag, 120);
  r.gun->ReloadFull();  // already above capacity: unchanged
  EXPECT_EQ(r.gun->projectileRemainingInMag, 120);
}

TEST(Gun, BothBonusesQuadrupleTheMagazine) {
  GunRig r({"1_Q", Gun::FireMode::Auto, 1, 10}, [] {
    PlyMount::magazin2 = 2;
    PlayerState::getDoubleBag = 2;
  });
  // The two bonuses multiply: 10 × 2 × 2 = 40, and the gun starts with all of them loaded.
  EXPECT_EQ(r.gun->projectilePerMag, 40);
  EXPECT_EQ(r.gun->projectileRemainingInMag, 40);
}

TEST(Gun, TheRocketLeavesHalfASecondAfterTheHoldAndThrowsNoShell) {
  // The 900 ms between shots outlasts the half-second delay, so a call scheduled a frame after the
  // first comes due too early to fire.
  GunRig r({"4_Rocket", Gun::FireMode::Auto, 1, 4, 900});
  EXPECT_TRUE(Gun::equipRocket);
  r.gun->shell = r.t.engine->templates().Get("Bullet");  // would count as a shot if thrown
  r.trigger->held = true;
  r.t.Frames(2);  // the hold starts
  // Ends the hold without OnTriggerRelease, so the rocket leaves although nothing holds the
  // trigger any more.
  r.trigger->held = false;
  r.t.Seconds(0.4);
  EXPECT_EQ(r.shots, 0);
  r.t.Seconds(0.2);
  EXPECT_EQ(r.shots, 1);  // later scheduled calls fall inside the rate limit
  r.t.Seconds(1);
  EXPECT_EQ(r.shots, 1);
}

TEST(Gun, WeaponLevelsSetDamageAndSpreadOrStayWhenUnreadable) {
  struct Case {
    const char* stored;
    const char* gunName;
    float wpAp;
    float lv;
  };
  // Gun 1 reads the first part, gun 4 the fourth. The factor is 1 + 0.25 × level: level 3 gives
  // 1.75 and level 7 gives 2.75. Unreadable lists leave the reset values, 0 and 1.
  const Case cases[] = {
      {"3,5,1,7", "1_X", 1.75f, 3},
      {"3,5,1,7", "4_X", 2.75f, 7},
      {"", "1_X", 1.25f, 1},      // nothing stored yet: the shop's first list, every gun at level 1
      {"3,oops,1,7", "2_X", 0, 1},  // a part that is no number
      {"3,5", "3_X", 0, 1},       // too few parts
  };
  for (const Case& c : cases) {
    GunRig r({c.gunName}, [&] {
      // wpAp and nowWpLv are static and would carry over from the case before. The reset comes
      // first, then the game parts are connected again, and only then is the list stored for the
      // gun to read.
      ResetProcessState();
      ConnectGameParts(Options{});
      Prefs().SetString(keys::kWeaponLevels, c.stored);
    });
    EXPECT_FLOAT_EQ(Gun::wpAp, c.wpAp) << c.stored << " " << c.gunName;
    EXPECT_FLOAT_EQ(Gun::nowWpLv, c.lv) << c.stored << " " << c.gunName;
  }
}

TEST(Gun, CameraShakeReturnsTheCameraAndIsSkippedWhenSwitchedOff) {
  for (bool on : {true, false}) {
    GunRig r({"1_C"}, [on] { PlayerHooks::shakeOn = [on] { return on; }; });
    r.camera->SetPosition({0, 24, -13});
    r.trigger->held = true;
    r.t.Frames(2);
    r.trigger->held = false;
    EXPECT_EQ(r.gun->myshakeState, on);
    r.t.Frames(5);
    EXPECT_FALSE(r.gun->myshakeState);
    // Compared exactly: the shake has to put the saved position back, not merely settle close to
    // it.
    EXPECT_EQ(r.camera->Position(), Vec3(0, 24, -13));
  }
}

}  // namespace
}  // namespace ds
