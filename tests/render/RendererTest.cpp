#include <gtest/gtest.h>

#include <cstdio>

#include "RenderFixture.h"
#include "platform/render/Billboards.h"
#include "platform/render/Overlay.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderQuality.h"

#include <epoxy/gl.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace ds::test {
namespace {

TEST_F(RenderTest, ClearsToTheCameraColour) {
  Start({0, 0, 0}, {0, 0, 1});
  camera->clearColor = {0.2f, 0.4f, 0.6f, 1};
  const RgbImage img = Draw();
  ASSERT_EQ(img.width, kW);
  ASSERT_EQ(img.height, kH);
  const Vec3 c = img.At(kW / 2, kH / 2);
  EXPECT_NEAR(c.r, 0.2f, 0.01f);
  EXPECT_NEAR(c.g, 0.4f, 0.01f);
  EXPECT_NEAR(c.b, 0.6f, 0.01f);
}

// The world is laid out left-handed: looking along +z with +y up, +x is on the right.
TEST_F(RenderTest, CubesLandWhereTheirAxesSayAndWhereWorldToScreenSays) {
  struct Case {
    Vec3 camPos, target, cube;
    int side;  // 0 right half, 1 left half, 2 top half, 3 bottom half
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}, {2, 0, 6}, 0},    // +x is right
      {{0, 0, 0}, {0, 0, 1}, {-2, 0, 6}, 1},
      {{0, 0, 0}, {0, 0, 1}, {0, 1.5f, 6}, 2},  // +y is up
      {{0, 0, 0}, {1, 0, 0}, {6, 0, -2}, 0},   // facing +x (yaw 90), -z is on the right
      {{0, 10, 0}, {0, 0, 0.0f}, {2, 0, 0}, 0}, // from above with +z up the screen, +x is right
      {{0, 10, 0}, {0, 0, 0.0f}, {0, 0, 2}, 2},
  };
  for (const Case& c : cases) {
    Start(c.camPos, c.target, [&](Scene& s) { Box(s, "red", c.cube, {1, 0, 0, 1}, Vec3(0.5f)); });
    const RgbImage img = Draw();
    int n = 0;
    const Vec2 at = Centroid(img, Red, n);
    ASSERT_GT(n, 20) << "cube at " << c.cube.x << "," << c.cube.y << "," << c.cube.z;
    switch (c.side) {
      case 0: EXPECT_GT(at.x, kW / 2.f); break;
      case 1: EXPECT_LT(at.x, kW / 2.f); break;
      case 2: EXPECT_GT(at.y, kH / 2.f); break;
      default: EXPECT_LT(at.y, kH / 2.f); break;
    }
    const Vec3 projected = camera->WorldToScreen(c.cube, Vec2(kW, kH));
    EXPECT_NEAR(projected.x, at.x, 3.f);
    EXPECT_NEAR(projected.y, at.y, 3.f);
    EXPECT_GT(projected.z, 0.f);
    // And the ray back through that pixel passes through the cube's centre.
    const Ray ray = camera->ScreenPointToRay(Vec2(projected), Vec2(kW, kH));
    const Vec3 toCube = c.cube - ray.origin;
    EXPECT_NEAR(glm::length(glm::cross(ray.direction, toCube)) / glm::length(toCube), 0.f, 1e-3f);
  }
}

TEST_F(RenderTest, HiddenNodesAndDisabledRenderersAreNotDrawn) {
  Node* hidden = nullptr;
  MeshRenderer* disabled = nullptr;
  Start({0, 0, 0}, {0, 0, 1}, [&](Scene& s) {
    Node& parent = s.CreateNode("parent");
    Node& child = Box(s, "red child", {2, 0, 6}, {1, 0, 0, 1});
    child.SetParent(&parent);
    hidden = &parent;
    disabled = Box(s, "red disabled", {-2, 0, 6}, {1, 0, 0, 1}).Get<MeshRenderer>();
  });
  hidden->Hide();
  disabled->SetEnabled(false);
  int n = 0;
  Centroid(Draw(), Red, n);
  EXPECT_EQ(n, 0);
  hidden->Show();
  Centroid(Draw(), Red, n);
  EXPECT_GT(n, 20);
}

