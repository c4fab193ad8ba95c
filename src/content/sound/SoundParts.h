#pragma once
// Building blocks shared by the effects and the music.
#include <cstdint>

#include "content/sound/Synth.h"

namespace ds::sound {

// A rough, throaty voice sliding from f0 to f1 Hz (zombies).
synth::Wave Growl(float f0, float f1, float dur, std::uint32_t seed);

}  // namespace ds::sound
