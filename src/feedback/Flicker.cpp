#include "feedback/Flicker.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/render/Light.h"

namespace ds {

float AnimationCurveProperty::EvaluateStep(float delta) {
  if (startTime == 0 && randomStartTime) startTime = Random::Range(0.01f, 1.f);
  currentTime += delta;
  // A pass of no length stands still at the start phase rather than dividing by zero.
  const float passes = timeLength > 0 ? currentTime / timeLength : 0;
  const float phase = passes + startTime;
  return flickerCurve.Evaluate(phase - std::floor(phase));
}

void Flicker::OnStart() {
  light_ = Get<Light>();
  if (!light_) engine().ReportError("flicker on '" + node().name + "' has no light to drive");
}

void Flicker::OnFrame() {
  if (Light* l = light_.Get()) l->intensity = lightIntensity * flickerCurve.EvaluateStep(time().deltaTime);
}

}  // namespace ds