TEST_F(RenderTest, TexturesMapBottomRowFirstAndUnlitColoursStayExact) {
  // 2×2: bottom row red, green; top row blue, white.
  ASSERT_TRUE(RegisterTexture("test_checker", 2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255},
                              {true, false, true, 0}));
  Start({0, 0, -2}, {0, 0, 0}, [&](Scene& s) {
    Node& q = s.CreateNode("quad");
    q.localScale = Vec3(4, 4, 1);  // fills the view
    auto& mr = q.Add<MeshRenderer>();
    mr.mesh = "quad";
    mr.texture = "test_checker";
    mr.unlit = true;
  });
  const RgbImage img = Draw();
  auto px = [&](float fx, float fy) { return img.At(static_cast<int>(fx * kW), static_cast<int>((1 - fy) * kH)); };
  EXPECT_EQ(px(0.3f, 0.3f), Vec3(1, 0, 0));  // bottom left
  EXPECT_EQ(px(0.7f, 0.3f), Vec3(0, 1, 0));  // bottom right
  EXPECT_EQ(px(0.3f, 0.7f), Vec3(0, 0, 1));  // top left
  EXPECT_EQ(px(0.7f, 0.7f), Vec3(1, 1, 1));
}

Node& Floor(Scene& s) {
  Node& f = s.CreateNode("floor");
  f.localScale = Vec3(20, 1, 20);
  f.Add<MeshRenderer>().mesh = "plane";
  return f;
}

void Dark(Scene& s) {
  auto& rs = s.Ext<RenderSettings>();
  rs.ambientIntensity = 0;
  rs.ClearLightmaps();
}

TEST_F(RenderTest, APointLightLightsThePlaneNearItAndNotBeyondItsRange) {
  Light* light = nullptr;
  Start({0, 12, 0}, {0, 0, 0}, [&](Scene& s) {
    Dark(s);
    Floor(s);
    Node& l = s.CreateNode("lamp");
    l.localPosition = {3, 1, 0};
    light = &l.Add<Light>();
    light->range = 4;
    light->intensity = 3;
  });
  const RgbImage img = Draw();
  const Vec3 under = camera->WorldToScreen({3, 0, 0}, Vec2(kW, kH)), far = camera->WorldToScreen({-3, 0, 0}, Vec2(kW, kH));
  auto at = [&](Vec3 p) { return img.At(static_cast<int>(p.x), kH - 1 - static_cast<int>(p.y)); };
  EXPECT_GT(at(under).r, 0.5f);
  EXPECT_LT(at(far).r, 0.02f);
  EXPECT_EQ(renderer_->stats().lights, 1);

  // Brighter when the intensity rises (the flicker), dark when the light's node is hidden.
  light->intensity = 8;
  const float bright = [&] { const RgbImage i = Draw(); return i.At(static_cast<int>(under.x), kH - 1 - static_cast<int>(under.y)).r; }();
  EXPECT_GT(bright, at(under).r);
  // A surface that takes no local lights (ground outside the lamps' walls) stays dark under it.
  MeshRenderer* floor = light->node().scene().FindByPath("floor")->Get<MeshRenderer>();
  floor->localLights = false;
  const RgbImage walled = Draw();
  EXPECT_LT(walled.At(static_cast<int>(under.x), kH - 1 - static_cast<int>(under.y)).r, 0.02f);
  floor->localLights = true;
  light->node().Hide();
  const RgbImage off = Draw();
  EXPECT_LT(off.At(static_cast<int>(under.x), kH - 1 - static_cast<int>(under.y)).r, 0.02f);
}

// Low quality lights at the vertices: a lamp over a floor of metre tiles (as the warehouse's)
// still lights the tiles under it and leaves the far ones dark, as medium and high do per pixel.
TEST_F(RenderTest, EveryQualityLightsTheTilesUnderALampAndNotTheFarOnes) {
  Start({0, 12, 0}, {0, 0, 0}, [&](Scene& s) {
    Dark(s);
    for (int x = -6; x <= 6; ++x)
      for (int z = -6; z <= 6; ++z) {
        Node& t = s.CreateNode("tile");
        t.localPosition = {static_cast<float>(x), 0, static_cast<float>(z)};
        t.Add<MeshRenderer>().mesh = "plane";
      }
    Node& l = s.CreateNode("lamp");
    l.localPosition = {3, 1, 0};
    auto& light = l.Add<Light>();
    light.range = 4;
    light.intensity = 3;
  });
  for (RenderQuality q : {RenderQuality::Low, RenderQuality::Medium, RenderQuality::High}) {
    SetRenderQuality(q);
    const RgbImage img = Draw();
    auto at = [&](Vec3 w) {
      const Vec3 p = camera->WorldToScreen(w, Vec2(kW, kH));
      return img.At(static_cast<int>(p.x), kH - 1 - static_cast<int>(p.y)).r;
    };
    EXPECT_GT(at({3, 0, 0}), 0.4f) << QualityName(q);
    EXPECT_LT(at({-3, 0, 0}), 0.02f) << QualityName(q);
  }
  SetRenderQuality(RenderQuality::Medium);
}

