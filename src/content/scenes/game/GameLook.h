#pragma once
// The Game scene's look: cameras, lights and render settings (built by BuildGameLook, first of
// the Game scene's steps). Node names other parts of the game find:
//   "Main Camera"        the top-down camera, at about (0, 24, −13) looking at the warehouse
//   "Camera_player"      the third-person camera behind the soldier, hidden unless view mode 1
//   "Lights"             the lights the difficulty rules switch:
//     "Lights/TopLight"    the overhead light (directional, casts the shadows); hidden in dark mode
//     "Lights/PlayerSpot"  the spot over the soldier, hidden unless dark mode shows it; it flickers
//     "Lights/Lamp 0" … "Lights/Lamp 3"   the warehouse's lamps, hidden until one is chosen
//   "Quad Gradi"         the light shaft of the soldier's arrival
// The scene's RenderSettings (scene.Ext<RenderSettings>()) hold ambient, reflections, baked
// light and fog; dark mode lowers them.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace ds {

class Node;
class Scene;
class Light;

inline constexpr const char* kMainCameraNode = "Main Camera";
inline constexpr const char* kPlayerCameraNode = "Camera_player";
inline constexpr const char* kLightsNode = "Lights";
inline constexpr const char* kTopLightName = "TopLight";      // under "Lights"
inline constexpr const char* kPlayerSpotName = "PlayerSpot";  // under "Lights"
inline constexpr const char* kLightShaftNode = "Quad Gradi";
inline constexpr int kLampCount = 4;

// The top-down camera's resting place, before it drifts with the player.
inline constexpr Vec3 kTopDownCameraPosition{0, 24, -13};

// The lights the Game scene's difficulty rules switch (nulls when missing).
struct GameLights {
  std::vector<Light*> lamps;
  Light* playerSpot = nullptr;
  Light* topLight = nullptr;
};
GameLights FindGameLights(Scene& scene);

// Dark mode's lighting: the baked light cleared, ambient and reflections at these intensities.
void SetDarkLighting(Scene& scene, float ambientIntensity, float reflectionIntensity);

// Shows the camera of a view mode: 0 the top-down "Main Camera", 1 the third-person
// "Camera_player" (which then draws, having the higher depth).
void ApplyViewMode(Scene& scene, int viewMode);
// Where the Game scene reads the view mode when it starts (the menu's choice); 0 when unset.
void SetViewModeSource(std::function<int()> source);

// Keeps a node at an offset from the first shown node with a tag, turned with the target's yaw,
// looking at a point near the target. Nothing happens while no such node exists.
class FollowTarget : public Component {
 public:
  std::string targetTag = "Player";
  Vec3 offset{0, 4, -5.2f};    // in the target's yaw frame
  Vec3 lookOffset{0, 1, 3.5f};  // the point looked at, in the same frame
  bool lookAtTarget = true;
  // Pull in in front of anything solid between the target's head and the wanted spot, and
  // stay over the generated map's floor (the third-person camera; the spot light does not).
  bool avoidWalls = false;
  float headHeight = 1.6f;   // where the ray starts, above the target's feet
  float wallMargin = 0.3f;   // kept between the camera and the wall it hit
  float minDistance = 0.8f;  // never closer to the head than this
  float pullInRate = 18;     // per second; fast, so a wall never shows its outside for long
  float easeOutRate = 3;     // per second; slow, so passing a pillar does not make it jump
  std::string ignoreTag = "enemy";  // bodies the ray looks past
  void OnFrame() override;
  void Follow();

 private:
  // How far from the head the camera may be along the wanted direction (clear of walls and
  // inside the map), before smoothing.
  float ClearDistance(const Vec3& head, const Vec3& dir, float wanted);
  void FindMapBounds();
  Weak<Node> target_;
  float distance_ = -1;  // the smoothed distance from the head; < 0 until the first frame
  bool haveBounds_ = false;
  Vec3 boundsMin_{0}, boundsMax_{0};
  double nextBoundsSearch_ = 0;
};

// The visible side of a lamp: a glow that follows its light's intensity, so a flickering lamp
// reads from above. Drawn only while the lamp is shown.
class LampGlow : public Component {
 public:
  float size = 1.2f;  // metres across at intensity 3
  void OnFrame() override;
};

// Fits the top-down camera's field of view to the warehouse once the map is built (the node
// "Generated Map"), so every map size and screen shape shows the whole floor, draws the wall
// nearest the camera see-through so it hides nothing behind it, and hangs the lamps over the
// floor's four quarters.
class MapFraming : public Component {
 public:
  float margin = 0.06f;  // of the screen height, on each side
  float minFov = 18, maxFov = 60;
  float nearWallAlpha = 0.28f;
  void OnFrame() override;
  void Fit(const Vec3& boundsMin, const Vec3& boundsMax);
  void FadeNearWalls(Node& map, const Vec3& centre);
  void PlaceLamps(const Vec3& boundsMin, const Vec3& boundsMax);

 private:
  Weak<Node> framed_;
  Vec2 framedScreen_{0};
  double nextSearch_ = 0;
};

}  // namespace ds
