// Small effects: the hit spark, the explosion, the soldier's hit flash and the freeze effect.
#include "content/art/SoldierArt.h"
#include "content/scenes/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "player/PlayerTemplates.h"
#include "player/Projectile.h"

namespace ds {
namespace {
MeshRenderer& Glow(Node& n, Vec4 colour) {
  auto* r = n.Get<MeshRenderer>();
  r->emission = colour;
  r->castsShadow = false;
  return *r;
}
}  // namespace

void RegisterEffectTemplates(Engine& engine) {
  TemplateRegistry& reg = engine.templates();

  // Its first child carries the sprite the projectile tints yellow-orange on obstacle hits; on
  // anything else it stays a dark red splash.
  reg.Add(tpl::kHitSpark, [](Node& n) {
    Node& s = art::Part(n, "Sprite", "quad", {0, 0, 0}, {0.28f, 0.28f, 0.28f}, {0.85f, 0.12f, 0.1f, 1});
    s.Get<MeshRenderer>()->texture = "particle";
    Glow(s, {0.5f, 0.05f, 0.03f, 1});
    auto& f = n.Add<GrowAndFade>();
    f.duration = 0.15f;
    f.growTo = 1.8f;
  });

  reg.Add(tpl::kExplosion, [](Node& n) {
    Glow(art::Part(n, "Fireball", "sphere", {0, 0.8f, 0}, {1.2f, 1.2f, 1.2f}, {1, 0.55f, 0.15f, 1}), {1, 0.5f, 0.1f, 1});
    Glow(art::Part(n, "Core", "sphere", {0, 0.8f, 0}, {0.7f, 0.7f, 0.7f}, {1, 0.95f, 0.7f, 1}), {1, 0.9f, 0.6f, 1});
    Node& glow = n.scene().CreateNode("Light", &n);
    glow.localPosition = {0, 1, 0};
    auto& light = glow.Add<Light>();
    light.color = {1, 0.6f, 0.25f};
    light.intensity = 6;
    light.range = 10;
    auto& f = n.Add<GrowAndFade>();
    f.duration = 0.6f;
    f.growTo = 4;
  });

  reg.Add(tpl::kPlayerHit, [](Node& n) {
    Glow(art::Part(n, "Splash", "sphere", {0, 1.2f, 0.3f}, {0.4f, 0.4f, 0.15f}, {0.8f, 0.05f, 0.05f, 1}), {0.6f, 0, 0, 1});
    auto& f = n.Add<GrowAndFade>();
    f.duration = 0.3f;
    f.growTo = 2;
  });

  reg.Add(tpl::kFreezeEffect, [](Node& n) {
    Glow(art::Part(n, "Ice", "sphere", {0, 1, 0}, {1.2f, 2.2f, 1.2f}, {0.5f, 0.8f, 1, 0.6f}), {0.2f, 0.5f, 1, 1});
    n.Add<Effects>();
  });
}

}  // namespace ds