TEST_F(RenderTest, ASpotLightsInsideItsConeOnly) {
  Start({0, 12, 0}, {0, 0, 0}, [&](Scene& s) {
    Dark(s);
    Floor(s);
    Node& l = s.CreateNode("spot");
    l.localPosition = {0, 4, 0};
    l.LookAt({0, 0, 0}, Vec3(0, 0, 1));
    auto& light = l.Add<Light>();
    light.type = Light::Type::Spot;
    light.spotAngle = 30;
    light.range = 10;
    light.intensity = 6;
  });
  const RgbImage img = Draw();
  auto at = [&](Vec3 w) {
    const Vec3 p = camera->WorldToScreen(w, Vec2(kW, kH));
    return img.At(static_cast<int>(p.x), kH - 1 - static_cast<int>(p.y)).r;
  };
  EXPECT_GT(at({0, 0, 0}), 0.3f);
  EXPECT_LT(at({3, 0, 0}), 0.02f);  // tan(15°) × 4 m ≈ 1.1 m
}

// One mesh under three lights: every one of them reaches it, and the spot keeps its cone while
// the points light all round.
TEST_F(RenderTest, AMeshUnderASpotAndTwoPointsShowsEachAsItShines) {
  Start({0, 14, 0}, {0, 0, 0}, [&](Scene& s) {
    Dark(s);
    Floor(s);
    auto lamp = [&](Vec3 at, Light::Type type) {
      Node& l = s.CreateNode("lamp");
      l.localPosition = at;
      l.LookAt({at.x, 0, at.z}, Vec3(0, 0, 1));
      auto& light = l.Add<Light>();
      light.type = type;
      light.spotAngle = 30;
      light.range = 6;
      light.intensity = 6;
    };
    lamp({-4, 3, 0}, Light::Type::Spot);
    lamp({4, 2, 3}, Light::Type::Point);
    lamp({4, 2, -3}, Light::Type::Point);
  });
  const RgbImage img = Draw();
  ASSERT_EQ(renderer_->stats().lights, 3);
  auto at = [&](Vec3 w) {
    const Vec3 p = camera->WorldToScreen(w, Vec2(kW, kH));
    return img.At(static_cast<int>(p.x), kH - 1 - static_cast<int>(p.y)).r;
  };
  EXPECT_GT(at({-4, 0, 0}), 0.3f);
  EXPECT_LT(at({-4, 0, 2.5f}), 0.02f);  // outside the cone (tan 15° × 3 m ≈ 0.8 m), inside its range
  EXPECT_GT(at({4, 0, 3}), 0.3f);
  EXPECT_GT(at({4, 0, -3}), 0.3f);
  EXPECT_GT(at({5.5f, 0, 3}), 0.05f);  // a point lights beside it too
}

// Fog tints what reaches past its start and leaves a box wholly nearer exactly as it was.
TEST_F(RenderTest, FogTintsTheFarFloorAndLeavesANearBoxAsItWas) {
  Scene& s = Start({0, 2, -4}, {0, 0, 20}, [&](Scene& sc) {
    Node& floor = sc.CreateNode("floor");
    floor.localPosition = {0, 0, 45};
    floor.localScale = Vec3(30, 1, 100);
    floor.Add<MeshRenderer>().mesh = "plane";
    Box(sc, "near", {0, 0.5f, 0}, {0.2f, 0.6f, 0.9f, 1});
    auto& rs = sc.Ext<RenderSettings>();
    rs.fogStart = 8;
    rs.fogEnd = 30;
    rs.fogColor = {1, 0, 0};
  });
  auto& rs = s.Ext<RenderSettings>();
  auto at = [&](const RgbImage& img, Vec3 w) {
    const Vec3 p = camera->WorldToScreen(w, Vec2(kW, kH));
    return img.At(static_cast<int>(p.x), kH - 1 - static_cast<int>(p.y));
  };
  rs.fog = false;
  const RgbImage clear = Draw();
  rs.fog = true;
  const RgbImage fogged = Draw();
  EXPECT_EQ(at(fogged, {0, 1, -0.5f}), at(clear, {0, 1, -0.5f}));  // the box's top, 5 m off
  const Vec3 far = at(fogged, {0, 0, 60});
  EXPECT_GT(far.r, 0.8f);
  EXPECT_LT(far.g, 0.2f) << "the far floor keeps its own colour";
}

