#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "support/TestEngine.h"

namespace ds {
namespace {

// Records every callback as "name:Event" into a shared list.
struct Recorder : Component {
  explicit Recorder(std::vector<std::string>* log, std::string tagName) : out(log), id(std::move(tagName)) {}
  std::vector<std::string>* out;
  std::string id;
  std::function<void(Recorder&)> onFrame;
  int fixedSteps = 0;
  void Note(const char* what) { out->push_back(id + ":" + what); }
  void OnCreate() override { Note("Create"); }
  void OnShow() override { Note("Show"); }
  void OnStart() override { Note("Start"); }
  void OnFixedStep() override { ++fixedSteps; }
  void OnFrame() override {
    Note("Frame");
    if (onFrame) onFrame(*this);
  }
  void OnHide() override { Note("Hide"); }
  void OnRemove() override { Note("Remove"); }
};

TEST(Lifecycle, OrderAcrossCreationDuringAFrame) {
  std::vector<std::string> log;  // outlives the engine, whose shutdown still records
  test::TestEngine t;
  Recorder* a = nullptr;
  t.Start([&](Scene& s) { a = &s.CreateNode("a").Add<Recorder>(&log, "a"); });
  EXPECT_EQ(log, (std::vector<std::string>{"a:Create", "a:Show"}));

  bool spawned = false;
  a->onFrame = [&](Recorder& self) {
    if (spawned) return;
    spawned = true;
    self.scene().CreateNode("b").Add<Recorder>(&log, "b");
  };
  t.Frames(1);
  // b wakes at once but starts, and takes its first frame, only in the next frame.
  EXPECT_EQ(log, (std::vector<std::string>{"a:Create", "a:Show", "a:Start", "a:Frame", "b:Create", "b:Show"}));
  log.clear();
  t.Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"b:Start", "a:Frame", "b:Frame"}));
}

TEST(Lifecycle, HiddenNodeWakesWhenShownAndStepsOnlyWhileShown) {
  std::vector<std::string> log;  // outlives the engine, whose shutdown still records
  test::TestEngine t;
  Node* n = nullptr;
  Recorder* r = nullptr;
  t.Start([&](Scene& s) {
    n = &s.CreateNode("n");
    n->Hide();
    r = &n->Add<Recorder>(&log, "n");
  });
  t.Frames(3);
  EXPECT_TRUE(log.empty());
  n->Show();
  t.Frames(1);
  n->Hide();
  t.Frames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"n:Create", "n:Show", "n:Start", "n:Frame", "n:Hide"}));
  EXPECT_GT(r->fixedSteps, 0);
}

// Components hidden (or disabled) before their start wait in the start queue, the hidden ones in
// runs passed over whole; once startable they start in their old queue order, before anything
// queued since, and a removed one never starts.
TEST(Lifecycle, WaitingComponentsStartInTheirQueueOrder) {
  std::vector<std::string> log;  // outlives the engine, whose shutdown still records
  test::TestEngine t;
  Node *a = nullptr, *b = nullptr, *gone = nullptr;
  Recorder* d = nullptr;
  t.Start([&](Scene& s) {
    a = &s.CreateNode("a");
    a->Add<Recorder>(&log, "a");
    gone = &s.CreateNode("gone");
    gone->Add<Recorder>(&log, "gone");
    d = &s.CreateNode("d").Add<Recorder>(&log, "d");
    b = &s.CreateNode("b");
    b->Add<Recorder>(&log, "b");
  });
  a->Hide();
  gone->Hide();
  b->Hide();
  d->SetEnabled(false);
  t.Frames(3);
  t.scene().Remove(gone);
  t.Frames(2);
  auto starts = [&log] {
    std::vector<std::string> out;
    for (auto& l : log)
      if (l.ends_with(":Start")) out.push_back(l);
    return out;
  };
  EXPECT_TRUE(starts().empty());
  t.scene().CreateNode("x").Add<Recorder>(&log, "x");
  b->Show();
  d->SetEnabled(true);
  a->Show();
  t.Frames(1);
  EXPECT_EQ(starts(), (std::vector<std::string>{"a:Start", "d:Start", "b:Start", "x:Start"}));
  // Hidden again before starting, then shown: it starts once, when shown.
  Node* late = &t.scene().CreateNode("late");
  late->Add<Recorder>(&log, "late");
  late->Hide();
  t.Frames(2);
  late->Show();
  late->Hide();
  late->Show();
  t.Frames(2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "late:Start"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "gone:Start"), 0);
}

