#pragma once
#include "app/Options.h"

namespace ds {

// Connects every seam the parts of the game leave for one another (sound, vibration, codecs, the
// HUD, the cameras, the pads, the services, the level's records). The program's set-up calls it;
// tests that build real scenes call it too, then replace a seam to watch it.
void ConnectGameParts(const Options& options);

}  // namespace ds
