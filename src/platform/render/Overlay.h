#pragma once
// Drawing passes that run after the 3D scene with the window's GL context current (the UI).
#include <functional>

namespace ds {

class Scene;

using OverlayPass = std::function<void(Scene& scene, int widthPx, int heightPx)>;

// Lower order draws first. Returns an id for RemoveOverlayPass.
int AddOverlayPass(int order, OverlayPass pass);
void RemoveOverlayPass(int id);
void RunOverlayPasses(Scene& scene, int widthPx, int heightPx);

}  // namespace ds
