#pragma once
// Connects the level simulation's hooks to the parts that now exist: the request records go
// through the save codec, flat sounds through the audio manager, dark mode through the scene's
// render settings, and the area light through the player's mounted items. Call once at start-up.
namespace ds {

void WireLevelHooks();

}  // namespace ds
