#pragma once
// The HUD nodes that the soldier's build step hands to its components. The HUD is built first and
// fills these in; the soldier's step takes them from here, so the two meet by reference instead
// of by guessed paths.
#include "platform/core/Object.h"
#include "platform/core/Scene.h"

namespace ds {

class Node;

struct GameHudNodes : SceneExt {
  Weak<Node> grenadeButton;  // with a "Count" text
  Weak<Node> medicalButton;  // with a "Count" text
  Weak<Node> pads[2];        // move, aim: the pads' pictures, each with a "Knob"
  Weak<Node> knobs[2];
};

}  // namespace ds
