#include "content/scenes/game/GameLook.h"

#include <algorithm>
#include <cmath>

#include "content/scenes/Scenes.h"
#include "content/scenes/game/SightFade.h"
#include "feedback/Flicker.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/render/Billboards.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderSettings.h"
#include "player/Layers.h"

namespace ds {
namespace {

std::function<int()>& ViewModeSource() {
  static std::function<int()> source;
  return source;
}

// Applies the view mode the menu chose when the scene starts.
class ViewCameras : public Component {
 public:
  void OnStart() override {
    auto& source = ViewModeSource();
    ApplyViewMode(scene(), source ? source() : 0);
  }
};

Node* FindNamed(Node& node, const std::string& name) {
  if (node.name == name) return &node;
  for (size_t i = 0; i < node.ChildCount(); ++i)
    if (Node* n = FindNamed(*node.Child(i), name)) return n;
  return nullptr;
}

// The first "Generated Map" with drawn tiles, and the box around its tile centres.
Node* FindGeneratedMap(Scene& scene, Vec3* lo, Vec3* hi) {
  for (auto& root : scene.Roots()) {
    Node* map = FindNamed(*root, "Generated Map");
    if (!map) continue;
    bool any = false;
    *lo = Vec3(1e9f);
    *hi = Vec3(-1e9f);
    map->ForEachDescendant([&](Node& n) {
      if (!n.Get<MeshRenderer>()) return;
      *lo = glm::min(*lo, n.Position());
      *hi = glm::max(*hi, n.Position());
      any = true;
    });
    return any ? map : nullptr;
  }
  return nullptr;
}

}  // namespace

void SetViewModeSource(std::function<int()> source) { ViewModeSource() = std::move(source); }

GameLights FindGameLights(Scene& scene) {
  GameLights out;
  Node* lights = scene.FindByPath(kLightsNode);
  if (!lights) return out;
  for (size_t i = 0; i < lights->ChildCount(); ++i) {
    Node* c = lights->Child(i);
    Light* l = c->Get<Light>();
    if (!l) continue;
    if (c->name == kTopLightName)
      out.topLight = l;
    else if (c->name == kPlayerSpotName)
      out.playerSpot = l;
    else
      out.lamps.push_back(l);
  }
  return out;
}

void SetDarkLighting(Scene& scene, float ambientIntensity, float reflectionIntensity) {
  auto& rs = scene.Ext<RenderSettings>();
  rs.ClearLightmaps();
  rs.ambientIntensity = ambientIntensity;
  rs.reflectionIntensity = reflectionIntensity;
}

void ApplyViewMode(Scene& scene, int viewMode) {
  if (Node* cam = scene.FindByPath(kPlayerCameraNode)) cam->SetShown(viewMode == 1);
}

// ---- FollowTarget ----

void FollowTarget::OnFrame() { Follow(); }

void FollowTarget::Follow() {
  if (!target_) target_ = scene().FindTagged(targetTag);
  Node* t = target_.Get();
  if (!t) return;
  const Vec3 f = t->Forward();
  const float yaw = std::atan2(f.x, f.z);
  const Quat turn = glm::angleAxis(yaw, kUp);
  const Vec3 base = t->Position();
  Vec3 at = base + turn * offset;
  if (avoidWalls) {
    const Vec3 head = base + Vec3(0, headHeight, 0);
    const Vec3 toWanted = at - head;
    const float wanted = glm::length(toWanted);
    if (wanted > 1e-4f) {
      const Vec3 dir = toWanted / wanted;
      const float clear = ClearDistance(head, dir, wanted);
      const float dt = time().Delta();
      if (distance_ < 0) {
        distance_ = clear;
      } else {
        const float rate = clear < distance_ ? pullInRate : easeOutRate;
        distance_ += (clear - distance_) * (1 - std::exp(-rate * dt));
      }
      // Never behind the wall even while easing: the ray's answer is a hard limit.
      distance_ = std::min(distance_, clear);
      at = head + dir * distance_;
    }
  }
  node().SetPosition(at);
  if (lookAtTarget) node().LookAt(base + turn * lookOffset);
}

float FollowTarget::ClearDistance(const Vec3& head, const Vec3& dir, float wanted) {
  float clear = wanted;
  // Shots' mask: everything but the soldier and the things it throws, drops or keeps. Zombies do
  // not pull the camera in (they come and go; SightFade fades those in the way): look past them.
  float from = 0;
  for (int i = 0; i < 8 && from < wanted + wallMargin; ++i) {
    auto hit = Physics::Raycast(scene(), head + dir * from, dir, wanted + wallMargin - from, layers::kShotMask, false);
    if (!hit) break;
    if (hit->node && hit->node->tag == ignoreTag) {
      from += hit->distance + 0.05f;
      continue;
    }
    clear = std::min(clear, from + hit->distance - wallMargin);
    break;
  }
  // Where a map has no wall collider, its floor's edge still bounds the camera (in x and z).
  FindMapBounds();
  if (haveBounds_) {
    for (int axis : {0, 2}) {
      if (std::abs(dir[axis]) < 1e-5f) continue;
      const float lo = boundsMin_[axis] + wallMargin, hi = boundsMax_[axis] - wallMargin;
      const float h = std::clamp(head[axis], lo, hi);  // a head outside: keep it where it is
      const float edge = dir[axis] > 0 ? hi : lo;
      clear = std::min(clear, std::max(0.f, (edge - h) / dir[axis]));
    }
  }
  return std::max(clear, std::min(minDistance, wanted));
}

void FollowTarget::FindMapBounds() {
  if (haveBounds_ || time().time < nextBoundsSearch_) return;
  nextBoundsSearch_ = time().time + 0.25;
  Vec3 lo, hi;
  if (!FindGeneratedMap(scene(), &lo, &hi)) return;
  // Tile centres: the outermost row may be a metre-thick wall, so stay inside its inner face.
  boundsMin_ = lo + Vec3(0.5f, 0, 0.5f);
  boundsMax_ = hi - Vec3(0.5f, 0, 0.5f);
  haveBounds_ = true;
}

// ---- MapFraming ----

void MapFraming::OnFrame() {
  const Vec2 screen = Camera::ScreenSize();
  if (framed_ && screen != framedScreen_) framed_.Reset();  // the window changed shape: fit again
  if (framed_) return;
  if (time().time < nextSearch_) return;
  nextSearch_ = time().time + 0.25;
  Vec3 lo, hi;
  Node* map = FindGeneratedMap(scene(), &lo, &hi);
  if (!map) return;  // not built yet, or built but empty: look again later
  Fit(lo - Vec3(0.5f, 0, 0.5f), hi + Vec3(0.5f, 0, 0.5f));
  FadeNearWalls(*map, (lo + hi) * 0.5f);
  PlaceLamps(lo, hi);
  framed_ = map;
  framedScreen_ = screen;
}

void MapFraming::FadeNearWalls(Node& map, const Vec3& centre) {
  // The wall between the camera and the floor would hide the rows behind it: draw it as glass.
  Vec3 f = node().Forward();
  f.y = 0;
  if (glm::dot(f, f) < 1e-6f) return;
  f = glm::normalize(f);
  map.ForEachDescendant([&](Node& n) {
    auto* mr = n.Get<MeshRenderer>();
    if (!mr || mr->texture.rfind("wall_", 0) != 0) return;
    const Vec3 d = n.Position() - centre;
    if (glm::dot(d, f) < -0.5f * glm::length(Vec3(d.x, 0, d.z))) {
      mr->transparent = true;
      mr->color.a = nearWallAlpha;
    }
  });
}

void MapFraming::PlaceLamps(const Vec3& lo, const Vec3& hi) {
  const GameLights lights = FindGameLights(scene());
  const Vec3 c = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
  for (size_t i = 0; i < lights.lamps.size(); ++i) {
    Node& n = lights.lamps[i]->node();
    const float sx = i % 2 ? 1.f : -1.f, sz = (i / 2) % 2 ? -1.f : 1.f;
    n.SetPosition({c.x + sx * half.x * 0.5f, n.Position().y, c.z + sz * half.z * 0.5f});
  }
}

void LampGlow::OnFrame() {
  const Light* light = Get<Light>();
  if (!light || !light->enabled() || light->intensity <= 0) return;
  const float k = light->intensity / 3.f;
  const Vec3 p = node().Position();
  DrawBillboards({{p, size * (0.7f + 0.3f * k), Vec4(light->color, std::min(1.f, 0.55f * k)), true, "particle", 0},
                  {p, size * 0.3f, Vec4(1, 1, 1, 0.9f), true, "particle", 0}});
}

void MapFraming::Fit(const Vec3& lo, const Vec3& hi) {
  Camera* cam = Get<Camera>();
  if (!cam) return;
  const Vec2 screen = Camera::ScreenSize();
  const Vec3 corners[4] = {{lo.x, 0, lo.z}, {hi.x, 0, lo.z}, {lo.x, 0, hi.z}, {hi.x, 0, hi.z}};
  auto fits = [&](float fov) {
    cam->fieldOfView = fov;
    for (const Vec3& c : corners) {
      const Vec3 p = cam->WorldToScreen(c, screen);
      const float m = margin * screen.y;
      if (p.z <= 0 || p.x < m || p.x > screen.x - m || p.y < m || p.y > screen.y - m) return false;
    }
    return true;
  };
  float a = minFov, b = maxFov;
  if (!fits(b)) return;  // keep the widest
  for (int i = 0; i < 20; ++i) {
    const float mid = 0.5f * (a + b);
    (fits(mid) ? b : a) = mid;
  }
  cam->fieldOfView = b;
}

// ---- the scene's look ----

void BuildGameLook(Scene& scene) {
  auto& rs = scene.Ext<RenderSettings>();
  rs.ambientSky = {0.38f, 0.40f, 0.44f};
  rs.ambientGround = {0.22f, 0.20f, 0.18f};
  rs.ambientIntensity = 1;
  rs.reflectionIntensity = 1;
  rs.fog = true;
  rs.fogColor = {0.06f, 0.065f, 0.08f};
  rs.fogStart = 34;
  rs.fogEnd = 90;

  // Top-down camera: looks at the warehouse's centre from behind and above.
  Node& main = scene.CreateNode(kMainCameraNode);
  main.tag = "MainCamera";
  main.localPosition = kTopDownCameraPosition;
  main.LookAt({0, 0, 0});
  auto& cam = main.Add<Camera>();
  cam.fieldOfView = 34;
  cam.nearClip = 1;
  cam.farClip = 120;
  cam.clearColor = Vec4(rs.fogColor, 1);
  main.Add<MapFraming>();
  main.Add<ViewCameras>();

  // Third-person camera: behind and above the soldier; shown in view mode 1.
  Node& third = scene.CreateNode(kPlayerCameraNode);
  third.localPosition = {0, 4, -5.2f};
  third.LookAt({0, 1, 3.5f});  // until the soldier is there to follow
  auto& tcam = third.Add<Camera>();
  tcam.fieldOfView = 60;
  tcam.nearClip = 0.2f;
  tcam.farClip = 120;
  tcam.depth = 1;
  tcam.clearColor = Vec4(rs.fogColor, 1);
  auto& behind = third.Add<FollowTarget>();
  behind.offset = {0, 4, -5.2f};  // high enough to see over the boxes
  behind.lookOffset = {0, 1, 3.5f};
  behind.avoidWalls = true;
  third.Add<SightFade>();
  third.Hide();

  // The overhead light: steep, from the upper left, so boxes throw short shadows to the lower
  // right of the screen and their heights read from above.
  Node& lights = scene.CreateNode(kLightsNode);
  Node& top = scene.CreateNode(kTopLightName, &lights);
  top.localPosition = {0, 20, 0};
  top.SetEulerAngles({72, 140, 0});
  auto& sun = top.Add<Light>();
  sun.type = Light::Type::Directional;
  sun.color = {1.0f, 0.95f, 0.86f};
  sun.intensity = 1.05f;
  sun.shadows = true;

  // Lamps under the roof; hidden until the flicker rule picks one.
  const Vec3 lampAt[kLampCount] = {{-4, 3.5f, 3}, {4, 3.5f, 3}, {-4, 3.5f, -3}, {4, 3.5f, -3}};
  for (int i = 0; i < kLampCount; ++i) {
    Node& n = scene.CreateNode("Lamp " + std::to_string(i), &lights);
    n.localPosition = lampAt[i];
    auto& l = n.Add<Light>();
    l.type = Light::Type::Point;
    l.color = {1.0f, 0.82f, 0.55f};
    l.intensity = 3;
    l.range = 10;
    n.Add<LampGlow>();
    n.Hide();
  }

  // The soldier's spot for dark levels: straight down from above the soldier.
  Node& spot = scene.CreateNode(kPlayerSpotName, &lights);
  spot.localPosition = {0, 7, 0};
  spot.SetEulerAngles({90, 0, 0});
  auto& sl = spot.Add<Light>();
  sl.type = Light::Type::Spot;
  sl.color = {0.95f, 0.97f, 1.0f};
  sl.intensity = 7;
  sl.range = 14;
  sl.spotAngle = 62;
  // A torch on its last batteries: steady most of the time, then a short stutter.
  auto& stutter = spot.Add<Flicker>();
  stutter.lightIntensity = sl.intensity;
  stutter.flickerCurve.timeLength = 3.2f;
  stutter.flickerCurve.randomStartTime = true;
  stutter.flickerCurve.flickerCurve = Curve{{0, 1}, {0.6f, 1}, {0.62f, 0.45f}, {0.66f, 0.95f},
                                            {0.68f, 0.3f, Curve::Interp::Hold}, {0.7f, 1}, {0.86f, 0.9f}, {1, 1}};
  auto& follow = spot.Add<FollowTarget>();
  follow.offset = {0, 7, -0.5f};
  follow.lookOffset = {0, 0, 0.6f};
  spot.Hide();

  // The arrival's light shaft, at the centre where the soldier lands; the player hides it.
  Node& shaft = scene.CreateNode(kLightShaftNode);
  shaft.localScale = {1.8f, 14, 1.8f};
  auto& mr = shaft.Add<MeshRenderer>();
  mr.mesh = "lightshaft";
  mr.texture = "gradient";
  mr.color = {1.0f, 0.93f, 0.75f, 0.55f};
  mr.additive = true;
  mr.unlit = true;
  mr.castsShadow = false;

  // The ground around the warehouse, below the floor tiles, so the building stands on a lot
  // rather than in a void; drawn last, so the floor hides it before it is shaded. The walls
  // keep the lamps and the soldier's spot off it.
  Node& lot = scene.CreateNode("Ground Outside");
  lot.localPosition = {0, -0.03f, 0};
  lot.localScale = {90, 1, 90};
  auto& gm = lot.Add<MeshRenderer>();
  gm.mesh = "plane";
  gm.texture = "ground_outside";
  gm.color = {0.55f, 0.55f, 0.55f, 1};
  gm.castsShadow = false;
  gm.background = true;
  gm.localLights = false;
}

}  // namespace ds
