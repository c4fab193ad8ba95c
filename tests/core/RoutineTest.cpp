/*
 * Drives coroutine routines and delayed calls through a test engine and checks when their steps
 * run. Fixture starts a scene with one Runner, whose routines log labels or count ticks; a test
 * starts some, advances frames or seconds, and compares the log or the counts. A routine runs to
 * its first wait inside StartRoutine, so the expected counts include that step, taken before any
 * frame.
 */
#include <gtest/gtest.h>

#include "support/TestEngine.h"

namespace ds {
namespace {

struct Runner : Component {
  std::vector<std::string> steps;
  // Both parameters are taken by value, so they live in the coroutine's own frame and are still
  // valid after the wait.
  Routine Waits(WaitAwaiter wait, std::string label) {
    steps.push_back(label + ":begin");
    co_await std::move(wait);
    steps.push_back(label + ":end");
  }
  Routine Child() {
    steps.push_back("child:begin");
    co_await NextFrame();
    steps.push_back("child:end");
  }
  Routine Parent() {
    steps.push_back("parent:begin");
    co_await Child();
    steps.push_back("parent:end");
  }
  // Counts before it waits, so starting it already gives one tick and two frames bring the count
  // to 3. The int must outlive the routine.
  Routine Forever(int* ticks) {
    for (;;) {
      ++*ticks;
      co_await NextFrame();
    }
  }
  Routine AfterAFrame(std::function<void()> fn) {
    co_await NextFrame();
    fn();
    co_await NextFrame();
  }
  Routine Throws() {
    co_await NextFrame();
    throw std::runtime_error("boom");
  }
};

struct Fixture {
  test::TestEngine t;
  Runner* r = nullptr;
  Fixture() {
    t.Start([this](Scene& s) { r = &s.CreateNode("n").Add<Runner>(); });
  }
};

TEST(Routines, FirstStepRunsAtOnce) {
  Fixture f;
  f.r->StartRoutine(f.r->Waits(NextFrame(), "a"));
  EXPECT_EQ(f.r->steps, (std::vector<std::string>{"a:begin"}));
  f.t.Frames(1);
  EXPECT_EQ(f.r->steps.back(), "a:end");
}

TEST(Routines, GameTimeStallsAtTimeScaleZeroRealTimeGoesOn) {
  Fixture f;
  f.t.engine->time().timeScale = 0;
  f.r->StartRoutine(f.r->Waits(Seconds(0.5), "game"));
  f.r->StartRoutine(f.r->Waits(RealSeconds(0.5), "real"));
  f.t.Seconds(1.0);
  // Both waits are 0.5 s and a full second has passed, yet only the real-time one has ended, since
  // game time gains nothing at scale 0.
  EXPECT_EQ(f.r->steps, (std::vector<std::string>{"game:begin", "real:begin", "real:end"}));
  f.t.engine->time().timeScale = 1;
  f.t.Seconds(0.6);
  EXPECT_EQ(f.r->steps.back(), "game:end");
}

TEST(Routines, WaitsEndOnTheRightFrame) {
  struct Case {
    const char* name;
    std::function<WaitAwaiter()> wait;
    int framesBeforeEnd;  // frames that pass with the routine still waiting
  };
  bool flag = false;
  const std::vector<Case> cases = {
      {"next frame", [] { return NextFrame(); }, 0},
      {"end of frame", [] { return EndOfFrame(); }, 0},
      {"0.1 s", [] { return Seconds(0.1); }, 5},
      {"until", [&flag] { return Until([&flag] { return flag; }); }, 3},
  };
  for (const Case& c : cases) {
    Fixture f;
    // The cases share the flag, and each one leaves it true.
    flag = false;
    f.r->StartRoutine(f.r->Waits(c.wait(), "w"));
    for (int i = 0; i < c.framesBeforeEnd; ++i) {
      f.t.Frames(1);
      EXPECT_EQ(f.r->steps.size(), 1u) << c.name << " ended early at frame " << i;
    }
    // Only the Until case reads the flag; for the others the next frame is simply the one after
    // their count, such as the sixth for 0.1 s.
    flag = true;
    f.t.Frames(1);
    EXPECT_EQ(f.r->steps.back(), "w:end") << c.name;
  }
}

TEST(Routines, AwaitingARoutineRunsItAsAChildStep) {
  Fixture f;
  f.r->StartRoutine(f.r->Parent());
  EXPECT_EQ(f.r->steps, (std::vector<std::string>{"parent:begin", "child:begin"}));
  f.t.Frames(1);
  // One frame is enough for both ends: the parent resumes in the same frame in which its child
  // finishes.
  EXPECT_EQ(f.r->steps, (std::vector<std::string>{"parent:begin", "child:begin", "child:end", "parent:end"}));
}

TEST(Routines, StopByHandleByNameAndByHiding) {
  Fixture f;
  int a = 0, b = 0, c = 0;
  f.r->RegisterRoutine("B", [&] { return f.r->Forever(&b); });
  RoutineHandle ha = f.r->StartRoutine(f.r->Forever(&a));
  f.r->StartRoutine("B");
  f.r->StartRoutine(f.r->Forever(&c));
  f.t.Frames(2);
  f.r->StopRoutine(ha);
  f.r->StopRoutine("B");
  f.t.Frames(2);
  // One tick at the start and two frames make 3; c is not stopped, gets two more frames and
  // reaches 5.
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(c, 5);
  f.r->node().Hide();
  f.t.Frames(2);
  EXPECT_EQ(c, 5);
  EXPECT_EQ(f.t.scene().routines().Count(), 0u);
}

// A routine stopped by an earlier one in the same walk does not run; those started from inside
// the walk (enough to move the runner's lists) take their first step at once, the next a frame on.
TEST(Routines, StartsAndStopsFromInsideAWalk) {
  Fixture f;
  int victim = 0, spawned = 0;
  RoutineHandle hv;
  f.r->StartRoutine(f.r->AfterAFrame([&] {
    f.r->StopRoutine(hv);
    for (int i = 0; i < 40; ++i) f.r->StartRoutine(f.r->Forever(&spawned));
  }));
  // Started second, so the walk reaches the stopping routine first; the lambda holds hv by
  // reference and sees the value assigned here.
  hv = f.r->StartRoutine(f.r->Forever(&victim));
  f.t.Frames(1);
  EXPECT_EQ(victim, 1);
  EXPECT_EQ(spawned, 40);
  f.t.Frames(1);
  EXPECT_EQ(victim, 1);
  EXPECT_EQ(spawned, 80);
  // Only the 40 spawned ones are left: the victim was stopped, and the spawner ran to its end in
  // the second frame.
  EXPECT_EQ(f.t.scene().routines().Count(), 40u);
}

TEST(Routines, DieWithTheirComponent) {
  Fixture f;
  int ticks = 0;
  f.r->StartRoutine(f.r->Forever(&ticks));
  f.t.scene().Remove(&f.r->node());
  f.t.Frames(3);
  EXPECT_EQ(ticks, 2);  // it still runs in the frame of the removal, which ends that frame
  EXPECT_EQ(f.t.scene().routines().Count(), 0u);
}

TEST(Routines, AnExceptionIsReportedNotFatal) {
  Fixture f;
  f.r->StartRoutine(f.r->Throws());
  // The throw comes in the first frame; the second shows that the engine goes on and does not
  // report it again.
  f.t.Frames(2);
  EXPECT_EQ(f.t.engine->ErrorCount(), 1);
  EXPECT_NE(f.t.engine->LastError().find("boom"), std::string::npos);
}

TEST(DelayedCalls, RunOnTimeCancelAndRepeat) {
  Fixture f;
  int once = 0, cancelled = 0, repeated = 0;
  f.r->RegisterOp("Once", [&] { ++once; });
  f.r->RegisterOp("Cancelled", [&] { ++cancelled; });
  f.r->RegisterOp("Repeat", [&] { ++repeated; });
  f.r->Schedule("Once", 0.1f);
  f.r->Schedule("Cancelled", 0.1f);
  f.r->ScheduleRepeating("Repeat", 0.f, 0.25f);
  EXPECT_TRUE(f.r->IsScheduled("Cancelled"));
  f.r->CancelScheduled("Cancelled");
  EXPECT_FALSE(f.r->IsScheduled("Cancelled"));
  f.t.Seconds(1.0);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(repeated, 5);  // 0, 0.25, 0.5, 0.75, 1.0
}

TEST(DelayedCalls, DieWithTheirComponent) {
  Fixture f;
  int calls = 0;
  f.r->RegisterOp("Later", [&] { ++calls; });
  f.r->Schedule("Later", 0.5f);
  // The call is due at 0.5 s, but its component is gone by then.
  f.t.scene().Remove(&f.r->node());
  f.t.Seconds(1.0);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace ds
