#pragma once
// The keyboard and the gamepad on the interface: while nothing else takes the keys, the direction
// keys move the focus (ui::MoveFocus) and Submit (Enter, the gamepad's A) presses the focused
// control, or, with nothing focused, the default one (Canvas::DefaultControl: the end screen's
// Retry, the pause window's Resume, an open panel's first control). The pads take the direction keys instead while they are in
// play: on screen (or hidden for mouse and keyboard) and not covered by a panel.
namespace ds {

class Engine;
class Scene;

namespace ui {

// True when the direction keys and Submit work the interface rather than the pads.
bool InterfaceHasTheKeys(Scene& scene);
// Applies this frame's interface keys (Input::SubmitPressed, Input::NavPressed) to the scene.
void ApplyInterfaceKeys(Scene& scene);
// Does that at every frame start, after the input's sampling.
void InstallKeyNavigation(Engine& engine);

}  // namespace ui
}  // namespace ds
