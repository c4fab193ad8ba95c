/*
 * Checks how events, static values and node lookups behave while scenes are built, switched and
 * changed. Most tests register builder callbacks under a name and an index, start one scene, ask
 * for another and then run frames, because a requested switch takes effect only as frames run.
 * Components and nodes belong to their scene, so raw pointers to them go stale when it is
 * replaced.
 */
#include <gtest/gtest.h>

#include "support/TestEngine.h"

namespace ds {
namespace {

// A process-wide event and a static that must outlive scenes.
Event<int> g_processEvent;
int g_crossSceneValue = 0;
// The initializer registers the reset during static initialization, before the test bodies run;
// ResetProcessState calls it later.
const bool g_reg = ProcessState::Register([] { g_crossSceneValue = 0; });

struct Listener : Component {
  int* calls = nullptr;
  void OnCreate() override {
    // The lambda reads calls when the event is raised, so the pointer may be set after the
    // component is added, but must be set before the first Raise. Listen ties the subscription to
    // the component, so it ends with the scene.
    Listen(g_processEvent, [this](int v) { *calls += v; });
  }
};

TEST(Events, SubscriberRemovedWithItsSceneIsNeverCalled) {
  test::TestEngine t;
  int calls = 0;
  t.engine->RegisterScene("A", 0, [&](Scene& s) { s.CreateNode("l").Add<Listener>().calls = &calls; });
  t.engine->RegisterScene("B", 1, [](Scene& s) { s.CreateNode("empty"); });
  t.engine->StartScene("A");
  g_processEvent.Raise(1);
  EXPECT_EQ(calls, 1);
  t.engine->LoadScene("B");
  t.Frames(1);
  ASSERT_EQ(t.scene().name(), "B");
  g_processEvent.Raise(1);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(g_processEvent.HasSubscribers());
}

TEST(Events, OrderUnsubscribeDuringRaiseAndSubscribeDuringRaise) {
  Event<> e;
  std::vector<int> order;
  Subscription second;
  Subscription late;
  Subscription first = e.Subscribe([&] {
    order.push_back(1);
    second.Reset();  // removed before its turn: not called
    // Active keeps this to one subscription over both raises. The new handler is not called by the
    // Raise that adds it, so the first result holds only 1.
    if (!late.Active()) late = e.Subscribe([&] { order.push_back(3); });
  });
  second = e.Subscribe([&] { order.push_back(2); });
  e.Raise();
  EXPECT_EQ(order, (std::vector<int>{1}));
  e.Raise();
  EXPECT_EQ(order, (std::vector<int>{1, 1, 3}));
}

TEST(Scenes, StaticsSurviveASwitchAndResetRestoresThem) {
  test::TestEngine t;
  t.engine->RegisterScene("A", 0, [](Scene&) { g_crossSceneValue = 42; });
  t.engine->RegisterScene("B", 1, [](Scene&) {});
  t.engine->StartScene("A");
  t.engine->LoadScene(1);
  t.Frames(1);
  EXPECT_EQ(t.scene().name(), "B");
  EXPECT_EQ(g_crossSceneValue, 42);
  ResetProcessState();
  EXPECT_EQ(g_crossSceneValue, 0);
}

TEST(Scenes, SwitchHappensAtTheEndOfTheFrame) {
  test::TestEngine t;
  struct Switcher : Component {
    bool ranAfterRequest = false;
    bool requested = false;
    void OnFixedStep() override {
      if (!requested) {
        requested = engine().LoadScene("B");
      }
    }
    void OnFrame() override { ranAfterRequest = requested; }
  };
  Switcher* sw = nullptr;
  t.engine->RegisterScene("A", 0, [&](Scene& s) { sw = &s.CreateNode("n").Add<Switcher>(); });
  t.engine->RegisterScene("B", 1, [](Scene&) {});
  t.engine->StartScene("A");
  // The switch destroys the component, so sw must not be used afterwards; the weak handle can
  // still be asked and turns false.
  Weak<Switcher> handle(sw);
  t.engine->RunFrames(2, 1.f / 30.f);
  EXPECT_FALSE(handle);
  EXPECT_EQ(t.scene().name(), "B");
}

TEST(Scenes, BackgroundLoadReportsProgressAndWaitsForActivation) {
  test::TestEngine t;
  int built = 0;
  t.engine->RegisterScene("Intro", 0, [](Scene& s) { s.CreateNode("intro"); });
  t.engine->RegisterScene("Menu", 1, std::vector<SceneStep>{
                                         [&](Scene& s) { s.CreateNode("a"), ++built; },
                                         [&](Scene& s) { s.CreateNode("b"), ++built; },
                                         [&](Scene& s) { s.CreateNode("c"), ++built; },
                                     });
  t.engine->StartScene("Intro");
  auto load = t.engine->LoadSceneInBackground(1);
  ASSERT_TRUE(load);
  load->allowActivation = false;
  EXPECT_EQ(t.engine->LoadSceneInBackground("Menu"), load);  // a repeated request joins the running load
  std::vector<float> progress;
  // One step is built per frame and the three share 0.9 of the progress, so the first frame gives
  // 0.3 and the third 0.9. The last three frames only hold there, as activation is not allowed
  // yet.
  for (int i = 0; i < 6; ++i) {
    t.Frames(1);
    progress.push_back(load->progress);
  }
  // Three and not six: the second request did not build the scene again.
  EXPECT_EQ(built, 3);
  EXPECT_NEAR(progress[0], 0.3f, 1e-5);
  EXPECT_NEAR(progress[2], 0.9f, 1e-5);
  EXPECT_NEAR(progress[5], 0.9f, 1e-5);
  EXPECT_FALSE(load->isDone);
  EXPECT_EQ(t.scene().name(), "Intro");  // the old scene keeps running meanwhile
  load->allowActivation = true;
  t.Frames(1);
  EXPECT_TRUE(load->isDone);
  EXPECT_FLOAT_EQ(load->progress, 1.f);
  EXPECT_EQ(t.scene().name(), "Menu");
  EXPECT_NE(t.scene().FindByPath("c"), nullptr);
}

TEST(Scenes, UnknownSceneIsRefusedWithAMessage) {
  test::TestEngine t;
  EXPECT_FALSE(t.engine->LoadScene("Nowhere"));
  EXPECT_EQ(t.engine->LoadSceneInBackground(7), nullptr);
  EXPECT_TRUE(t.Logged("Nowhere"));
}

}  // namespace
// A component that keeps itself listed, two to a node now and then.
struct Marked : Component {
  // A component takes itself off the list again on removal, so that FindAllListed goes on matching
  // FindAll after nodes are gone.
  void OnCreate() override { scene().List(*this); }
  void OnRemove() override { scene().Unlist(*this); }
};

TEST(Scenes, TheListedLookupGivesTheWalksAnswerAsNodesMoveHideAndGo) {
  test::TestEngine t;
  std::vector<Node*> nodes;
  // The indices used below are 0 a, 1 b, 2 c, 3 a1, 4 a2 and 5 a1x. a1 and a2 lie under a, and a1x
  // under a1, so the tree's order at first is a, a1, a1x, a2, b, c.
  t.Start([&](Scene& s) {
    for (const char* name : {"a", "b", "c"}) nodes.push_back(&s.CreateNode(name));
    nodes.push_back(&s.CreateNode("a1", nodes[0]));
    nodes.push_back(&s.CreateNode("a2", nodes[0]));
    nodes.push_back(&s.CreateNode("a1x", nodes[3]));
    // Made in another order than the tree's, one node with two.
    for (int i : {5, 2, 0, 4, 3, 1}) nodes[static_cast<size_t>(i)]->Add<Marked>();
    nodes[0]->Add<Marked>();
  });
  Scene& s = t.scene();
  for (Node* n : nodes) n->tag = "marked";
  auto agree = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(s.FindAllListed<Marked>(), s.FindAll<Marked>());
    // Two empty lists would agree as well, so there must be something to find.
    EXPECT_FALSE(s.FindAll<Marked>().empty());
    // Nodes put in order meet the tag walk's order.
    std::vector<Node*> tagged = s.FindAllTagged("marked");
    // Reversed, so that OrderByHierarchy has real work to do.
    std::vector<Node*> shuffled(tagged.rbegin(), tagged.rend());
    s.OrderByHierarchy(shuffled);
    EXPECT_EQ(shuffled, tagged);
  };
  agree("built");
  nodes[5]->SetParent(nodes[2]);  // a1x under c: it now comes after b
  agree("a leaf moved");
  nodes[0]->SetParent(nodes[2]);  // a and its children under c
  agree("a subtree moved");
  nodes[0]->SetParent(nullptr);  // back to the top, last of the roots
  agree("moved to the top");
  nodes[4]->Hide();
  nodes[1]->Hide();
  agree("two hidden");
  nodes[1]->Show();
  // d is not given the tag, so it takes part in the component comparison but not in the tagged
  // one.
  s.CreateNode("d").Add<Marked>();
  nodes[3]->Add<Marked>();  // a second on a1, after a1's first
  agree("one shown again, two made");
  s.Remove(nodes[2]);  // c with a1x under it
  s.Remove(nodes[0]->Get<Marked>());
  // Removals are carried out as the frame ends, so one must pass before the check. After it
  // nodes[2] and nodes[5] are stale, while a still has one of its two components.
  t.Frames(1);
  agree("a subtree and a component removed");
}

}  // namespace ds
