/*
 * Run passes a request to the one registered instance, which starts the camera shake and the
 * device vibration independently, each behind its own switch. The shake is a routine that moves
 * the camera around the position it had at the start and then puts it back. The static pointer
 * outlives a scene, so it is cleared on a process reset and when its instance goes.
 */
#include "feedback/Vibration.h"

#include "state/FeedbackSwitches.h"
#include "platform/core/Node.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/device/Vibration.h"
#include "platform/render/Camera.h"

namespace ds {

bool FeedbackSwitches::vibrationState = true;
bool FeedbackSwitches::shakeState = true;
Vibration* Vibration::instance = nullptr;
std::function<int()> Vibration::viewModeSource;

namespace {
const bool g_reset = ProcessState::Register([] {
  FeedbackSwitches::vibrationState = true;
  FeedbackSwitches::shakeState = true;
  Vibration::instance = nullptr;
});

// The walk of a root goes on after a match, so the test of found keeps the first; null when no
// node has the name.
Node* FindNamed(const Scene& scene, const std::string& name) {
  Node* found = nullptr;
  for (auto& root : scene.Roots()) {
    root->ForEachDescendant([&](Node& n) {
      if (!found && n.name == name) found = &n;
    });
    if (found) break;
  }
  return found;
}

// The renderer's rule: the shown, enabled camera with the highest depth, the first on a tie.
bool Better(const Camera* a, const Camera* best) { return !best || a->depth > best->depth; }
}  // namespace

void Vibration::OnStart() {
  if (!instance) instance = this;
  // The scene names the cameras; fall back on their usual names when it did not hand them over.
  if (!cams[0]) cams[0] = FindNamed(scene(), "Main Camera");
  if (!cams[1]) cams[1] = FindNamed(scene(), "Camera_player");
}

void Vibration::OnRemove() {
  if (instance == this) instance = nullptr;
}

// Repeats the check of OnRemove so that instance cannot dangle if that call never came.
Vibration::~Vibration() {
  if (instance == this) instance = nullptr;
}

void Vibration::Run(long time) {
  if (instance) instance->VibratorRun(time);
}

void Vibration::VibratorRun(long time) {
  if (FeedbackSwitches::shakeState) StartRoutine(Shake());
  if (FeedbackSwitches::vibrationState) Vibrator::Vibrate(time);
}

Node* Vibration::CameraInUse() const {
  if (viewModeSource) return (viewModeSource() == 0 ? cams[0] : cams[1]).Get();
  Node* chosen = nullptr;
  const Camera* best = nullptr;
  for (const auto& c : cams) {
    Node* n = c.Get();
    if (!n || !n->IsShown()) continue;
    const Camera* cam = n->Get<Camera>();
    if (cam && cam->enabled() && Better(cam, best)) {
      best = cam;
      chosen = n;
    }
  }
  // With no shown, enabled camera the first one is used; it may be null, and Shake then ends at
  // once.
  return chosen ? chosen : cams[0].Get();
}

Routine Vibration::Shake() {
  // Held weakly because the node may be gone after a wait.
  Weak<Node> cam = CameraInUse();
  if (!cam) co_return;
  const Vec3 defPos = cam->Position();
  for (int i = 0; i < 5; ++i) {
    x = Random::Range(-15, 15) * 0.01f;
    y = Random::Range(-15, 15) * 0.01f;
    z = Random::Range(-15, 15) * 0.01f;
    // Each offset starts from defPos, not from the last position, so the five steps do not add up:
    // an axis strays at most 0.15.
    cam->SetPosition(defPos + Vec3(x, y, z));
    co_await RealSeconds(0.04);  // the shake also runs in pause
    if (!cam) co_return;
  }
  cam->SetPosition(defPos);
}

}  // namespace ds
