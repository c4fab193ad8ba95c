#pragma once
#include <cstdint>

namespace ds {

// The clocks of one engine. Time is passed in by the frame loop, never read from a clock here,
// so a headless run is a pure function of its frame durations.
struct Time {
  double time = 0;             // game time in seconds (scaled)
  float deltaTime = 0;         // duration of the current frame, scaled
  double realTime = 0;         // unscaled seconds since start
  float realDeltaTime = 0;     // unscaled duration of the current frame
  float fixedDeltaTime = 0.02f;
  double fixedTime = 0;        // game time of the last fixed step
  float timeScale = 1;
  std::uint64_t frameCount = 0;
  bool inFixedStep = false;

  // The step length the running callback should use: the fixed step inside a fixed step.
  float Delta() const { return inFixedStep ? fixedDeltaTime : deltaTime; }
};

}  // namespace ds
