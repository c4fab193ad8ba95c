#pragma once
// What a node looks like: a mesh by name and a material. Drawn by the renderer when there is a
// window, while the node is shown in the hierarchy and the component enabled; headless it is
// plain data. The final colour is colour × tint × texture (× the mesh's vertex colour).
// While it is to be drawn it is in its scene's DrawList (DrawList.h).
#include <cstddef>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ds {

class DrawList;

class MeshRenderer final : public Component {
 public:
  MeshRenderer() = default;
  ~MeshRenderer() override;
  MeshRenderer(const MeshRenderer&) = delete;
  MeshRenderer& operator=(const MeshRenderer&) = delete;

  // Built-in meshes: "cube" (1 m), "sphere" (1 m across), "capsule" (1 m across, 2 m tall),
  // "cylinder" (1 m across, 2 m tall), "quad" (1 m, facing +z), "plane" (1 m, facing +y);
  // other names are meshes registered with the renderer.
  std::string mesh = "cube";
  Vec4 color{1, 1, 1, 1};
  std::string texture;  // "" for none; names of textures registered with the renderer
  Vec4 tint{1, 1, 1, 1};
  Vec4 emission{0, 0, 0, 0};  // rgb added to the lit colour, scaled by a when a > 0
  bool castsShadow = true;
  // Blending: opaque by default; `transparent` blends by alpha (colour × tint × texture) after
  // the opaque pass, far to near; `additive` adds the colour (glows, light shafts).
  bool transparent = false;
  bool additive = false;
  bool unlit = false;  // colour × texture + emission, no lights or fog
  // Opaque meshes draw front to back; a background one (a big ground under the floor) draws
  // after all the others, so it is shaded only where nothing already covers it.
  bool background = false;
  // Point and spot lights reach it; off for a surface that walls keep from the lamps (the
  // ground outside a building lit from within), which then takes the sun and the sky only.
  bool localLights = true;

  bool InDrawList() const { return list_ != nullptr; }

  void OnShow() override;
  void OnHide() override;
  void OnRemove() override;
  void OnEnabledChanged(bool on) override;

 private:
  friend class DrawList;
  void Enlist();
  void Delist();
  DrawList* list_ = nullptr;
  size_t listIndex_ = 0;
};

}  // namespace ds
