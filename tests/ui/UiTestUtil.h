#pragma once
#include <vector>

#include "platform/input/Input.h"
#include "support/TestEngine.h"

namespace ds::test {

// One finger's frame of input.
inline void Finger(int id, Vec2 px, TouchPhase phase) {
  Touch t;
  t.fingerId = id;
  t.position = px;
  t.phase = phase;
  Input::SetTouches({t});
}

// Down, (optional drag), up: one frame each, then a frame with no finger.
inline void Tap(TestEngine& e, Vec2 px, int id = 0) {
  Finger(id, px, TouchPhase::Began);
  e.Frames(1);
  Finger(id, px, TouchPhase::Ended);
  e.Frames(1);
  Input::SetTouches({});
  e.Frames(1);
}

}  // namespace ds::test