TEST_F(RenderTest, TheSunCastsShadowsBehindABox) {
  Start({0, 14, 0}, {0, 0, 0}, [&](Scene& s) {
    Floor(s);
    Box(s, "pillar", {0, 1.5f, 0}, {1, 1, 1, 1}, {1, 3, 1});
    Node& sun = s.CreateNode("sun");
    sun.SetEulerAngles({60, 90, 0});  // light travelling down and toward +x
    auto& l = sun.Add<Light>();
    l.type = Light::Type::Directional;
    l.shadows = true;
  });
  const RgbImage img = Draw();
  ASSERT_TRUE(renderer_->stats().shadows);
  auto at = [&](Vec3 w) {
    const Vec3 p = camera->WorldToScreen(w, Vec2(kW, kH));
    return img.At(static_cast<int>(p.x), kH - 1 - static_cast<int>(p.y));
  };
  const float shadowed = at({1.3f, 0, 0}).g, lit = at({-1.3f, 0, 0}).g;
  EXPECT_LT(shadowed, lit * 0.75f) << shadowed << " vs " << lit;
}

// Each quality draws the sun's shadows; lower ones let fewer lamps light one mesh.
TEST_F(RenderTest, EveryQualityShadowsAndLowerOnesTakeFewerLightsPerMesh) {
  Start({0, 14, 0}, {0, 0, 0}, [&](Scene& s) {
    Dark(s);
    Floor(s);
    Box(s, "pillar", {0, 1.5f, 0}, {1, 1, 1, 1}, {1, 3, 1});
    Node& sun = s.CreateNode("sun");
    sun.SetEulerAngles({60, 90, 0});
    auto& l = sun.Add<Light>();
    l.type = Light::Type::Directional;
    l.intensity = 0.3f;
    l.shadows = true;
    for (int i = 0; i < 4; ++i) {
      Node& lamp = s.CreateNode("lamp");
      lamp.localPosition = {i % 2 ? 2.5f : -2.5f, 1, i / 2 ? 2.5f : -2.5f};
      auto& pl = lamp.Add<Light>();
      pl.range = 12;
      pl.intensity = 1.5f;
    }
  });
  auto luma = [](const RgbImage& img) {
    double sum = 0;
    for (std::uint8_t v : img.rgb) sum += v;
    return sum / static_cast<double>(img.rgb.size());
  };
  double previous = -1;
  for (RenderQuality q : {RenderQuality::Low, RenderQuality::Medium, RenderQuality::High}) {
    SetRenderQuality(q);
    const double l = luma(Draw());
    EXPECT_EQ(renderer_->stats().quality, q);
    EXPECT_TRUE(renderer_->stats().shadows) << QualityName(q);
    EXPECT_EQ(renderer_->stats().lights, 4);
    // Low takes one lamp per mesh, medium and high all four.
    if (q == RenderQuality::Medium) {
      EXPECT_GT(l, previous * 1.05) << l << " vs " << previous;
    } else if (q == RenderQuality::High) {
      EXPECT_NEAR(l, previous, previous * 0.05);
    }
    previous = l;
  }
  SetRenderQuality(RenderQuality::Medium);
}

