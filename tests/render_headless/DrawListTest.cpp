#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderPasses.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

bool Listed(Scene& s, const MeshRenderer* r) {
  const DrawList* list = s.FindExt<DrawList>();
  if (!list) return false;
  const auto& v = list->renderers();
  return std::count(v.begin(), v.end(), r) == 1;
}

size_t ListSize(Scene& s) {
  const DrawList* list = s.FindExt<DrawList>();
  return list ? list->renderers().size() : 0;
}

// The list holds exactly the created, shown and enabled renderers through every way a renderer
// comes and goes: built with the scene, added live, a parent hidden and shown, disabled and
// enabled (also while hidden), re-parented under a hidden node, the component or its node removed.
TEST(DrawList, HoldsTheShownEnabledRenderersThroughTheirLives) {
  test::TestEngine t;
  MeshRenderer *a = nullptr, *b = nullptr, *hiddenAtBuild = nullptr;
  Node *parent = nullptr, *hiddenParent = nullptr;
  Scene& s = t.Start([&](Scene& sc) {
    parent = &sc.CreateNode("Parent");
    a = &sc.CreateNode("A", parent).Add<MeshRenderer>();
    b = &sc.CreateNode("B").Add<MeshRenderer>();
    hiddenParent = &sc.CreateNode("Hidden");
    hiddenParent->Hide();
    hiddenAtBuild = &sc.CreateNode("C", hiddenParent).Add<MeshRenderer>();
  });
  EXPECT_TRUE(Listed(s, a));
  EXPECT_TRUE(Listed(s, b));
  EXPECT_FALSE(Listed(s, hiddenAtBuild));
  EXPECT_EQ(ListSize(s), 2u);

  parent->Hide();
  EXPECT_FALSE(Listed(s, a));
  a->SetEnabled(false);  // disabled while hidden: shown again, it stays out
  parent->Show();
  EXPECT_FALSE(Listed(s, a));
  a->SetEnabled(true);
  EXPECT_TRUE(Listed(s, a));

  hiddenParent->Show();
  EXPECT_TRUE(Listed(s, hiddenAtBuild));
  a->node().SetParent(hiddenParent);
  hiddenParent->Hide();
  EXPECT_FALSE(Listed(s, a));
  EXPECT_FALSE(Listed(s, hiddenAtBuild));
  EXPECT_EQ(ListSize(s), 1u);
  hiddenParent->Show();

  MeshRenderer* live = &s.CreateNode("Live").Add<MeshRenderer>();
  EXPECT_TRUE(Listed(s, live));
  EXPECT_EQ(ListSize(s), 4u);

  s.Remove(b);
  s.Remove(&live->node());
  t.Frames(1);
  EXPECT_FALSE(Listed(s, live));
  EXPECT_EQ(ListSize(s), 2u);
  EXPECT_TRUE(Listed(s, a));
  EXPECT_TRUE(Listed(s, hiddenAtBuild));
  EXPECT_TRUE(a->InDrawList());
}

// A scene that ends with renderers still listed tears down without the renderers reaching back
// into the list it dropped first (the sanitizer build catches a use after free here).
TEST(DrawList, ASceneEndsWithItsRenderersListed) {
  test::TestEngine t;
  t.Start([](Scene& sc) {
    for (int i = 0; i < 5; ++i) sc.CreateNode("R").Add<MeshRenderer>();
  });
  EXPECT_EQ(ListSize(t.scene()), 5u);
  t.Start([](Scene&) {}, "Next");
  EXPECT_EQ(ListSize(t.scene()), 0u);
}

}  // namespace
// A frame's gather gives every renderer its node's world matrix to the bit, through figures whose
// parts share deep chains, more chains than the gather keeps at once, and a joint moved between
// two frames.
TEST(DrawList, TheGatherGivesEachRendererItsNodesWorldMatrix) {
  test::TestEngine t;
  std::vector<Node*> joints;
  Scene& s = t.Start([&](Scene& sc) {
    for (int f = 0; f < 40; ++f) {
      Node* n = &sc.CreateNode("Figure");
      n->localPosition = Vec3(static_cast<float>(f), 0.5f, -2.f);
      n->localRotation = QuatFromEuler({0, 7.f * static_cast<float>(f), 0});
      for (int depth = 0; depth < 5; ++depth) {
        n = &sc.CreateNode("Joint", n);
        n->localPosition = Vec3(0.1f, 0.3f * static_cast<float>(depth), 0.05f);
        n->localRotation = QuatFromEuler({11.f * static_cast<float>(depth), 3.f, -5.f});
        n->localScale = Vec3(1.f + 0.01f * static_cast<float>(depth));
        joints.push_back(n);
        for (int part = 0; part < 2; ++part) sc.CreateNode("Part", n).Add<MeshRenderer>().mesh = "cube";
      }
    }
  });
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    render::GpuCache cache;
    std::vector<render::Item> items;
    render::GatherScene(s, cache, items);
    const auto& renderers = s.FindExt<DrawList>()->renderers();
    ASSERT_EQ(items.size(), renderers.size());
    for (size_t i = 0; i < items.size(); ++i) {
      const Mat4 want = renderers[i]->node().WorldMatrix();
      ASSERT_EQ(std::memcmp(&items[i].inst.model, &want, sizeof(Mat4)), 0) << "renderer " << i;
    }
  };
  check("built");
  joints[7]->localRotation = QuatFromEuler({0, 90, 0});
  joints[123]->SetParent(joints[3]);
  check("a joint turned, another moved under another figure");
}

}  // namespace ds