// The step lists hold only started components, yet keep creation order: those that start late
// (hidden until now, a few or many at once) step in their place, and a started one shown by an
// earlier one's step steps in that same loop.
TEST(Lifecycle, LateStartersStepInCreationOrder) {
  std::vector<std::string> log;  // outlives the engine, whose shutdown still records
  test::TestEngine t;
  std::vector<Node*> nodes;
  std::vector<Recorder*> recs;
  t.Start([&](Scene& s) {
    for (int i = 0; i < 24; ++i) {
      nodes.push_back(&s.CreateNode("n" + std::to_string(i)));
      recs.push_back(&nodes.back()->Add<Recorder>(&log, std::to_string(i)));
    }
  });
  for (int i = 1; i < 24; i += 2) nodes[i]->Hide();
  auto frameOrder = [&] {
    log.clear();
    t.Frames(1);
    std::vector<int> out;
    for (auto& l : log)
      if (l.ends_with(":Frame")) out.push_back(std::stoi(l));
    return out;
  };
  auto shownInOrder = [&] {
    std::vector<int> out;
    for (int i = 0; i < 24; ++i)
      if (nodes[i]->IsShown()) out.push_back(i);
    return out;
  };
  EXPECT_EQ(frameOrder(), shownInOrder());
  nodes[7]->Show();  // a few: placed one by one
  nodes[3]->Show();
  EXPECT_EQ(frameOrder(), shownInOrder());
  for (int i = 1; i < 24; i += 2) nodes[i]->Show();  // many: merged
  EXPECT_EQ(frameOrder(), shownInOrder());
  ASSERT_EQ(shownInOrder().size(), 24u);

  nodes[5]->Hide();
  recs[0]->onFrame = [&](Recorder&) { nodes[5]->Show(); };
  log.clear();
  t.Frames(1);
  std::vector<int> order;
  for (auto& l : log)
    if (l.ends_with(":Frame")) order.push_back(std::stoi(l));
  std::vector<int> all(24);
  std::iota(all.begin(), all.end(), 0);
  EXPECT_EQ(order, all);
}

TEST(Lifecycle, TemplateComponentsWakeAfterTheWholeTreeIsBuilt) {
  test::TestEngine t;
  struct Finder : Component {
    bool sawChild = false;
    void OnCreate() override { sawChild = node().FindChild("part") != nullptr; }
  };
  t.Start([](Scene&) {});
  t.engine->templates().Add("thing", [](Node& root) {
    root.Add<Finder>();
    root.scene().CreateNode("part", &root);
  });
  Node* made = t.scene().Spawn(t.engine->templates().Get("thing"), Vec3(1, 2, 3), Quat(1, 0, 0, 0));
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->Get<Finder>()->sawChild);
  EXPECT_EQ(made->Position(), Vec3(1, 2, 3));
}

TEST(Lifecycle, FixedStepsFollowScaledGameTime) {
  struct Case {
    float scale;
    double seconds;
    int steps;
  };
  for (const Case c : {Case{1, 1.0, 50}, Case{0, 1.0, 0}, Case{0.5f, 1.0, 25}}) {
    std::vector<std::string> log;
    test::TestEngine t;
    Recorder* r = nullptr;
    t.Start([&](Scene& s) { r = &s.CreateNode("n").Add<Recorder>(&log, "n"); });
    t.engine->time().timeScale = c.scale;
    t.Seconds(c.seconds);
    EXPECT_NEAR(r->fixedSteps, c.steps, 1) << "time scale " << c.scale;
  }
}

TEST(Removal, DeferredToTheEndOfTheFrameAndHandlesGoEmpty) {
  std::vector<std::string> log;  // outlives the engine, whose shutdown still records
  test::TestEngine t;
  Node* n = nullptr;
  t.Start([&](Scene& s) {
    n = &s.CreateNode("n");
    n->Add<Recorder>(&log, "n");
    s.CreateNode("child", n).Add<Recorder>(&log, "c");
  });
  Weak<Node> handle(n);
  Weak<Recorder> comp(n->Get<Recorder>());
  t.scene().Remove(n);
  EXPECT_TRUE(handle);  // still there until the frame ends
  EXPECT_NE(t.scene().FindByPath("n/child"), nullptr);
  t.Frames(1);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(comp);
  EXPECT_EQ(t.scene().FindByPath("n"), nullptr);
  EXPECT_THROW(comp->fixedSteps++, EmptyHandleError);
  const std::vector<std::string> tail(log.end() - 4, log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"n:Hide", "n:Remove", "c:Hide", "c:Remove"}));
}

TEST(Removal, DelayedRemovalWaitsForGameTime) {
  test::TestEngine t;
  Node* n = nullptr;
  t.Start([&](Scene& s) { n = &s.CreateNode("n"); });
  Weak<Node> handle(n);
  t.scene().Remove(n, 3.f);
  t.Seconds(2.9);
  EXPECT_TRUE(handle);
  t.Seconds(0.2);
  EXPECT_FALSE(handle);
}

