#pragma once
// The small screen-space bar over a zombie or boss: its x scale is the share of health left (it
// can pass 1), and it is placed over the enemy as a given camera sees it.
#include "platform/core/Math.h"

namespace ds {

class Camera;
class Node;
class Scene;

// The camera of the view mode: 1 the player's own camera (`playerCam`), 0 the main one; any other
// mode returns null and the bar is only scaled.
Camera* HealthBarCamera(Scene& scene, int viewMode, Camera* playerCam, Vec3* offset);
void UpdateHealthBar(Node& bar, Node& enemy, float health, float startingHealth, Camera* cam, const Vec3& offset);

}  // namespace ds
