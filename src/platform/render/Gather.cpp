// The frame's draw list, from the renderers the scene keeps in its DrawList, and the lights.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/DrawList.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderPasses.h"

namespace ds::render {

namespace {
// The world matrices of the nodes above the renderers, for one gather. A figure's parts share
// their joints' chains and sit together in the draw list, so each chain is multiplied out once
// instead of once per part. The products are Node::WorldMatrix's, in its order.
class ChainMatrices {
 public:
  Mat4 WorldOf(const Node& n) { return n.Parent() ? Above(*n.Parent()) * n.LocalMatrix() : n.LocalMatrix(); }

 private:
  Mat4 Above(const Node& n) {
    const std::uint64_t h = (reinterpret_cast<std::uintptr_t>(&n) >> 4) * 0x9E3779B97F4A7C15ull;
    Entry& e = slots_[h >> 58];
    if (e.node != &n) {
      e.world = WorldOf(n);  // may reuse this slot on the way up: it is written after
      e.node = &n;
    }
    return e.world;
  }
  struct Entry {
    const Node* node = nullptr;
    Mat4 world{1};
  };
  std::array<Entry, 64> slots_{};
};
}  // namespace

void GatherScene(Scene& scene, GpuCache& cache, std::vector<Item>& items) {
  const DrawList* list = scene.FindExt<DrawList>();
  if (!list) return;
  items.reserve(list->renderers().size());
  ChainMatrices chains;
  for (MeshRenderer* mr : list->renderers()) {
    const Node& node = mr->node();
    const MeshData* mesh = FindMesh(mr->mesh);
    if (!mesh) {
      cache.WarnOnce("no mesh named '" + mr->mesh + "' (on '" + node.name + "')");
      continue;
    }
    const TextureData* tex = nullptr;
    if (!mr->texture.empty()) {
      tex = FindTexture(mr->texture);
      if (!tex) cache.WarnOnce("no texture named '" + mr->texture + "' (on '" + node.name + "')");
    }
    const Mat4 world = chains.WorldOf(node);
    Item it;
    it.mesh = mesh;
    it.texture = tex;
    it.textureName = &mr->texture;
    it.blend = mr->additive ? Blend::Additive : (mr->transparent ? Blend::Alpha : Blend::Opaque);
    it.castsShadow = mr->castsShadow && it.blend == Blend::Opaque;
    it.unlit = mr->unlit;
    it.background = mr->background;
    it.localLights = mr->localLights;
    it.inst.model = world;
    it.inst.color = mr->color * mr->tint;
    // Unlit meshes add their emission as it is; lit ones add it in linear light.
    const Vec3 e = Vec3(mr->emission) * (mr->emission.a > 0 ? mr->emission.a : 1.f);
    it.inst.emission = Vec4(mr->unlit ? e : ToLinear(e), 0);
    it.inst.params = Vec4(tex ? tex->options.worldTile : 0.f, 0, 0, 0);
    const Vec3 lc = (mesh->boundsMin + mesh->boundsMax) * 0.5f, le = (mesh->boundsMax - mesh->boundsMin) * 0.5f;
    it.centre = Vec3(world * Vec4(lc, 1));
    const glm::mat3 m3(world);
    it.extent = glm::abs(m3[0]) * le.x + glm::abs(m3[1]) * le.y + glm::abs(m3[2]) * le.z;
    it.mirrored = glm::determinant(m3) < 0;
    items.push_back(it);
  }
}

const Light* PickLights(Scene& scene, const View& view, std::vector<PickedLight>& picks) {
  const Light* sun = nullptr;
  for (Light* l : scene.FindAllListed<Light>()) {
    if (!l->enabled() || l->intensity <= 0) continue;
    if (l->type == Light::Type::Directional) {
      if (!sun || l->intensity > sun->intensity) sun = l;
      continue;
    }
    const Vec3 p = l->node().Position();
    if (l->range <= 0 || !BoxVisible(view.frustum, p, Vec3(l->range))) continue;
    const Vec3 c = l->color * l->intensity;
    const float d = glm::length(p - view.focus);
    PickedLight pick;
    pick.pos = p;
    pick.range = l->range;
    pick.score = std::max({c.r, c.g, c.b}) / (1 + d * d * 0.01f);
    pick.pos4 = Vec4(p, 1.f / (l->range * l->range));
    pick.spot = l->type == Light::Type::Spot;
    if (pick.spot) {
      // Soft edge over the outer fifth of the cone: the shader's smoothstep takes the edge's
      // start and one over its width.
      const float outer = std::cos(glm::radians(l->spotAngle * 0.5f));
      const float inner = outer + (1 - outer) * 0.2f;
      pick.color4 = Vec4(c, 1.f / std::max(inner - outer, 1e-6f));
      pick.dir4 = Vec4(glm::normalize(l->node().Forward()), outer);
    } else {
      pick.color4 = Vec4(c, 1.f);
      pick.dir4 = Vec4(0, 0, 1, -2.f);  // every direction is inside: the edge is never reached
    }
    picks.push_back(pick);
  }
  std::stable_sort(picks.begin(), picks.end(), [](const PickedLight& a, const PickedLight& b) { return a.score > b.score; });
  if (picks.size() > kMaxLights) picks.resize(kMaxLights);
  return sun;
}

}  // namespace ds::render