// The big ground under the floor is drawn last and only where the floor leaves it uncovered.
TEST_F(RenderTest, ABackgroundMeshShowsOnlyWhereNothingCoversIt) {
  Start({0, 12, 0}, {0, 0, 0}, [&](Scene& s) {
    Node& ground = s.CreateNode("ground");
    ground.localPosition = {0, -0.03f, 0};
    ground.localScale = Vec3(40, 1, 40);
    auto& g = ground.Add<MeshRenderer>();
    g.mesh = "plane";
    g.color = {1, 0, 0, 1};
    g.unlit = true;
    g.background = true;
    Node& floor = s.CreateNode("floor");
    floor.localScale = Vec3(4, 1, 4);
    auto& f = floor.Add<MeshRenderer>();
    f.mesh = "plane";
    f.color = {0, 0, 1, 1};
    f.unlit = true;
  });
  const RgbImage img = Draw();
  auto at = [&](Vec3 w) {
    const Vec3 p = camera->WorldToScreen(w, Vec2(kW, kH));
    return img.At(static_cast<int>(p.x), kH - 1 - static_cast<int>(p.y));
  };
  EXPECT_GT(at({0, 0, 0}).b, 0.9f);
  EXPECT_LT(at({0, 0, 0}).r, 0.1f);
  EXPECT_GT(at({4, 0, 0}).r, 0.9f);
}

// Low draws the world at half the window's size and stretches it: a hard edge between two
// colours comes out blended across a pixel, where medium keeps it hard; either way the picture
// is the window's size and the world stands where the camera puts it.
TEST_F(RenderTest, LowStretchesAHalfSizeWorldOverTheWindow) {
  Start({0, 12, 0}, {0, 0, 0}, [&](Scene& s) {
    for (float x : {-5.f, 5.f}) {
      Node& half = s.CreateNode("half");
      half.localPosition = {x, 0, 0};
      half.localScale = Vec3(10, 1, 40);
      auto& mr = half.Add<MeshRenderer>();
      mr.mesh = "plane";
      mr.color = x < 0 ? Vec4(1, 0, 0, 1) : Vec4(0, 0, 1, 1);
      mr.unlit = true;
    }
  });
  auto mixedAcrossTheEdge = [&](const RgbImage& img) {
    int mixed = 0;
    for (int x = 0; x < img.width; ++x) {
      const Vec3 c = img.At(x, img.height / 2);
      if (c.r > 0.15f && c.b > 0.15f) ++mixed;
    }
    return mixed;
  };
  for (RenderQuality q : {RenderQuality::Medium, RenderQuality::Low}) {
    SetRenderQuality(q);
    const RgbImage img = Draw();
    ASSERT_EQ(img.width, kW);
    ASSERT_EQ(img.height, kH);
    const Vec3 left = camera->WorldToScreen({-3, 0, 0}, Vec2(kW, kH));
    const Vec3 right = camera->WorldToScreen({3, 0, 0}, Vec2(kW, kH));
    EXPECT_GT(img.At(static_cast<int>(left.x), kH / 2).r, 0.9f) << QualityName(q);
    EXPECT_GT(img.At(static_cast<int>(right.x), kH / 2).b, 0.9f) << QualityName(q);
    if (q == RenderQuality::Medium) EXPECT_EQ(mixedAcrossTheEdge(img), 0);
    else EXPECT_GE(mixedAcrossTheEdge(img), 1);
  }
  EXPECT_EQ(engine.engine->ErrorCount(), 0);
  SetRenderQuality(RenderQuality::Medium);
}

TEST_F(RenderTest, RepeatedMeshesShareOneDrawAndOffscreenOnesAreCulled) {
  Start({0, 30, 0}, {0, 0, 0}, [&](Scene& s) {
    for (int i = 0; i < 100; ++i) Box(s, "c", {static_cast<float>(i % 10) - 5, 0, static_cast<float>(i / 10) - 5}, {1, 1, 1, 1}, Vec3(0.5f));
    Box(s, "behind", {0, 40, 0}, {1, 1, 1, 1});
    Box(s, "aside", {200, 0, 0}, {1, 1, 1, 1});
  });
  Draw();
  EXPECT_EQ(renderer_->stats().instances, 100);
  EXPECT_EQ(renderer_->stats().culled, 2);
  EXPECT_EQ(renderer_->stats().drawCalls, 1);
}