TEST(Messages, SendReachesOneNodeBroadcastReachesShownChildren) {
  test::TestEngine t;
  struct Receiver : Component {
    int hits = 0;
    void OnCreate() override {
      RegisterOp("Ping", [this] { ++hits; });
    }
  };
  Node *root = nullptr, *child = nullptr, *hidden = nullptr;
  t.Start([&](Scene& s) {
    root = &s.CreateNode("root");
    root->Add<Receiver>();
    child = &s.CreateNode("child", root);
    child->Add<Receiver>();
    hidden = &s.CreateNode("hidden", root);
    hidden->Add<Receiver>();
    hidden->Hide();
  });
  EXPECT_EQ(root->Send("Ping"), 1);
  EXPECT_EQ(root->Broadcast("Ping"), 2);
  EXPECT_EQ(root->Send("Nobody"), 0);  // no receiver is fine
  EXPECT_EQ(root->Get<Receiver>()->hits, 2);
  EXPECT_EQ(child->Get<Receiver>()->hits, 1);
}

TEST(Lookups, PathTagAndType) {
  test::TestEngine t;
  t.Start([](Scene& s) {
    Node& canvas = s.CreateNode("Canvas");
    s.CreateNode("HPHold", &canvas).tag = "hud";
    Node& hidden = s.CreateNode("Hidden", &canvas);
    hidden.tag = "hud";
    hidden.Hide();
  });
  Scene& s = t.scene();
  ASSERT_NE(s.FindByPath("Canvas/HPHold"), nullptr);
  EXPECT_NE(s.FindByPath("Canvas/Hidden"), nullptr);  // paths reach hidden nodes
  EXPECT_EQ(s.FindByPath("Canvas/Nope"), nullptr);
  EXPECT_EQ(s.FindByPath("Nope/HPHold"), nullptr);
  EXPECT_EQ(s.FindAllTagged("hud").size(), 1u);  // tags only find shown ones
}

// Get finds a final type by comparing types, any other by casting: both find the first of the
// type past components of others, bases find what derives from them, and a miss is null.
TEST(Lookups, GetFindsTheFirstComponentOfAType) {
  struct Base : Component {};
  struct Derived : Base {};
  struct Sealed final : Component {
    int n = 0;
  };
  struct Other : Component {};
  test::TestEngine t;
  Node* n = nullptr;
  t.Start([&](Scene& s) {
    n = &s.CreateNode("n");
    n->Add<Other>();
    n->Add<Derived>();
    n->Add<Sealed>().n = 1;
    n->Add<Sealed>().n = 2;
  });
  ASSERT_NE(n->Get<Sealed>(), nullptr);
  EXPECT_EQ(n->Get<Sealed>()->n, 1);
  EXPECT_EQ(n->Get<Base>(), n->Get<Derived>());
  EXPECT_NE(n->Get<Base>(), nullptr);
  EXPECT_EQ(n->GetAll<Sealed>().size(), 2u);
  Node& empty = t.scene().CreateNode("empty");
  empty.Add<Other>();
  EXPECT_EQ(empty.Get<Sealed>(), nullptr);
  EXPECT_EQ(empty.Get<Base>(), nullptr);
}

}  // namespace
}  // namespace ds

namespace ds {
namespace {

TEST(Lifecycle, ShownInTheHierarchyFollowsHidingAndReparenting) {
  test::TestEngine t;
  Node *a = nullptr, *b = nullptr, *c = nullptr, *other = nullptr;
  t.Start([&](Scene& s) {
    a = &s.CreateNode("a");
    b = &s.CreateNode("b", a);
    c = &s.CreateNode("c", b);
    other = &s.CreateNode("other");
  });
  a->Hide();
  EXPECT_FALSE(c->IsShown());
  Node& late = t.scene().CreateNode("late", b);  // made under a hidden ancestor
  EXPECT_FALSE(late.IsShown());
  c->Hide();
  a->Show();
  EXPECT_TRUE(b->IsShown());
  EXPECT_TRUE(late.IsShown());
  EXPECT_FALSE(c->IsShown());  // its own flag still holds it back
  a->Hide();
  b->SetParent(other);  // out from under the hidden node
  EXPECT_TRUE(b->IsShown());
  EXPECT_TRUE(late.IsShown());
  other->Hide();
  b->SetParent(nullptr);
  EXPECT_TRUE(b->IsShown());
  c->Show();
  EXPECT_TRUE(c->IsShown());
}

}  // namespace
}  // namespace ds
