#pragma once
// Physical feedback for blasts and the boss's weapon: the device vibrates for a number of
// milliseconds and the camera in use shakes for 0.2 s, each behind its own option switch.
//
//   Vibration::Run(300);   // the grenade blast; does nothing when the scene has no Vibration
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ds {

class Vibration : public Component {
 public:
  static Vibration* instance;  // the first one that started, until it goes
  // Tells which view the player chose (0 top-down, otherwise the soldier's own camera). Unset,
  // the camera the renderer draws through is shaken.
  static std::function<int()> viewModeSource;

  Weak<Node> cams[2];  // [0] the top-down camera, [1] the player's own camera
  float x = 0, y = 0, z = 0;

  void OnStart() override;
  void OnRemove() override;
  ~Vibration() override;

  void VibratorRun(long time);
  static void Run(long time);
  Node* CameraInUse() const;

 private:
  Routine Shake();
};

}  // namespace ds
