// The soldier, the four guns, the projectiles, the shell, the grenade, the two pets and the six
// head accessories, registered by name.
#include "content/art/SoldierArt.h"
#include "content/scenes/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "player/Gun.h"
#include "player/GunParts.h"
#include "player/Layers.h"
#include "player/Player.h"
#include "player/PlayerController.h"
#include "player/PlayerTemplates.h"
#include "player/Projectile.h"
#include "player/RoboPet.h"

namespace ds {
namespace {

// One row of gun tuning, which BuildGunTemplate copies onto the Gun component. The name is the key
// the gun is registered under, and projectile is the key of the template it fires, so both must
// match registered names.
struct GunDef {
  const char* name;
  Gun::FireMode mode;
  float msBetweenShots;
  float muzzleVelocity;
  int burstCount;
  int projectilePerMag;
  float reloadTime;
  float wpDamage;
  const char* projectile;
};

// Index = gun number − 1. Each has its own character: a quick carbine, a twin-barrelled burst gun,
// a slow hard-hitting marksman rifle, and the rocket launcher. Damage is in proportion to the
// zombies' health (the wave's base 90): a few carbine shots a zombie on the first levels.
const GunDef kGuns[4] = {
    {tpl::kGun1, Gun::FireMode::Auto, 110, 35, 3, 30, 0.6f, 20.f, tpl::kProjectile},
    {tpl::kGun2, Gun::FireMode::Burst, 90, 32, 3, 24, 0.8f, 24.f, tpl::kProjectile},
    {tpl::kGun3, Gun::FireMode::Single, 250, 55, 1, 10, 0.9f, 50.f, tpl::kProjectile},
    {tpl::kGun4, Gun::FireMode::Auto, 900, 18, 1, 4, 1.4f, 60.f, tpl::kRocket},
};

// The model is built first because the muzzles, laser, shell ejection point and flash parts that
// the components refer to come out of it. The number counts from 1 and picks the model as well as
// the sound names, while def comes from the row at number - 1. The laser node is used without a
// check, so BuildGun has to supply one for each number passed in.
void BuildGunTemplate(Node& n, const GunDef& def, int number, const TemplateRegistry& reg) {
  art::GunParts parts = art::BuildGun(n, number);
  auto& gun = n.Add<Gun>();
  gun.fireMode = def.mode;
  gun.msBetweenShots = def.msBetweenShots;
  gun.muzzleVelocity = def.muzzleVelocity;
  gun.burstCount = def.burstCount;
  gun.projectilePerMag = def.projectilePerMag;
  gun.reloadTime = def.reloadTime;
  gun.wpDamage = def.wpDamage;
  gun.projectile = reg.Get(def.projectile);
  // The gun gets one spawn point per muzzle, so the model decides how many there are, not the
  // GunDef row.
  for (Node* m : parts.muzzles) gun.projectileSpawn.push_back(m);
  gun.laserPoint = parts.laser;
  parts.laser->Add<LaserDot>();
  gun.shell = reg.Get(tpl::kShell);
  gun.shellEjection = parts.shellEjection;
  // Sound names are made from the gun number: gun 1 asks for "gun1_shot" and "gun1_reload".
  // Renumbering the guns therefore changes their sounds too.
  gun.shootAudio = "gun" + std::to_string(number) + "_shot";
  gun.reloadAudio = "gun" + std::to_string(number) + "_reload";
  auto& flash = n.Add<MuzzleFlash>();
  flash.flashHolder = parts.flashHolder;
  flash.flashSprites = {"particle"};
  for (MeshRenderer* r : parts.flashRenderers) flash.spriteRenderers.push_back(r);
  flash.flashTime = 0.05f;
}

// Bullets and rockets share the layer, hit mask, effects and light; the rocket flag changes only
// the visible parts. Speed and damage are not set here, since muzzleVelocity and wpDamage sit on
// the gun.
void BuildProjectile(Node& n, bool rocket, const TemplateRegistry& reg) {
  n.layer = layers::kProjectile;
  auto& p = n.Add<Projectile>();
  p.collisioMask = layers::kShotMask;
  p.bulletTrail = reg.Get(tpl::kHitSpark);
  p.explosionEffect = reg.Get(tpl::kExplosion);
  Node& glow = n.scene().CreateNode("Light", &n);
  auto& light = glow.Add<Light>();
  light.type = Light::Type::Point;
  light.color = {1, 0.6f, 0.25f};
  // The light starts dark and disabled, and the Projectile keeps a pointer to it. Its node is
  // created under the projectile, so code that removes that child must also clear the pointer.
  light.intensity = 0;
  light.range = 8;
  light.SetEnabled(false);
  p.light = &light;
  if (rocket) {
    // Turning the capsule 90 degrees about x lays its y axis along z, in line with the flame
    // placed behind it at z -0.2.
    art::Part(n, "Warhead", "capsule", {0, 0, 0}, {0.12f, 0.12f, 0.12f}, {0.3f, 0.35f, 0.25f, 1})
        .SetLocalEulerAngles({90, 0, 0});
    Node& flame = art::Part(n, "Flame", "sphere", {0, 0, -0.2f}, {0.1f, 0.1f, 0.25f}, {1, 0.6f, 0.2f, 1});
    flame.Get<MeshRenderer>()->emission = Vec4(1, 0.5f, 0.1f, 1);
  } else {
    // Stretched along z, nine times as long as it is thick, to read as a streak in the direction
    // of the rocket's axis. It glows by emission and casts no shadow.
    Node& tracer = art::Part(n, "Tracer", "cube", {0, 0, 0}, {0.05f, 0.05f, 0.45f}, {1, 0.9f, 0.5f, 1});
    tracer.Get<MeshRenderer>()->emission = Vec4(1, 0.8f, 0.3f, 1);
    tracer.Get<MeshRenderer>()->castsShadow = false;
  }
}

}  // namespace

// Registers one builder per name. The builders also look up the hit spark, explosion and player
// hit, which RegisterEffectTemplates adds, so this set is complete only together with that one on
// the same registry.
void RegisterPlayerTemplates(Engine& engine) {
  TemplateRegistry& reg = engine.templates();
  layers::ConfigurePlayerLayers();

  // reg refers to the engine's registry, so the captured reference outlives this function but not
  // the registry itself. Both names share one builder and differ in the rocket flag.
  reg.Add(tpl::kProjectile, [&reg](Node& n) { BuildProjectile(n, false, reg); });
  reg.Add(tpl::kRocket, [&reg](Node& n) { BuildProjectile(n, true, reg); });

  reg.Add(tpl::kShell, [](Node& n) {
    n.layer = layers::kShell;
    art::Part(n, "Case", "cylinder", {0, 0, 0}, {0.03f, 0.04f, 0.03f}, {0.85f, 0.65f, 0.2f, 1});
    n.Add<BoxCollider>().size = {0.03f, 0.08f, 0.03f};
    auto& rb = n.Add<Rigidbody>();
    rb.mass = 0.05f;
    rb.drag = 0.5f;
    auto& s = n.Add<Shell>();
    s.forceMin = 6;
    s.forceMax = 10;
  });

  // The visible body, collider centre and light all sit one unit above the node's origin. Move
  // them together, or the grenade will collide and light up away from where it is seen.
  reg.Add(tpl::kGrenade, [&reg](Node& n) {
    n.layer = layers::kGrenade;
    art::Part(n, "Shell", "sphere", {0, 1, 0}, {0.22f, 0.26f, 0.22f}, {0.25f, 0.32f, 0.2f, 1});
    art::Part(n, "Lever", "cube", {0.05f, 1.14f, 0}, {0.04f, 0.1f, 0.03f}, {0.5f, 0.5f, 0.5f, 1});
    auto& col = n.Add<SphereCollider>();
    col.radius = 0.12f;
    col.center = {0, 1, 0};
    auto& rb = n.Add<Rigidbody>();
    rb.mass = 2.5f;  // thrown with 500 N over one step: about 4 m/s
    rb.drag = 0.8f;
    rb.angularDrag = 0.5f;
    auto& g = n.Add<Grenade>();
    g.explosionEffect = reg.Get(tpl::kExplosion);
    Node& glow = n.scene().CreateNode("Light", &n);
    glow.localPosition = {0, 1, 0};
    auto& light = glow.Add<Light>();
    light.color = {1, 0.6f, 0.25f};
    // Dark through zero intensity alone; unlike the projectile's light, this one is not disabled
    // here.
    light.intensity = 0;
    light.range = 10;
    g.light = &light;
  });

  // The index is captured by value so that each builder keeps its own row after the loop ends.
  // Index 3, for instance, builds gun number 4, the rocket launcher.
  for (int i = 0; i < 4; ++i)
    reg.Add(kGuns[i].name, [&reg, i](Node& n) { BuildGunTemplate(n, kGuns[i], i + 1, reg); });

  reg.Add(tpl::kPlayer, [&reg](Node& n) {
    n.tag = "Player";
    n.layer = layers::kPlayer;
    // With its centre at 1 and a height of 2, the capsule spans y 0 to 2, which puts the node's
    // origin at the soldier's feet.
    auto& col = n.Add<CapsuleCollider>();
    col.center = {0, 1, 0};
    col.radius = 0.4f;
    col.height = 2;
    n.Add<Rigidbody>().isKinematic = true;  // the controller moves it and keeps the world out
    // Built before the components below, which need its body and weapon hold nodes. Player and
    // PlayerController must be given the same body node.
    art::SoldierParts parts = art::BuildSoldier(n);
    auto& p = n.Add<Player>();
    // A strike grows by 4 with every player level: a level-1 soldier stands about two hundred, one
    // of level 16 on the last stage about fourteen.
    p.startingHealth = 1000;
    p.moveSpeed = 5;
    p.damageEffect = reg.Get(tpl::kPlayerHit);
    p.grenade = reg.Get(tpl::kGrenade);
    p.characterBody = parts.body;
    auto& pc = n.Add<PlayerController>();
    pc.character = parts.body;
    auto& guns = n.Add<GunController>();
    guns.weaponHold = parts.weaponHold;
    // Guns are added in kGuns order, so an index into allGuns is the gun number minus one.
    // Reordering the table changes which gun an index selects.
    for (const GunDef& g : kGuns) guns.allGuns.push_back(reg.Get(g.name));
  });

  // Kind 0 is the ground pet and kind 1 the flying one, and the same value picks the name, model
  // and typeInt. They start on opposite sides, at x 1.5 and -1.5, both at z -1.5, with the flyer
  // at height 3.
  for (int kind = 0; kind < 2; ++kind) {
    reg.Add(kind == 0 ? tpl::kPetGround : tpl::kPetFlying, [&reg, kind](Node& n) {
      n.layer = layers::kPet;
      n.localPosition = kind == 0 ? Vec3(1.5f, 0, -1.5f) : Vec3(-1.5f, 3, -1.5f);
      Node* muzzle = art::BuildPet(n, kind);
      // Only the ground pet gets a NavAgent; the flyer has none, so code shared by both kinds
      // cannot count on finding one.
      if (kind == 0) {
        auto& agent = n.Add<NavAgent>();
        agent.speed = 4.5f;
        agent.radius = 0.3f;
        agent.height = 0.8f;
        agent.stoppingDistance = 0.5f;
      }
      auto& pet = n.Add<RoboPet>();
      pet.typeInt = kind;
      // Pets fire the same projectile template as guns 1 to 3, so a change to that template
      // affects them as well.
      pet.projectile = reg.Get(tpl::kProjectile);
      pet.projectileSpawn = muzzle;
    });
  }

  // One index, 0 to 5, gives both the registered name and the model, so the two stay in step.
  // Raising the count needs a matching name and model for the new index.
  for (int i = 0; i < 6; ++i)
    reg.Add(tpl::Accessory(i), [i](Node& n) { art::BuildAccessory(n, i); });
}

}  // namespace ds
