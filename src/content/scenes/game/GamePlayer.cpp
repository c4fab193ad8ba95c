// The Game scene's soldier: the player with its guns, the two pads on the HUD node, the cameras'
// targets, the light shaft of its arrival and the mounted shop items.
#include <algorithm>

#include "content/scenes/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "player/Controls.h"
#include "player/Player.h"
#include "player/PlayerController.h"
#include "player/PlayerTemplates.h"
#include "player/PlyMount.h"

namespace ds {
namespace {

Node& FindOrCreate(Scene& scene, const char* path, const char* name) {
  if (Node* n = scene.FindByPath(path)) return *n;
  return scene.CreateNode(name);
}

// The scene's look may bring its own third-person camera (which follows the soldier by itself);
// without one, a camera rides behind the soldier's shoulder.
Node& ThirdPersonCamera(Scene& scene, Node& player) {
  if (Node* cam = scene.FindByPath("Camera_player")) return *cam;
  Node& cam = scene.CreateNode("Camera_player", &player);
  cam.Add<Camera>().depth = 1;
  cam.localPosition = {0, 3.2f, -4.5f};
  cam.SetLocalEulerAngles({18, 0, 0});
  cam.Hide();
  return cam;
}

Node& TopDownCamera(Scene& scene) {
  Node* cam = scene.FindByPath("Main Camera");
  if (!cam) {
    cam = &scene.CreateNode("Main Camera");
    cam->Add<Camera>();
    cam->localPosition = {0, 24, -13};
    cam->LookAt({0, 0, 0});
  }
  return *cam;
}

Node& LightShaft(Scene& scene) {
  if (Node* q = scene.FindByPath("Quad Gradi")) return *q;
  Node& q = scene.CreateNode("Quad Gradi");
  q.localPosition = {0, 4, 0};
  q.localScale = {2.2f, 8, 2.2f};
  auto& r = q.Add<MeshRenderer>();
  r.mesh = "cylinder";
  r.texture = "gradient";
  r.color = {1, 0.95f, 0.8f, 0.35f};
  r.emission = {0.6f, 0.55f, 0.4f, 1};
  r.castsShadow = false;
  return q;
}

}  // namespace

void BuildGamePlayer(Scene& scene) {
  TemplateRegistry& reg = scene.engine().templates();
  Node* playerNode = scene.Spawn(reg.Get(tpl::kPlayer), Vec3(0), Quat(1, 0, 0, 0));
  auto* player = playerNode->Get<Player>();
  auto* controller = playerNode->Get<PlayerController>();

  Node& top = TopDownCamera(scene);
  controller->mainCamera = &top;
  player->cameraPlayer = &ThirdPersonCamera(scene, *playerNode);
  LightShaft(scene);

  // HUD controls built by the interface; each is skipped when it is not there.
  player->grenadeUI = scene.FindByPath("Canvas/Button Grenade");
  player->MedicalUI = scene.FindByPath("Canvas/Button Medical");

  // The pads where the interface draws them: 280-unit squares centred 190 units in from the
  // bottom corners of the 1280x720 reference, scaled so the reference fits the screen.
  Node& hud = FindOrCreate(scene, "Canvas", "HUD");
  hud.Add<InputTouch>();
  auto& pads = hud.Add<JoystickCtrl>();
  pads.layout = [](JoystickCtrl& j, Vec2 screen) {
    const float s = std::min(screen.x / 1280.f, screen.y / 720.f);
    const Vec2 half(140 * s), moveCentre(190 * s, 190 * s), aimCentre(screen.x - 190 * s, 190 * s);
    j._joypads[0] = {moveCentre - half, moveCentre + half};
    j._joypads[1] = {aimCentre - half, aimCentre + half};
  };
  const char* padPaths[2] = {"Canvas/Joystick/MovePad", "Canvas/Joystick/AimPad"};
  for (int i = 0; i < 2; ++i) {
    pads._padNodes[i] = scene.FindByPath(padPaths[i]);
    pads._stick[i] = pads._padNodes[i] ? pads._padNodes[i]->FindChild("Knob") : nullptr;
  }
  pads._playerMove = playerNode;

  // The shop's items, applied when the level's objects are created (before any gun starts).
  Node& mountNode = scene.CreateNode("ItemMount");
  auto& mount = mountNode.Add<PlyMount>();
  Node* body = playerNode->FindChild("Body");
  mount.playerHeadPos = body ? body->FindChild("HeadMount") : nullptr;
  mount.playerHead[0] = body ? body->FindChild("Head") : nullptr;
  mount.playerHead[1] = body ? body->FindChild("HeadUnder") : nullptr;
  for (int i = 0; i < 6; ++i) mount.mountItemAcry.push_back(reg.Get(tpl::Accessory(i)));
  mount.mountItemRobo = {reg.Get(tpl::kPetGround), reg.Get(tpl::kPetFlying)};
  mount.roboEnergy = scene.FindByPath("Canvas/RoboEnergy");
  mount.RoboEngTxt = scene.FindByPath("Canvas/RoboEnergy/Text");
  mount.magazinX2 = scene.FindByPath("Canvas/MagazineX2");
}

}  // namespace ds
