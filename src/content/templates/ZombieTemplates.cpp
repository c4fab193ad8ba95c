// The zombie, the four stage bosses and everything they spawn: the ice of a freeze, the health
// bar, the arrival and death effects, the drop item with its pick-up effect, the healing effect
// and the rise groan.
#include <memory>

#include "content/art/ZombieArt.h"
#include "content/sound/SoundContent.h"
#include "content/scenes/Scenes.h"
#include "enemies/DropItem.h"
#include "player/Layers.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyAnimation.h"
#include "enemies/EnemyBoss.h"
#include "enemies/ZombieSounds.h"
#include "persistence/StoredKeys.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/WorldFollower.h"

namespace ds {

namespace {

// Names other parts (the spawner) use.
constexpr const char* kIce = "ZombieIce";
constexpr const char* kHealthBar = "ZombieHealthBar";
constexpr const char* kBossArrival = "BossArrival";
constexpr const char* kBlood = "ZombieBlood";
constexpr const char* kDropItem = "DropItem";
constexpr const char* kPickup = "ItemPickupEffect";
constexpr const char* kHeal = "BossHeal";

// Images of the four item kinds and of the small heal's pick-up effect.
const std::vector<std::string> kItemImages{"item_coin", "item_ammo", "item_heal", "item_bigheal", "item_heal_fx"};

ParticleSystem& Particles(Node& n, const ParticleSettings& s) {
  auto& p = n.Add<ParticleSystem>();
  p.settings = s;
  return p;
}

Node& Mesh(Node& parent, const char* name, const char* mesh, const Vec3& at, const Vec3& size, const Vec4& colour) {
  Node& n = parent.scene().CreateNode(name, &parent);
  n.localPosition = at;
  n.localScale = size;
  auto& r = n.Add<MeshRenderer>();
  r.mesh = mesh;
  r.color = colour;
  return n;
}

void BuildIce(Node& root) {
  root.name = kIce;
  Mesh(root, "Block", "cylinder", {0, 0.9f, 0}, {1.3f, 0.95f, 1.3f}, {0.6f, 0.85f, 1.0f, 0.55f}).Get<MeshRenderer>()->castsShadow =
      false;
  Mesh(root, "Shard", "cube", {0.3f, 1.5f, 0.2f}, {0.3f, 0.8f, 0.3f}, {0.75f, 0.92f, 1.0f, 0.6f});
  ParticleSettings s;
  s.looping = true;
  s.rate = 12;
  s.startLifetime = 0.8f;
  s.startSpeed = 0.4f;
  s.spreadAngle = 180;
  s.shapeRadius = 0.6f;
  s.startSize = 0.12f;
  s.startColor = {0.8f, 0.95f, 1, 0.9f};
  s.endColor = {0.8f, 0.95f, 1, 0};
  Particles(root, s);
  root.Add<TimedVanish>();
}

void BuildHealthBar(Node& root) {
  root.name = "ZombieHPBar";
  // A UI bar under the HUD, grown from its left end: the node's x scale is the health left.
  auto& rt = root.Add<RectLayout>();
  rt.pivot = {0, 0.5f};
  rt.sizeDelta = {56, 7};
  auto& back = root.Add<Image>();
  back.color = {0.1f, 0.02f, 0.02f, 0.8f};
  back.raycastTarget = false;
  Node& fill = root.scene().CreateNode("Fill", &root);
  auto& frt = fill.Add<RectLayout>();
  frt.Stretch();
  auto& red = fill.Add<Image>();
  red.color = {0.85f, 0.1f, 0.08f, 1};
  red.raycastTarget = false;
  // Placed by the enemy's physics step, not every frame on its own.
  root.Add<WorldFollower>().SetEnabled(false);
}

void BuildBossArrival(Node& root) {
  root.name = kBossArrival;
  ParticleSettings dust;
  dust.burst = 60;
  dust.duration = 0.1f;
  dust.startLifetime = 1.2f;
  dust.startLifetimeMax = 1.8f;
  dust.startSpeed = 3;
  dust.startSpeedMax = 6;
  dust.spreadAngle = 180;
  dust.startSize = 0.5f;
  dust.endSizeFactor = 2.5f;
  dust.startColor = {0.45f, 0.4f, 0.35f, 0.8f};
  dust.endColor = {0.3f, 0.28f, 0.25f, 0};
  dust.gravity = 0.2f;
  dust.additive = false;
  Particles(root, dust);
  Node& flash = root.scene().CreateNode("Flash", &root);
  ParticleSettings red;
  red.burst = 25;
  red.duration = 0.1f;
  red.startLifetime = 0.8f;
  red.startSpeed = 5;
  red.spreadAngle = 40;
  red.startSize = 0.4f;
  red.startColor = {1, 0.2f, 0.1f, 1};
  red.endColor = {1, 0.5f, 0, 0};
  flash.SetLocalEulerAngles({-90, 0, 0});  // upwards
  Particles(flash, red);
  root.Add<TimedVanish>().after = 2.5f;
}

void BuildBlood(Node& root) {
  root.name = kBlood;
  ParticleSettings s;
  s.burst = 30;
  s.duration = 0.1f;
  s.startLifetime = 0.5f;
  s.startLifetimeMax = 0.9f;
  s.startSpeed = 2;
  s.startSpeedMax = 5;
  s.spreadAngle = 35;
  s.startSize = 0.15f;
  s.endSizeFactor = 0.4f;
  s.gravity = 1;
  s.startColor = {0.6f, 0.02f, 0.02f, 1};
  s.endColor = {0.3f, 0, 0, 0};
  s.additive = false;
  Particles(root, s);
}

void BuildPickup(Node& root) {
  root.name = kPickup;
  ParticleSettings s;
  s.burst = 20;
  s.duration = 0.1f;
  s.startLifetime = 0.6f;
  s.startSpeed = 2;
  s.spreadAngle = 60;
  s.startSize = 0.35f;
  s.endSizeFactor = 0.2f;
  s.startColor = {1, 1, 0.8f, 1};
  s.endColor = {1, 1, 1, 0};
  root.SetLocalEulerAngles({-90, 0, 0});
  Particles(root, s);
}

void BuildHeal(Node& root) {
  root.name = kHeal;
  ParticleSettings s;
  s.looping = true;
  s.rate = 50;
  s.burst = 20;
  s.startLifetime = 1.2f;
  s.startSpeed = 1.5f;
  s.spreadAngle = 20;
  s.shapeRadius = 1.2f;
  s.startSize = 0.3f;
  s.startColor = {0.3f, 1, 0.4f, 1};
  s.endColor = {0.6f, 1, 0.6f, 0};
  root.SetLocalEulerAngles({-90, 0, 0});  // rising
  Particles(root, s);
}

void BuildRiseSound(Node& root) {
  root.name = "ZombieRiseSound";
  auto& src = root.Add<AudioSource>();
  src.positioned = true;
  auto& sounds = root.Add<ZombieSounds>();
  sounds.ZombieRiseSounds = sound::ZombieRise();
  sounds.audioZombie = &src;
}

// The shared look of every pick-up effect (the healer switches its image).
std::shared_ptr<SharedMaterial> PickupMaterial() {
  static const auto material = std::make_shared<SharedMaterial>(SharedMaterial{kItemImages[0]});
  return material;
}

void BuildDropItem(Node& root, Engine& engine) {
  root.name = kDropItem;
  root.layer = layers::kPickup;  // shots fly through items waiting on the floor
  auto& trigger = root.Add<SphereCollider>();
  trigger.isTrigger = true;
  trigger.radius = 0.7f;
  trigger.center = {0, 0.5f, 0};
  // Kinematic, so that zombies' and the player's colliders raise the trigger whatever they are.
  auto& body = root.Add<Rigidbody>();
  body.isKinematic = true;
  body.useGravity = false;
  Node& item = Mesh(root, "Item", "cube", {0, 0.45f, 0}, {0.45f, 0.45f, 0.45f}, {1, 1, 1, 1});
  // Turning and bobbing, so a waiting item catches the eye.
  auto& spin = root.Add<ClipPlayer>();
  AnimationClip turn("spin", 2.f, WrapMode::Loop);
  for (int k = 0; k <= 4; ++k) {
    const float t = 0.5f * static_cast<float>(k);
    turn.Track("Item").Rot(t, {0, 90.f * static_cast<float>(k), 0}).Pos(t, {0, k % 2 ? 0.6f : 0.45f, 0});
  }
  spin.AddClip(std::move(turn));
  spin.defaultClip = "spin";
  spin.playAutomatically = true;
  auto& d = root.Add<DropItem>();
  d.item = &item;
  d.effect = engine.templates().Get(kPickup);
  d.effectMat = PickupMaterial();
  d.itemImages = kItemImages;
}

void AddBody(Node& root, float radius, float height, const Vec3& centre, float agentRadius) {
  root.tag = "enemy";
  auto& capsule = root.Add<CapsuleCollider>();
  capsule.radius = radius;
  capsule.height = height;
  capsule.center = centre;
  capsule.crowd = true;  // the nav crowd keeps zombies apart: their capsules never meet
  auto& body = root.Add<Rigidbody>();
  body.isKinematic = true;
  body.useGravity = false;
  auto& agent = root.Add<NavAgent>();
  agent.radius = agentRadius;
  agent.height = 2;
  agent.baseOffset = 1;  // the node stands at the capsule's middle
  agent.speed = 1.5f;
  agent.acceleration = 12;
}

// A zombie; `boss` makes the stage-1 boss: larger, stronger, flagged.
void BuildZombie(Node& root, Engine& engine, bool boss) {
  Scene& s = root.scene();
  root.name = boss ? "Boss1" : "Zombie";
  AddBody(root, boss ? 0.55f : 0.4f, boss ? 2.6f : 2.f, boss ? Vec3(0, 0.3f, 0) : Vec3(0), boss ? 0.55f : 0.4f);
  auto& e = root.Add<Enemy>();
  Node& model = s.CreateNode("Model", &root);
  model.localPosition = {0, -1, 0};
  if (boss) model.localScale = Vec3(1.4f);
  ZombieFigure fig = BuildZombieFigure(s, model);
  auto& anim = fig.figure->Add<EnemyAnimation>();
  const ZombieClipNames names;
  anim.riseUpClip = names.riseUp;
  anim.walkClip = names.walk;
  anim.runClip = names.run;
  anim.attactClip = names.attack;
  anim.damageClip = names.damage;
  anim.dieClip = names.die;
  anim.dropClip = names.drop;
  for (Node* h : fig.heads) e.heads.emplace_back(h);
  for (Node* b : fig.bodies) e.bodies.emplace_back(b);
  // The bosses' health is kept low: on the last level all four come at once, their strikes
  // growing by four player levels each.
  e.startingHealth = boss ? 150.f : 3.f;
  e.isThisBoss = boss;
  e.deathEffect = engine.templates().Get(kBlood);
  e.dropItem = engine.templates().Get(kDropItem);
  e.effects = {engine.templates().Get(kIce), engine.templates().Get(kHealthBar), engine.templates().Get(kBossArrival)};
}

// The bosses of stages 2 to 4: 2 throws its cleaver, 3 heals itself, 4 is a plain brute.
void BuildBoss(Node& root, Engine& engine, int number) {
  Scene& s = root.scene();
  root.name = "Boss" + std::to_string(number);
  const float size = number == 4 ? 1.8f : 1.5f;
  AddBody(root, 0.6f, 2.f * size, {0, size - 1, 0}, 0.6f);
  auto& b = root.Add<EnemyBoss>();
  Node& model = s.CreateNode("Model", &root);
  model.localPosition = {0, -1, 0};
  model.localScale = Vec3(size);
  BuildBossFigure(s, model, number);
  b.number = number;
  b.startingHealth = number == 4 ? 260.f : 180.f;
  b.menuText = {keys::kBossHealthFactor};
  b.animationClip = {"walk", "strike", "skill", "die"};
  b.effects = {engine.templates().Get(kHealthBar), engine.templates().Get(kBossArrival)};
  b.healEffect = engine.templates().Get(kHeal);
  if (number == 2) {
    b.weapons[0] = &BuildThrownWeapon(s, root);
    Node& ring = s.CreateNode("ShockRing", &root);
    ring.localPosition = {0, -0.95f, 0};
    ring.SetLocalEulerAngles({-90, 0, 0});  // the quad faces up
    ring.localScale = {7, 7, 1};
    auto& r = ring.Add<MeshRenderer>();
    r.mesh = "quad";
    r.texture = "particle";
    r.color = {1, 0.6f, 0.2f, 1};
    r.castsShadow = false;
    ring.Hide();
    b.weapons[1] = &ring;
  }
  if (number == 3) {
    // Holds the pick-up effects' shared material for the healing skill; never shown.
    Node& look = s.CreateNode("ItemLook", &root);
    look.Hide();
    auto& d = look.Add<DropItem>();
    d.effectMat = PickupMaterial();
    d.itemImages = kItemImages;
    b.changeMaterial = &d;
  }
}

}  // namespace

void RegisterZombieTemplates(Engine& engine) {
  RegisterZombieArt();
  auto& t = engine.templates();
  t.Add(kIce, BuildIce);
  t.Add(kHealthBar, BuildHealthBar);
  t.Add(kBossArrival, BuildBossArrival);
  t.Add(kBlood, BuildBlood);
  t.Add(kPickup, BuildPickup);
  t.Add(kHeal, BuildHeal);
  t.Add("ZombieRiseSound", BuildRiseSound);
  // Templates that spawn others look them up in the engine of the scene they are built in.
  t.Add(kDropItem, [](Node& root) { BuildDropItem(root, root.scene().engine()); });
  t.Add("Zombie", [](Node& root) { BuildZombie(root, root.scene().engine(), false); });
  t.Add("Boss1", [](Node& root) { BuildZombie(root, root.scene().engine(), true); });
  for (int n = 2; n <= 4; ++n)
    t.Add("Boss" + std::to_string(n), [n](Node& root) { BuildBoss(root, root.scene().engine(), n); });
}

}  // namespace ds
