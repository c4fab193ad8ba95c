#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshRenderer.h"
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
}  // namespace ds
