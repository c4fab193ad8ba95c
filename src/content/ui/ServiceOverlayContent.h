#pragma once
namespace ds {
class Scene;
namespace content {
// Adds the service overlays (hidden) as the last child of the scene's "Canvas", so they draw and
// take presses above everything else. Does nothing when the scene has no Canvas.
void AddServiceOverlays(Scene& scene);
}  // namespace content
}  // namespace ds
