// The Game scene's soldier: the player with its guns, the two pads on the HUD node, the cameras'
// targets, the light shaft of its arrival and the mounted shop items.
#include <algorithm>

#include "content/scenes/Scenes.h"
#include "content/scenes/game/GameHudNodes.h"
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
#include "state/Lookup.h"
#include "state/Seam.h"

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

  // The HUD's controls, handed over by the HUD's build step (built before this one).
  const GameHudNodes& hudNodes = scene.Ext<GameHudNodes>();
  auto handed = [](const Weak<Node>& n, const char* what) -> Node* {
    if (!n) seams::RecordLookupFailure(std::string("the soldier's build step: the HUD built no ") + what);
    return n.Get();
  };
  player->grenadeUI = handed(hudNodes.grenadeButton, "grenade button");
  player->MedicalUI = handed(hudNodes.medicalButton, "medical kit button");

  // The pads take touches on the squares the HUD draws them on: one rule for both.
  Node& hud = FindOrCreate(scene, "Canvas", "HUD");
  hud.Add<InputTouch>();
  auto& pads = hud.Add<JoystickCtrl>();
  pads.layout = [](JoystickCtrl& j, Vec2 screen) {
    j._joypads[0] = PadSquare(screen, 0);
    j._joypads[1] = PadSquare(screen, 1);
  };
  const char* padNames[2] = {"move pad", "aim pad"};
  for (int i = 0; i < 2; ++i) {
    pads._padNodes[i] = handed(hudNodes.pads[i], padNames[i]);
    pads._stick[i] = handed(hudNodes.knobs[i], "pad knob");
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
  mount.roboEnergy = RequirePath(scene, "Canvas/RoboEnergy", "ItemMount");
  mount.RoboEngTxt = RequirePath(scene, "Canvas/RoboEnergy/Text", "ItemMount");
  mount.magazinX2 = RequirePath(scene, "Canvas/MagazineX2", "ItemMount");
}

}  // namespace ds
