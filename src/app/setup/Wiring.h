#pragma once
#include "app/Options.h"

namespace ds {

// Connects the seams that each part of the game leaves for the others (sound, vibration,
// codecs, the HUD, the cameras, the pads), so every part can also be tested on its own.
void ConnectGameParts(const Options& options);

}  // namespace ds
