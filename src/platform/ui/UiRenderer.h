#pragma once
// The GL side of the UI: one overlay pass draws every canvas of the scene it is given.
namespace ds {
class Scene;
namespace ui {

// Registers the overlay pass once per process (canvases call it when they are created).
void EnsureOverlayPass();
// Draws the scene's canvases into the current GL context (what the overlay pass does).
void DrawCanvases(Scene& scene, int widthPx, int heightPx);
// Forgets the GL objects of a context that is about to go away.
void ReleaseGpu();

}  // namespace ui
}  // namespace ds
