/*
 * Builds the soldier, guns, pets and head accessories out of simple meshes hung on child nodes,
 * and animates the legs and short-lived effects. Part makes the visible pieces, while bare nodes
 * serve as pivots, mounts and muzzles. The Build functions create their nodes in the parent's
 * scene, and most return pointers to the ones a caller will move, show or hide. SoldierPose sits
 * on the body made by BuildSoldier and finds the legs by name, so those names and the body's place
 * under the player must stay as they are.
 */
#include "content/art/SoldierArt.h"

#include <cmath>

#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "player/PlayerController.h"

namespace ds {
namespace art {
namespace {
const Vec4 kSkin{0.86f, 0.68f, 0.55f, 1};
const Vec4 kUniform{0.27f, 0.36f, 0.22f, 1};
const Vec4 kUniformDark{0.19f, 0.25f, 0.16f, 1};
const Vec4 kBoots{0.12f, 0.1f, 0.09f, 1};
const Vec4 kVest{0.33f, 0.3f, 0.24f, 1};
const Vec4 kHelmet{0.24f, 0.3f, 0.2f, 1};
const Vec4 kMetal{0.2f, 0.21f, 0.23f, 1};
const Vec4 kMetalLight{0.42f, 0.44f, 0.47f, 1};
const Vec4 kWood{0.45f, 0.3f, 0.18f, 1};
const Vec4 kFlash{1, 0.85f, 0.4f, 1};
}  // namespace

// Position and scale are in the parent's space. The node is returned so that callers can still
// turn it or change its renderer, as the flash quads and the pets' eyes do.
Node& Part(Node& parent, const std::string& name, const std::string& mesh, Vec3 position, Vec3 scale, Vec4 color) {
  Node& n = parent.scene().CreateNode(name, &parent);
  n.localPosition = position;
  n.localScale = scale;
  auto& r = n.Add<MeshRenderer>();
  r.mesh = mesh;
  r.color = color;
  return n;
}

namespace {
// A limb pivots at its top so a swing turns it about the hip or shoulder.
Node& Limb(Node& parent, const std::string& name, Vec3 pivot, float length, float width, Vec4 color, Vec4 end) {
  Node& p = parent.scene().CreateNode(name, &parent);
  p.localPosition = pivot;
  // Centred half a length below the pivot, so the top of the box sits on the joint. A leg of 0.78
  // has its centre at -0.39, and its pivot at 0.82 leaves the sole at 0.04.
  Part(p, name + "Mesh", "cube", {0, -length * 0.5f, 0}, {width, length, width}, color);
  Part(p, name + "End", "cube", {0, -length + 0.06f, 0.04f}, {width * 1.05f, 0.12f, width * 1.4f}, end);
  return p;
}

Node& Head(Node& parent, const std::string& name, bool helmet) {
  Node& h = parent.scene().CreateNode(name, &parent);
  h.localPosition = {0, 1.62f, 0};
  Part(h, "Face", "sphere", {0, 0.08f, 0}, {0.3f, 0.32f, 0.3f}, kSkin);
  Part(h, "Eyes", "cube", {0, 0.12f, 0.14f}, {0.18f, 0.04f, 0.02f}, {0.1f, 0.1f, 0.1f, 1});
  if (helmet) {
    Part(h, "Helmet", "sphere", {0, 0.17f, 0}, {0.36f, 0.24f, 0.37f}, kHelmet);
    Part(h, "Brim", "cube", {0, 0.12f, 0.05f}, {0.38f, 0.03f, 0.34f}, kHelmet);
  } else {
    Part(h, "Cap", "cube", {0, 0.22f, 0}, {0.3f, 0.06f, 0.3f}, kUniformDark);
  }
  return h;
}
}  // namespace

SoldierParts BuildSoldier(Node& player) {
  SoldierParts s;
  Scene& scene = player.scene();
  Node& body = scene.CreateNode("Body", &player);
  s.body = &body;
  Part(body, "Hips", "cube", {0, 0.9f, 0}, {0.42f, 0.2f, 0.24f}, kUniformDark);
  Part(body, "Torso", "cube", {0, 1.2f, 0}, {0.46f, 0.48f, 0.26f}, kUniform);
  Part(body, "Vest", "cube", {0, 1.22f, 0.02f}, {0.5f, 0.36f, 0.3f}, kVest);
  Part(body, "Pack", "cube", {0, 1.22f, -0.2f}, {0.34f, 0.36f, 0.16f}, kUniformDark);
  Part(body, "Neck", "cube", {0, 1.5f, 0}, {0.14f, 0.1f, 0.14f}, kSkin);
  s.head = &Head(body, "Head", true);
  s.headUnder = &Head(body, "HeadUnder", false);
  // Both heads stand in the same place, so one must be hidden; the helmeted one shows first.
  s.headUnder->Hide();
  Node& mount = scene.CreateNode("HeadMount", &body);
  mount.localPosition = {0, 1.86f, 0};
  s.headMount = &mount;
  // SoldierPose looks up LegL and LegR by these exact names. After a rename that leg would stop
  // swinging, with no error.
  Limb(body, "LegL", {-0.12f, 0.82f, 0}, 0.78f, 0.17f, kUniformDark, kBoots);
  Limb(body, "LegR", {0.12f, 0.82f, 0}, 0.78f, 0.17f, kUniformDark, kBoots);
  Node& armL = Limb(body, "ArmL", {-0.3f, 1.4f, 0}, 0.6f, 0.13f, kUniform, kSkin);
  // A negative x angle lifts a hanging limb forward, towards +z. SoldierPose turns just the legs,
  // so the arms keep the pose set here.
  armL.SetLocalEulerAngles({-60, 20, 0});  // both hands on the gun
  Node& armR = Limb(body, "ArmR", {0.3f, 1.4f, 0}, 0.6f, 0.13f, kUniform, kSkin);
  armR.SetLocalEulerAngles({-80, 0, 0});
  Node& hold = scene.CreateNode("WeaponHold", &body);
  hold.localPosition = {0.2f, 1.25f, 0.42f};
  s.weaponHold = &hold;
  // Belongs on the body, not the player: the component searches its own node for the legs and its
  // parent for the controller.
  body.Add<SoldierPose>();
  return s;
}

// Numbers 1 to 3 pick their own case and any other number gives the launcher. Each case sets tip,
// the z of the muzzle end, and adds at least one muzzle; the flash and laser further down rely on
// both.
GunParts BuildGun(Node& gun, int number) {
  GunParts g;
  Scene& scene = gun.scene();
  auto muzzle = [&](Vec3 at) {
    Node& m = scene.CreateNode("Muzzle", &gun);
    m.localPosition = at;
    g.muzzles.push_back(&m);
  };
  float tip = 0.6f;
  switch (number) {
    case 1:  // carbine: short, quick
      Part(gun, "Receiver", "cube", {0, 0, 0.1f}, {0.1f, 0.14f, 0.5f}, kMetal);
      Part(gun, "Barrel", "cube", {0, 0.02f, 0.5f}, {0.05f, 0.05f, 0.35f}, kMetalLight);
      Part(gun, "Mag", "cube", {0, -0.14f, 0.12f}, {0.07f, 0.18f, 0.1f}, kMetal);
      Part(gun, "Stock", "cube", {0, -0.02f, -0.25f}, {0.08f, 0.12f, 0.25f}, kMetal);
      // Just past the barrel's front end, which is its centre 0.5 plus half its length of 0.35, so
      // 0.675.
      tip = 0.7f;
      muzzle({0, 0.02f, tip});
      break;
    case 2:  // twin barrels: two shots a pull
      Part(gun, "Receiver", "cube", {0, 0, 0.05f}, {0.2f, 0.14f, 0.5f}, kMetal);
      Part(gun, "BarrelL", "cylinder", {-0.055f, 0.03f, 0.5f}, {0.06f, 0.2f, 0.06f}, kMetalLight);
      Part(gun, "BarrelR", "cylinder", {0.055f, 0.03f, 0.5f}, {0.06f, 0.2f, 0.06f}, kMetalLight);
      // The quarter turn about x lays the upright cylinder along z. The result of Find is used
      // directly, so the name must match the one given to Part above.
      gun.Find("BarrelL")->SetLocalEulerAngles({90, 0, 0});
      gun.Find("BarrelR")->SetLocalEulerAngles({90, 0, 0});
      Part(gun, "Stock", "cube", {0, -0.04f, -0.28f}, {0.1f, 0.14f, 0.28f}, kWood);
      tip = 0.72f;
      muzzle({-0.055f, 0.03f, tip});
      muzzle({0.055f, 0.03f, tip});
      break;
    case 3:  // marksman rifle: long, one careful shot
      Part(gun, "Receiver", "cube", {0, 0, 0.1f}, {0.09f, 0.13f, 0.6f}, kWood);
      Part(gun, "Barrel", "cube", {0, 0.03f, 0.65f}, {0.04f, 0.04f, 0.6f}, kMetal);
      Part(gun, "Scope", "cylinder", {0, 0.13f, 0.15f}, {0.06f, 0.14f, 0.06f}, kMetal);
      gun.Find("Scope")->SetLocalEulerAngles({90, 0, 0});
      Part(gun, "Stock", "cube", {0, -0.03f, -0.3f}, {0.09f, 0.15f, 0.3f}, kWood);
      tip = 0.98f;
      muzzle({0, 0.03f, tip});
      break;
    default:  // rocket launcher
      Part(gun, "Tube", "cylinder", {0, 0.08f, 0.15f}, {0.18f, 0.5f, 0.18f}, {0.3f, 0.35f, 0.25f, 1});
      gun.Find("Tube")->SetLocalEulerAngles({90, 0, 0});
      Part(gun, "Grip", "cube", {0, -0.1f, 0.1f}, {0.06f, 0.16f, 0.08f}, kMetal);
      Part(gun, "Sight", "cube", {-0.1f, 0.18f, 0.2f}, {0.04f, 0.08f, 0.1f}, kMetal);
      tip = 0.7f;
      muzzle({0, 0.08f, tip});
      break;
  }
  Node& eject = scene.CreateNode("ShellEjection", &gun);
  eject.localPosition = {0.08f, 0.05f, 0.15f};
  g.shellEjection = &eject;

  Node& flash = scene.CreateNode("Flash", &gun);
  g.flashHolder = &flash;
  // Uses x 0 and the height of the first muzzle, so the twin-barrelled gun's single flash sits
  // midway between its barrels. The list of muzzles must not be empty here.
  flash.localPosition = {0, g.muzzles.front()->localPosition.y, tip + 0.08f};
  // Two quads crossed at right angles, so that when one is seen edge-on the other faces the
  // viewer.
  for (int i = 0; i < 2; ++i) {
    Node& q = Part(flash, "FlashQuad", "quad", {0, 0, 0}, {0.22f, 0.22f, 0.22f}, kFlash);
    q.SetLocalEulerAngles({0, i ? 90.f : 0.f, 45});
    auto* r = q.Get<MeshRenderer>();
    r->emission = Vec4(1, 0.7f, 0.2f, 1);
    r->castsShadow = false;
    g.flashRenderers.push_back(r);
  }
  // The beam starts at its pivot and runs its z scale forward: the sight stretches it to a hit.
  Node& laser = scene.CreateNode("Laser", &gun);
  laser.localPosition = {0, g.muzzles.front()->localPosition.y - 0.04f, tip};
  // The beam covers z 0 to 1 in this node's space, with its centre at 0.5 and a length of 1. A z
  // scale of 0.5 makes it reach 0.5 ahead, and changing that scale moves the far end alone.
  laser.localScale = {1, 1, 0.5f};
  Node& beam = Part(laser, "Beam", "cube", {0, 0, 0.5f}, {0.012f, 0.012f, 1}, {1, 0.1f, 0.1f, 1});
  beam.Get<MeshRenderer>()->emission = Vec4(1, 0, 0, 1);
  beam.Get<MeshRenderer>()->castsShadow = false;
  laser.Hide();
  g.laser = &laser;
  return g;
}

// The origins differ: the ground robot's parts rise from y 0, while the flyer, built for any other
// kind, is centred on its node and has to be placed in the air by the caller.
Node* BuildPet(Node& pet, int kind) {
  Scene& scene = pet.scene();
  const Vec4 shell{0.75f, 0.78f, 0.82f, 1}, eye{0.2f, 0.9f, 1, 1}, dark{0.15f, 0.16f, 0.18f, 1};
  Node& m = scene.CreateNode("PetMuzzle", &pet);
  if (kind == 0) {
    Part(pet, "Chassis", "cube", {0, 0.3f, 0}, {0.5f, 0.3f, 0.6f}, shell);
    Part(pet, "TrackL", "cube", {-0.3f, 0.12f, 0}, {0.12f, 0.22f, 0.7f}, dark);
    Part(pet, "TrackR", "cube", {0.3f, 0.12f, 0}, {0.12f, 0.22f, 0.7f}, dark);
    Part(pet, "Dome", "sphere", {0, 0.55f, 0}, {0.35f, 0.3f, 0.35f}, shell);
    Part(pet, "Eye", "sphere", {0, 0.58f, 0.15f}, {0.12f, 0.12f, 0.08f}, eye).Get<MeshRenderer>()->emission = eye;
    Part(pet, "Gun", "cube", {0.18f, 0.45f, 0.35f}, {0.06f, 0.06f, 0.3f}, dark);
    m.localPosition = {0.18f, 0.45f, 0.55f};
  } else {
    Part(pet, "Core", "sphere", {0, 0, 0}, {0.45f, 0.3f, 0.45f}, shell);
    for (int i = 0; i < 4; ++i) {
      const float a = glm::radians(45.f + 90.f * static_cast<float>(i));
      Part(pet, "Rotor", "cylinder", {0.4f * std::sin(a), 0.1f, 0.4f * std::cos(a)}, {0.3f, 0.02f, 0.3f}, dark);
    }
    Part(pet, "Eye", "sphere", {0, -0.1f, 0.18f}, {0.12f, 0.12f, 0.1f}, eye).Get<MeshRenderer>()->emission = eye;
    m.localPosition = {0, -0.2f, 0.1f};
    m.SetLocalEulerAngles({70, 0, 0});  // it fires down at what it hovers over
  }
  return &m;
}

void BuildAccessory(Node& root, int index) {
  const Vec4 colours[6] = {{0.8f, 0.15f, 0.15f, 1}, {0.15f, 0.2f, 0.6f, 1}, {0.2f, 0.2f, 0.2f, 1},
                           {0.85f, 0.7f, 0.2f, 1},  {0.4f, 0.25f, 0.1f, 1}, {0.9f, 0.9f, 0.92f, 1}};
  // The remainder keeps indexes above 5 inside the table: 6 takes the first colour, and the switch
  // gives it the default helmet. The index must not be negative.
  const Vec4 c = colours[index % 6];
  // Built upright; the mount turns accessories by (-90, 0, 0), so they are laid out along -z up.
  Node& a = root.scene().CreateNode("Accessory", &root);
  a.SetLocalEulerAngles({90, 0, 0});
  switch (index) {
    case 0:  // beret
      Part(a, "Beret", "sphere", {0.03f, 0, 0}, {0.36f, 0.1f, 0.34f}, c);
      break;
    case 1:  // baseball cap
      Part(a, "Cap", "sphere", {0, 0, 0}, {0.32f, 0.16f, 0.32f}, c);
      Part(a, "Peak", "cube", {0, -0.04f, 0.18f}, {0.24f, 0.02f, 0.16f}, c);
      break;
    case 2:  // night-vision goggles
      Part(a, "Strap", "cube", {0, -0.08f, 0}, {0.34f, 0.04f, 0.34f}, c);
      Part(a, "Tubes", "cylinder", {0, -0.14f, 0.2f}, {0.12f, 0.06f, 0.12f}, {0.1f, 0.5f, 0.1f, 1});
      break;
    case 3:  // gold crown: the best defence of the helmets
      Part(a, "Crown", "cylinder", {0, 0.02f, 0}, {0.3f, 0.06f, 0.3f}, c);
      for (int i = 0; i < 5; ++i) {
        const float ang = glm::radians(72.f * static_cast<float>(i));
        Part(a, "Spike", "cube", {0.13f * std::sin(ang), 0.1f, 0.13f * std::cos(ang)}, {0.05f, 0.1f, 0.05f}, c);
      }
      break;
    case 4:  // headset
      Part(a, "Band", "cube", {0, 0, 0}, {0.36f, 0.04f, 0.06f}, c);
      Part(a, "Mic", "cube", {0.16f, -0.16f, 0.1f}, {0.03f, 0.03f, 0.16f}, c);
      break;
    default:  // armoured helmet with a visor
      Part(a, "Shell", "sphere", {0, 0.02f, 0}, {0.4f, 0.3f, 0.42f}, c);
      Part(a, "Visor", "cube", {0, -0.08f, 0.18f}, {0.3f, 0.1f, 0.04f}, {0.2f, 0.4f, 0.6f, 1});
      break;
  }
}

}  // namespace art

// Without a parent or a controller the soldier counts as standing. The phase is in radians: at
// walkAttackSpeed 1 it gains 6 a second, roughly one full stride, and a negative speed runs it
// back.
void SoldierPose::OnFrame() {
  Node* player = node().Parent();
  auto* pc = player ? player->Get<PlayerController>() : nullptr;
  const bool walking = pc && pc->clip == "walkAttack";
  // On standing still, whole turns are dropped first so the legs don't swing back through earlier
  // strides. A phase of 20 becomes 1.15, then 0.98 after the factor, and shrinks towards 0 over
  // the next frames.
  if (walking)
    phase_ += time().deltaTime * 6.f * pc->walkAttackSpeed;
  else
    phase_ = std::fmod(phase_, glm::two_pi<float>()) * 0.85f;  // legs settle
  const float swing = 35.f * std::sin(phase_);
  if (Node* l = node().FindChild("LegL")) l->SetLocalEulerAngles({swing, 0, 0});
  if (Node* r = node().FindChild("LegR")) r->SetLocalEulerAngles({-swing, 0, 0});
}

// Kept because OnFrame scales from this value each time; scaling the current size would compound
// the growth frame by frame.
void GrowAndFade::OnStart() { start_ = node().localScale; }

void GrowAndFade::OnFrame() {
  age_ += time().deltaTime;
  const float k = Clamp01(age_ / duration);
  node().localScale = start_ * (1.f + (growTo - 1.f) * k);
  for (auto* r : node().GetAllInChildren<MeshRenderer>(true)) r->color.a = 1.f - k;
  if (age_ >= duration) scene().Remove(&node());
}

}  // namespace ds
