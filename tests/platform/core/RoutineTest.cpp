// Routines: first step inside the start call, then once per frame; waits on frames, game and
// real seconds, conditions and other routines; they die with their component, and a failing one
// takes the routines awaiting it down with it.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/base/Event.h"
#include "platform/base/Log.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

using namespace platform;

namespace {

struct Host : Component {};

class RoutineTest : public ::testing::Test {
 protected:
  // Members are made in the order they are declared, and the host's object needs a running engine,
  // so the engine has to come first.
  Engine engine;
  Host& host = SceneObject::Create("Host").AddComponent<Host>();
};

// The routine keeps a reference across its waits, not a copy, so the caller's vector must outlive
// it. The same goes for the other routines here that take references.
Routine Steps(std::vector<int64_t>& frames) {
  frames.push_back(Time::frameCount());
  co_await NextFrame{};
  frames.push_back(Time::frameCount());
  co_await NextFrame{};
  frames.push_back(Time::frameCount());
}

TEST_F(RoutineTest, FirstStepRunsInsideStartThenOncePerFrame) {
  std::vector<int64_t> frames;
  host.StartCoroutine(Steps(frames));
  // The frame count is still 0: the first entry was made inside StartCoroutine, before any frame.
  EXPECT_EQ(frames, std::vector<int64_t>{0});
  engine.RunFrames(3);
  // The routine ends in frame 2, so the third frame adds nothing.
  EXPECT_EQ(frames, (std::vector<int64_t>{0, 1, 2}));
  EXPECT_EQ(host.RunningRoutines(), 0u);
}

// The waits run one after the other: the real seconds begin to count only when the game seconds
// are over.
Routine Waits(float game, float real, std::vector<float>& at) {
  co_await WaitForSeconds{game};
  at.push_back(Time::unscaledTime());
  co_await WaitForSecondsRealtime{real};
  at.push_back(Time::unscaledTime());
}

TEST_F(RoutineTest, GameSecondsStopWhilePausedRealSecondsDoNot) {
  std::vector<float> at;
  host.StartCoroutine(Waits(1.0f, 1.0f, at));
  engine.RunFrames(5, 0.1f);
  Time::SetTimeScale(0);
  // Game time stands at 0.5 s while real time goes from 0.5 s to 2.5 s.
  engine.RunFrames(20, 0.1f);
  EXPECT_TRUE(at.empty());  // game clock stood at 0.5 s
  Time::SetTimeScale(1);
  engine.RunFrames(5, 0.1f);
  ASSERT_EQ(at.size(), 1u);
  // The last five frames bring game time to 1 s, at 0.5 + 2 + 0.5 = 3 s of real time.
  EXPECT_NEAR(at[0], 3.0f, 1e-3);
  Time::SetTimeScale(0);
  engine.RunFrames(10, 0.1f);
  ASSERT_EQ(at.size(), 2u);
  // The second wait began at 3 s and ends 1 s later, although the game clock is stopped
  // throughout.
  EXPECT_NEAR(at[1], 4.0f, 1e-3);
}

Routine Child(int& step) {
  step = 1;
  co_await NextFrame{};
  step = 2;
}
Routine Parent(int& step, bool& after) {
  co_await Child(step);
  after = true;
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToItsEnd) {
  int step = 0;
  bool after = false;
  host.StartCoroutine(Parent(step, after));
  // Awaiting starts the child at once, so its first step has already run inside StartCoroutine.
  EXPECT_EQ(step, 1);
  EXPECT_FALSE(after);
  engine.Tick(0.016f);
  EXPECT_EQ(step, 2);
  // The parent goes on in the frame its child ends, not one frame later.
  EXPECT_TRUE(after);
}

Routine UntilFlag(const bool& flag, int& done) {
  co_await WaitUntil{[&] { return flag; }};
  ++done;
}

TEST_F(RoutineTest, ConditionIsCheckedOnLaterFrames) {
  // The flag is true from the start, yet the wait still lasts until the next frame: the condition
  // is not tested inside the start call.
  bool flag = true;
  int done = 0;
  host.StartCoroutine(UntilFlag(flag, done));
  EXPECT_EQ(done, 0);
  engine.Tick(0.016f);
  EXPECT_EQ(done, 1);
}

// Counts once in the start call and once per frame after it, so n frames give n + 1 ticks.
Routine Forever(int& ticks) {
  for (;;) {
    ++ticks;
    co_await NextFrame{};
  }
}

TEST_F(RoutineTest, DeactivationAndDestructionStopRoutines) {
  int ticks = 0;
  host.StartCoroutine(Forever(ticks));
  engine.RunFrames(2);
  EXPECT_EQ(ticks, 3);
  host.gameObject().SetActive(false);
  engine.RunFrames(2);
  EXPECT_EQ(ticks, 3);
  // Showing the object again does not revive the stopped routine. The new one adds its first step,
  // 3 to 4, and is stopped before any frame, so 4 also proves that the old one stayed dead.
  host.gameObject().SetActive(true);
  auto id = host.StartCoroutine(Forever(ticks));
  host.StopCoroutine(id);
  engine.RunFrames(2);
  EXPECT_EQ(ticks, 4);
  host.StartCoroutine(Forever(ticks));
  SceneObject::DestroyImmediate(host.gameObject());
  engine.RunFrames(2);
  // The fifth tick is the first step of the routine started just before its host was destroyed.
  EXPECT_EQ(ticks, 5);
}

Routine HideSelf(Host& host, int& steps) {
  co_await NextFrame();
  host.gameObject().SetActive(false);  // stops this very routine
  ++steps;                             // the step still runs to its end
  co_await NextFrame();
  ++steps;
}

Routine StopSelf(Host& host, int& steps) {
  co_await NextFrame();
  // The calling routine is among those stopped. It can't be torn down while its own step is
  // running, so it goes on to the next wait and ends there.
  host.StopAllCoroutines();
  ++steps;
  co_await NextFrame();
  ++steps;
}

Routine WaitsForChild(int& step, bool& after) {
  co_await Child(step);
  after = true;
}

TEST_F(RoutineTest, RoutineStoppedFromItsOwnStepEndsAtItsNextWait) {
  int hidden = 0, stopped = 0;
  host.StartCoroutine(HideSelf(host, hidden));
  engine.RunFrames(3);
  EXPECT_EQ(hidden, 1);
  // HideSelf left the host hidden, so it is shown again before the next routine is started on it.
  host.gameObject().SetActive(true);
  host.StartCoroutine(StopSelf(host, stopped));
  engine.RunFrames(3);
  EXPECT_EQ(stopped, 1);
  EXPECT_EQ(host.RunningRoutines(), 0u);
}

TEST_F(RoutineTest, StoppingAParentStopsTheRoutineItWaitsFor) {
  int step = 0;
  bool after = false;
  host.StartCoroutine(WaitsForChild(step, after));
  // The child is still waiting for its next frame. It must go with its parent, or `step` would
  // become 2.
  host.StopAllCoroutines();
  engine.RunFrames(3);
  EXPECT_EQ(step, 1);
  EXPECT_FALSE(after);
}

Routine EndOfFrame(std::vector<std::string>& log) {
  co_await WaitForEndOfFrame{};
  log.push_back("end");
}
struct LateLogger : Component {
  // Not owned, and unset until the test assigns it, which must happen before the first LateUpdate.
  std::vector<std::string>* log;
  void LateUpdate() override { log->push_back("late"); }
};

TEST_F(RoutineTest, EndOfFrameRunsAfterLateUpdate) {
  std::vector<std::string> log;
  host.gameObject().AddComponent<LateLogger>().log = &log;
  engine.Tick(0.016f);
  // Drops the "late" of the warm-up frame, so that the list holds just the frame the routine waits
  // in.
  log.clear();
  host.StartCoroutine(EndOfFrame(log));
  engine.Tick(0.016f);
  EXPECT_EQ(log, (std::vector<std::string>{"late", "end"}));
}

// A chain of `depth` routines awaiting each other above one that throws, at once or a frame on.
Routine Collapses(bool later) {
  // Without this wait the exception is thrown in the first step, while StartCoroutine is still
  // running; with it, from within a frame.
  if (later) co_await NextFrame{};
  throw std::runtime_error("reef collapsed");
}
// With depth 1 the started routine awaits a depth 0 routine, which awaits the thrower. Each level
// records itself only after its await returns normally, so a failure that spreads properly leaves
// `resumed` empty.
Routine AwaitsCollapse(int depth, bool later, std::vector<int>& resumed) {
  if (depth == 0)
    co_await Collapses(later);
  else
    co_await AwaitsCollapse(depth - 1, later, resumed);
  resumed.push_back(depth);
}

TEST_F(RoutineTest, AFailingRoutineEndsEveryRoutineAwaitingIt) {
  const struct {
    const char* name;
    int depth;  // 0: the started routine awaits the thrower; 1: the thrower is a grandchild
    bool later;
  } cases[] = {{"child, first step", 0, false},
               {"child, later frame", 0, true},
               {"grandchild, first step", 1, false},
               {"grandchild, later frame", 1, true}};
  // Compared after each case to show that no routine of a failed chain stays behind in the
  // scheduler.
  const size_t before = RoutineScheduler::Current().Count();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh capture for each case, so the count below covers that case's failure alone.
    LogCapture log;
    int ticks = 0;
    host.StartCoroutine(Forever(ticks));  // a neighbour, which the failure leaves alone
    std::vector<int> resumed;
    host.StartCoroutine(AwaitsCollapse(c.depth, c.later, resumed));
    engine.RunFrames(3);
    EXPECT_TRUE(resumed.empty()) << "a routine went on after the one it awaited failed";
    // One line for the whole chain, not one for each routine that ended with it.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Has(LogLevel::Error,
                        "Routine of (anonymous namespace)::Host on 'Host' stopped by an error: "
                        "reef collapsed"))
        << log.Lines()[0].text;
    // The neighbour ticked once at its start and once in each of the three frames, so neither the
    // failure nor its clean-up cost it a turn.
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(host.RunningRoutines(), 1u);
    host.StopAllCoroutines();
    EXPECT_EQ(RoutineScheduler::Current().Count(), before);
  }
}

