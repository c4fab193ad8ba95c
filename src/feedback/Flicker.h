#pragma once
// A light that flickers: every frame its intensity is a base intensity times a looping curve.
//
//   auto& f = lampNode.Add<Flicker>();        // beside the node's Light
//   f.lightIntensity = 7;
//   f.flickerCurve.flickerCurve = Curve{{0, 1}, {0.5f, 0.3f}, {1, 1}};
//   f.flickerCurve.timeLength = 2;            // seconds for one pass over the curve
//   f.flickerCurve.randomStartTime = true;    // lights of one scene out of step
#include "platform/anim/Curve.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ds {

class Light;

// A curve played in a loop over `timeLength` seconds, stepped by the caller's frame time.
struct AnimationCurveProperty {
  Curve flickerCurve;            // from the phase in [0, 1] to a factor
  float timeLength = 1;          // seconds for one pass
  bool randomStartTime = false;  // start at a random phase, drawn on the first step
  float startTime = 0;           // phase offset in curve units; 0 until drawn
  float currentTime = 0;         // seconds stepped so far

  // Moves on by `delta` seconds and returns the curve at the new phase.
  float EvaluateStep(float delta);
};

class Flicker : public Component {
 public:
  float lightIntensity = 1;  // the light's base intensity
  AnimationCurveProperty flickerCurve;

  void OnStart() override;
  void OnFrame() override;

 private:
  Weak<Light> light_;
};

}  // namespace ds
