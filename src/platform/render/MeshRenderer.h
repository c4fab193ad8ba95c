#pragma once
// What a node looks like: a mesh by name and a material. Drawn by the renderer when there is a
// window; headless it is plain data.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ds {

class MeshRenderer : public Component {
 public:
  // Built-in meshes: "cube" (1 m), "sphere" (1 m across), "capsule" (1 m across, 2 m tall),
  // "cylinder" (1 m across, 2 m tall), "quad" (1 m, facing +z), "plane" (1 m, facing +y);
  // other names are meshes registered with the renderer.
  std::string mesh = "cube";
  Vec4 color{1, 1, 1, 1};
  std::string texture;  // "" for none; names of textures registered with the renderer
  Vec4 tint{1, 1, 1, 1};
  Vec4 emission{0, 0, 0, 0};
  bool castsShadow = true;
};

}  // namespace ds
