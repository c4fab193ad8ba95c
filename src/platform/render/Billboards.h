#pragma once
// Camera-facing sprites for particles and effects. Queue them any time during a frame with
// DrawBillboards (they are drawn in that frame's render, after the opaque scene, and then
// dropped), or register a source the renderer asks every frame. Headless both are no-ops.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace ds {

class Scene;

struct Billboard {
  Vec3 position{0};
  float size = 1;  // metres across
  Vec4 color{1, 1, 1, 1};
  bool additive = false;  // else alpha-blended
  std::string texture = "particle";
  float rotation = 0;  // degrees, around the view direction
};

void DrawBillboards(const std::vector<Billboard>& billboards);

using BillboardSource = std::function<void(Scene& scene, std::vector<Billboard>& out)>;
int AddBillboardSource(BillboardSource source);  // returns an id for RemoveBillboardSource
void RemoveBillboardSource(int id);

// ---- used by the renderer ----
// Moves this frame's queued billboards and those of every source into `out`.
void TakeBillboards(Scene& scene, std::vector<Billboard>& out);
void SetBillboardQueueEnabled(bool on);  // off headless, so the queue never grows

}  // namespace ds
