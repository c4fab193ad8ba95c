#pragma once
// The device's vibrator. On the desktop it is a gamepad's rumble, which the input layer installs
// with SetRumbleFunction while a pad that can rumble is connected; without one a vibration is a
// log line, so it can still be seen in runs and tests.
#include <functional>

namespace ds {

// Returns false when the pad could not rumble (unplugged, no motor); the call then logs instead.
using RumbleFunction = std::function<bool(float strength, int ms)>;

void SetRumbleFunction(RumbleFunction fn);  // an empty function removes it
bool HasRumbleFunction();

namespace Vibrator {
// Vibrates for `ms` milliseconds at full strength. True when a rumble motor took it.
bool Vibrate(long ms);
int Count();  // vibrations asked for since the process state was last reset
}  // namespace Vibrator

}  // namespace ds
