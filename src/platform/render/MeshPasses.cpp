// The main view's meshes: opaque runs front to back, then blended meshes far to near.
#include <algorithm>
#include <cstddef>

#include "platform/render/RenderPasses.h"

namespace ds::render {

// Sorts the frame's visible items into the lists that DrawOpaque and DrawBlended read, so it runs
// before both. Those lists hold pointers into `items`, which must not be resized or freed until
// the draws are done.
void MeshPasses::Prepare(std::vector<Item>& items, const View& view, const std::vector<PickedLight>& picks,
                         int sunMode, float fogFrom, const QualityParams& qp, FrameStats& stats) {
  opaque_.clear();
  blended_.clear();
  for (Item& it : items) {
    if (!BoxVisible(view.frustum, it.centre, it.extent)) {
      ++stats.culled;
      continue;
    }
    it.depth = glm::dot(it.centre - view.camPos, view.camFwd);
    it.lights = 0;
    if (it.unlit) {
      it.variant = kUnlitVariant;
    } else {
      int n = 0;
      bool spots = false;
      for (size_t i = 0; it.localLights && i < picks.size() && n < qp.lightsPerMesh; ++i)
        if (SphereTouchesBox(picks[i].pos, picks[i].range, it.centre, it.extent)) {
          // Bit i stands for picks[i]: touching lights 0 and 2 give a mask of 5 and n = 2. The
          // scan stops at lightsPerMesh, so earlier picks take precedence.
          it.lights |= 1u << i;
          spots = spots || picks[i].spot;
          ++n;
        }
      // Tests the farthest the box could reach: a centre 40 m away with an extent of length 3
      // counts as 43, so it gets fog when fogFrom is 42.
      const bool fog = glm::length(it.centre - view.camPos) + glm::length(it.extent) > fogFrom;
      it.variant = LitVariant(sunMode, n, spots, fog);
    }
    (it.blend == Blend::Opaque ? opaque_ : blended_).push_back(&it);
  }
  stats.instances = static_cast<int>(opaque_.size() + blended_.size());

  auto sameRun = [](const Item& a, const Item& b) {
    return a.background == b.background && a.variant == b.variant && a.mesh == b.mesh && a.texture == b.texture &&
           a.mirrored == b.mirrored && a.lights == b.lights;
  };
  // Compares the same fields as sameRun before depth, so items that can share a draw end up
  // adjacent and each run starts with its nearest item. Background items go last.
  std::sort(opaque_.begin(), opaque_.end(), [](const Item* a, const Item* b) {
    if (a->background != b->background) return b->background;
    if (a->variant != b->variant) return a->variant < b->variant;
    if (a->mesh != b->mesh) return a->mesh < b->mesh;
    if (a->texture != b->texture) return a->texture < b->texture;
    if (a->mirrored != b->mirrored) return b->mirrored;
    if (a->lights != b->lights) return a->lights < b->lights;
    return a->depth < b->depth;
  });
  runs_.clear();
  for (size_t start = 0; start < opaque_.size();) {
    size_t end = start + 1;
    while (end < opaque_.size() && sameRun(*opaque_[end], *opaque_[start])) ++end;
    // The first item's depth stands for the whole run when the runs are ordered.
    runs_.push_back({start, end, opaque_[start]->depth, opaque_[start]->background});
    start = end;
  }
  std::stable_sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) {
    if (a.background != b.background) return b.background;
    return a.depth < b.depth;
  });
  // Copies the items out in run order and points each run at its new place. If [0, 3) at depth 9
  // and [3, 5) at depth 2 swap, they become [2, 5) and [0, 2). `end` is set first because it needs
  // the old `begin`.
  ordered_.clear();
  for (Run& r : runs_) {
    const size_t at = ordered_.size();
    ordered_.insert(ordered_.end(), opaque_.begin() + static_cast<std::ptrdiff_t>(r.begin),
                    opaque_.begin() + static_cast<std::ptrdiff_t>(r.end));
    r.end = at + (r.end - r.begin);
    r.begin = at;
  }
  std::stable_sort(blended_.begin(), blended_.end(), [](const Item* a, const Item* b) { return a->depth > b->depth; });
}

void MeshPasses::DrawOpaque(MeshPrograms& programs, const FrameUniforms& fu, const std::vector<PickedLight>& picks,
                            GpuCache& cache, InstanceStream& stream, FrameStats& stats) {
  if (ordered_.empty()) return;
  stream.Upload(ordered_);
  for (const Run& r : runs_) {
    // One item can speak for the run, since variant, lights and texture are equal throughout it.
    const Item& first = *ordered_[r.begin];
    if (!programs.Use(first.variant, first.lights, fu, picks)) continue;
    cache.BindTexture(first);
    stream.Draw(cache, ordered_, r.begin, r.end, true, stats);
  }
}

void MeshPasses::DrawBlended(MeshPrograms& programs, const FrameUniforms& fu, const std::vector<PickedLight>& picks,
                             GpuCache& cache, InstanceStream& stream, FrameStats& stats) {
  if (blended_.empty()) return;
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  stream.Upload(blended_);
  // One draw per item keeps the far-to-near order and lets additive and alpha-blended meshes
  // alternate.
  for (size_t i = 0; i < blended_.size(); ++i) {
    const Item& it = *blended_[i];
    glBlendFunc(GL_SRC_ALPHA, it.blend == Blend::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    if (!programs.Use(it.variant, it.lights, fu, picks)) continue;
    cache.BindTexture(it);
    stream.Draw(cache, blended_, i, i + 1, true, stats);
  }
  glDepthMask(GL_TRUE);
}

}  // namespace ds::render
