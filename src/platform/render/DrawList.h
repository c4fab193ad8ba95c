#pragma once
// The scene's MeshRenderers that are to be drawn: created, shown in the hierarchy and enabled.
// The renderers keep it up to date themselves as they are shown, hidden, enabled, disabled and
// removed, so a frame reads it instead of walking the whole scene. Plain data: it works headless.
#include <cstddef>
#include <vector>

#include "platform/core/Scene.h"

namespace ds {

class MeshRenderer;

class DrawList : public SceneExt {
 public:
  DrawList() = default;
  ~DrawList() override;
  DrawList(const DrawList&) = delete;
  DrawList& operator=(const DrawList&) = delete;

  // In no promised order: the passes sort what they draw.
  const std::vector<MeshRenderer*>& renderers() const { return list_; }

 private:
  friend class MeshRenderer;
  void Add(MeshRenderer& r);
  void Remove(MeshRenderer& r);
  std::vector<MeshRenderer*> list_;
};

}  // namespace ds