TEST_F(RenderTest, MeshesRegisteredWithEitherWindingShowTheirFront) {
  // One triangle facing -z (toward a camera at -z), given in the "wrong" order.
  std::vector<MeshVertex> v = {{{-1, -1, 0}, {0, 0, -1}, {}, Vec4(1)}, {{1, -1, 0}, {0, 0, -1}, {}, Vec4(1)},
                               {{0, 1, 0}, {0, 0, -1}, {}, Vec4(1)}};
  ASSERT_TRUE(RegisterMesh("test_tri", v, {0, 1, 2}));
  ASSERT_TRUE(RegisterMesh("test_tri_rev", v, {0, 2, 1}));
  EXPECT_FALSE(RegisterMesh("test_bad", v, {0, 1, 3}));
  EXPECT_FALSE(RegisterMesh("test_bad", v, {0, 1}));
  EXPECT_FALSE(HasMesh("test_bad"));
  EXPECT_FALSE(RegisterTexture("test_bad", 2, 2, {1, 2, 3}));
  // A node mirrored by a negative scale still shows the front.
  for (const auto& [name, scale] : {std::pair{"test_tri", 1.f}, {"test_tri_rev", 1.f}, {"test_tri", -1.f}}) {
    Start({0, 0, -4}, {0, 0, 0}, [&](Scene& s) {
      Node& n = s.CreateNode("tri");
      n.localScale = Vec3(scale, 1, 1);
      auto& mr = n.Add<MeshRenderer>();
      mr.mesh = name;
      mr.color = {1, 0, 0, 1};
      mr.unlit = true;
    });
    int n = 0;
    Centroid(Draw(), Red, n);
    EXPECT_GT(n, 100) << name;
  }
}

TEST_F(RenderTest, BillboardsShowForOneFrameAtTheirPoint) {
  Start({0, 0, 0}, {0, 0, 1});
  DrawBillboards({{{1, 0, 5}, 1.f, {1, 0, 0, 1}, false, "", 0}});
  int n = 0;
  const Vec2 at = Centroid(Draw(), Red, n);
  ASSERT_GT(n, 50);
  const Vec3 p = camera->WorldToScreen({1, 0, 5}, Vec2(kW, kH));
  EXPECT_NEAR(at.x, p.x, 2.f);
  EXPECT_NEAR(at.y, p.y, 2.f);
  Centroid(Draw(), Red, n);
  EXPECT_EQ(n, 0);  // the queue is per frame

  const int id = AddBillboardSource([](Scene&, std::vector<Billboard>& out) { out.push_back({{0, 0, 5}, 1.f, {1, 0, 0, 1}, true, "", 0}); });
  Centroid(Draw(), Red, n);
  EXPECT_GT(n, 50);
  RemoveBillboardSource(id);
  Centroid(Draw(), Red, n);
  EXPECT_EQ(n, 0);
}

TEST_F(RenderTest, OverlayPassesRunAfterTheSceneWithBlendingOnAndDepthOff) {
  Start({0, 0, 0}, {0, 0, 1}, [&](Scene& s) { Box(s, "red", {0, 0, 3}, {1, 0, 0, 1}); });
  int calls = 0, gotW = 0, gotH = 0;
  bool blend = false, depth = true;
  const int id = AddOverlayPass(0, [&](Scene&, int w, int h) {
    ++calls;
    blend = glIsEnabled(GL_BLEND);
    depth = glIsEnabled(GL_DEPTH_TEST);
    gotW = w;
    gotH = h;
  });
  Draw();
  RemoveOverlayPass(id);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(gotW, kW);
  EXPECT_EQ(gotH, kH);
  EXPECT_TRUE(blend);
  EXPECT_FALSE(depth);
}

TEST_F(RenderTest, CapturesAreWrittenAsReadablePngs) {
  Start({0, 0, 0}, {0, 0, 1}, [&](Scene& s) { Box(s, "red", {1, 0, 4}, {1, 0, 0, 1}); });
  camera->clearColor = {0, 0, 1, 1};
  const RgbImage img = Draw();
  const std::string path = testing::TempDir() + "ds_render_test.png";
  ASSERT_TRUE(WritePng(path, img));
  int w = 0, h = 0, ch = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &ch, 3);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, kW);
  EXPECT_EQ(h, kH);
  EXPECT_EQ(data[0], 0);
  EXPECT_EQ(data[2], 255);  // top-left: the clear colour
  EXPECT_EQ(std::vector<unsigned char>(data, data + w * h * 3), img.rgb);
  stbi_image_free(data);
  std::remove(path.c_str());
  EXPECT_FALSE(WritePng("/nonexistent-dir/x.png", img));
  EXPECT_FALSE(WritePng(path, RgbImage{}));
}

}  // namespace
}  // namespace ds::test