// Takes its own owner away (destroyed or hidden), then throws.
Routine LosesOwnerThenCollapses(Host& host, bool destroy, bool later) {
  if (later) co_await NextFrame{};
  if (destroy)
    SceneObject::DestroyImmediate(host.gameObject());
  else
    host.gameObject().SetActive(false);
  // By now the host may be gone, so nothing after its removal touches the reference. The routine's
  // own state has to last until this throw has been dealt with.
  throw std::runtime_error("reef collapsed");
}
Routine AwaitsLostOwner(Host& host, bool destroy, bool later, bool& resumed) {
  co_await LosesOwnerThenCollapses(host, destroy, later);
  resumed = true;
}

TEST_F(RoutineTest, ARoutineWhoseOwnerWentAwayFailsSafely) {
  const struct {
    const char* name;
    bool destroy;
    bool later;
    // A destroyed owner has no object left to name, so its message gives only the type; a hidden
    // one is still named.
    const char* line;
  } cases[] = {
      {"destroyed in the first step", true, false,
       "Routine of a destroyed (anonymous namespace)::Host stopped by an error: reef collapsed"},
      {"destroyed a frame on", true, true,
       "Routine of a destroyed (anonymous namespace)::Host stopped by an error: reef collapsed"},
      {"hidden a frame on", false, true,
       "Routine of (anonymous namespace)::Host on 'Diver' stopped by an error: reef collapsed"},
  };
  const size_t before = RoutineScheduler::Current().Count();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case takes its owner away, so each gets a new one.
    Host& diver = SceneObject::Create("Diver").AddComponent<Host>();
    LogCapture log;
    bool resumed = false;
    diver.StartCoroutine(AwaitsLostOwner(diver, c.destroy, c.later, resumed));
    engine.RunFrames(3);
    EXPECT_FALSE(resumed);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Has(LogLevel::Error, c.line)) << log.Lines()[0].text;
    EXPECT_EQ(RoutineScheduler::Current().Count(), before);
    // In the other cases `diver` refers to a destroyed component and must not be touched.
    if (!c.destroy) {
      EXPECT_EQ(diver.RunningRoutines(), 0u);
    }
  }
}

TEST(EventTest, HandlerMayUnsubscribeWhileRaised) {
  Event<int> ev;
  std::vector<int> seen;
  // Declared before the handler, which captures it by reference. Subscribe fills it in before the
  // first Raise, so the handler unsubscribes the right number.
  uint64_t first = 0;
  first = ev.Subscribe([&](int v) {
    seen.push_back(v);
    ev.Unsubscribe(first);
  });
  ev.Subscribe([&](int v) { seen.push_back(v * 10); });
  ev.Raise(1);
  ev.Raise(2);
  // The first Raise reaches both handlers, giving 1 and 10, although one leaves the list in the
  // middle of it. The second Raise reaches only the other, giving 20.
  EXPECT_EQ(seen, (std::vector<int>{1, 10, 20}));
}

}  // namespace
