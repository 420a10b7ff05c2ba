/*
 * Runs routines as chains of coroutines over one shared table of slots. A wait writes on the
 * promise what it waits for; StepFrame and StepEndOfFrame walk the table and resume what is due
 * through Resume and Step. Awaiting a routine links child and parent, and the child's end hands
 * control straight back to the parent. Stopping or failing marks the chain cancelled and empties
 * its slots, while frames are destroyed only when no step is running. Walks rely on slots keeping
 * their places, so only Compact moves them, and it must run outside a walk.
 */
#include "platform/core/Routine.h"

#include <exception>
#include <string>

#include "platform/base/Assert.h"
#include "platform/base/Log.h"
#include "platform/base/TypeName.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace platform {
namespace {

// "Routine of Tagger on 'Diver'", or of a destroyed one, whose object cannot be asked.
std::string RoutineOf(const RoutinePromise& p) {
  if (!p.ownerType) return "Routine";
  const std::string type = TypeName(*p.ownerType);
  const Component* owner = p.liveOwner();
  if (!owner) return "Routine of a destroyed " + type;
  return "Routine of " + type + " on '" + owner->gameObject().name() + "'";
}

// A failed routine takes every routine awaiting it down with it: the one started on the
// component is stopped, which stops the whole chain beneath it once the step has unwound.
void EndChainOf(RoutinePromise& failed) {
  REEFSCOPE_ASSERT(RoutineScheduler::Current().Stepping(), "a routine ended outside its step");
  RoutinePromise* root = &failed;
  while (root->parent) root = root->parent;
  // Read before the loop, which cancels the root too and would make every failure look already
  // stopped.
  const bool stopped = root->cancelled;  // stopped already, from inside this very step
  for (RoutinePromise* p = &failed; p; p = p->parent) {
    p->cancelled = true;
    RoutineScheduler::Current().Remove(*p);
  }
  if (Component* owner = root->liveOwner(); owner && !stopped)
    owner->StopCoroutine(RoutineId{root->id});
}

}  // namespace

Routine RoutinePromise::get_return_object() noexcept {
  return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
}

// Returning the parent's handle resumes it inside the same step, so a parent goes on in the frame
// its child ends, without waiting for the scheduler.
std::coroutine_handle<> RoutinePromise::FinalAwaiter::await_suspend(
    std::coroutine_handle<RoutinePromise> h) noexcept {
  RoutinePromise& p = h.promise();
  p.finished = true;
  p.wait = Wait::None;
  auto next = std::exchange(p.continuation, {});
  // Must precede the test below: it cancels this routine as well, and that is what keeps the
  // parent from being resumed.
  if (p.failed) EndChainOf(p);
  // A stopped or failed routine's waiting parent is stopped too; it must not go on.
  if (next && !p.cancelled) return next;
  return std::noop_coroutine();
}

void RoutinePromise::unhandled_exception() noexcept {
  // Errors never cross components: a failing routine ends and says why, once.
  failed = true;
  std::string what = "an unknown error";
  try {
    // Rethrows the exception being handled to learn its type; this works because the language
    // calls this function from inside the catching handler.
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  Log::Error(RoutineOf(*this) + " stopped by an error: " + what);
}

// Unlinks both neighbours so neither keeps a pointer to a dead promise. The comparisons matter
// when a parent has awaited A and now awaits B: destroying A must not clear the link to B.
RoutinePromise::~RoutinePromise() {
  if (parent && parent->child == this) parent->child = nullptr;
  if (child && child->parent == this) child->parent = nullptr;
  if (slot >= 0) RoutineScheduler::Current().Remove(*this);
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(o.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  RoutinePromise& child = handle_.promise();
  // A routine that was stopped during its own step may still reach a co_await; the child is then
  // neither registered nor run.
  if (parent.promise().cancelled) return std::noop_coroutine();
  parent.promise().child = &child;
  child.parent = &parent.promise();
  child.owner = parent.promise().owner;
  child.ownerHandle = parent.promise().ownerHandle;
  child.ownerType = parent.promise().ownerType;
  child.continuation = parent;
  parent.promise().wait = RoutinePromise::Wait::Child;
  // The child needs its own slot because its waits are its own. The parent keeps its slot, but
  // StepFrame never finds a Child wait due.
  RoutineScheduler::Current().Add(child);
  return handle_;  // the child's first step runs now
}

namespace {
void Suspend(std::coroutine_handle<RoutinePromise> h, RoutinePromise::Wait w) {
  RoutinePromise& p = h.promise();
  p.wait = w;
  p.suspendedFrame = Time::frameCount();
}
}  // namespace

void NextFrame::await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
  Suspend(h, RoutinePromise::Wait::NextFrame);
}

void WaitForEndOfFrame::await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
  Suspend(h, RoutinePromise::Wait::EndOfFrame);
}

void WaitForSeconds::await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
  Suspend(h, RoutinePromise::Wait::GameSeconds);
  // At time 10 a wait of 2.5 gives 12.5, and the first later frame at or past that resumes. Zero
  // or negative seconds still wait for the next frame.
  h.promise().until = static_cast<double>(Time::time()) + seconds;
}

void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
  Suspend(h, RoutinePromise::Wait::RealSeconds);
  h.promise().until = static_cast<double>(Time::unscaledTime()) + seconds;
}

void WaitUntil::await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
  Suspend(h, RoutinePromise::Wait::Check);
  // The awaiter lives in the suspended coroutine's frame, so this address holds for the whole
  // wait.
  h.promise().checkArg = &condition;
  h.promise().check = [](const void* arg) {
    const auto& f = *static_cast<const std::function<bool()>*>(arg);
    // An empty condition counts as met; calling it would throw.
    return !f || f();
  };
}

void SuspendUntil(std::coroutine_handle<RoutinePromise> h, bool (*check)(const void*),
                  const void* arg) noexcept {
  REEFSCOPE_ASSERT(check != nullptr, "a routine suspended until a check that does not exist");
  Suspend(h, RoutinePromise::Wait::Check);
  h.promise().checkArg = arg;
  h.promise().check = check;
}

RoutineScheduler& RoutineScheduler::Current() {
  static RoutineScheduler scheduler;
  return scheduler;
}

void RoutineScheduler::Add(RoutinePromise& p) {
  REEFSCOPE_ASSERT(p.slot < 0, "a routine started twice");
  p.slot = static_cast<int>(slots_.size());
  // Ids start at 1, so 0 can mean both not numbered yet and, in RoutineId, no routine.
  if (p.id == 0) p.id = nextId_++;
  slots_.push_back(&p);
  ++live_;
}

// Empties the slot instead of erasing it, so indexes held by a running walk stay right. A second
// call changes nothing, as the slot number is already -1.
void RoutineScheduler::Remove(RoutinePromise& p) noexcept {
  if (p.slot >= 0 && static_cast<size_t>(p.slot) < slots_.size() && slots_[p.slot] == &p) {
    slots_[p.slot] = nullptr;
    --live_;
  }
  p.slot = -1;
}

void RoutineScheduler::Step(std::coroutine_handle<RoutinePromise> h) {
  REEFSCOPE_ASSERT(!h.promise().finished, "a routine resumed after its end");
  // Steps nest when a routine starts another one inside its own step; only the outermost may empty
  // the graveyard.
  ++depth_;
  h.resume();
  if (--depth_ == 0 && !graveyard_.empty()) {
    // Swapped out first, so destructors run by the dying frames meet an empty graveyard_ and not
    // one being cleared.
    std::vector<Routine> dead;
    dead.swap(graveyard_);
  }
}

void RoutineScheduler::Stop(Routine&& routine) {
  if (!routine.handle()) return;
  for (RoutinePromise* p = &routine.handle().promise(); p; p = p->child) {
    p->cancelled = true;
    Remove(*p);
  }
  // Destroying a frame whose step is running would pull the floor from under it.
  if (depth_ > 0)
    graveyard_.push_back(std::move(routine));
  else
    Routine dying = std::move(routine);
}

void RoutineScheduler::Resume(size_t i) {
  RoutinePromise* p = slots_[i];
  p->wait = RoutinePromise::Wait::None;
  Step(std::coroutine_handle<RoutinePromise>::from_promise(*p));
  // The step may have ended this routine, or others; read the slot again.
  p = slots_[i];
  // The index is still good after the step, since steps only append or empty slots.
  if (p && p->finished)
    if (Component* owner = p->liveOwner()) owner->ReleaseFinishedRoutines({});
}

void RoutineScheduler::StepFrame() {
  const int64_t frame = Time::frameCount();
  const double now = Time::time(), realNow = Time::unscaledTime();
  // Routines added during this walk are visited too, but none is due in its own frame.
  for (size_t i = 0; i < slots_.size(); ++i) {
    RoutinePromise* p = slots_[i];
    // A routine suspended in frame 7 is first looked at in frame 8, whatever it waits for.
    if (!p || p->finished || p->cancelled || p->suspendedFrame >= frame) continue;
    bool due = false;
    switch (p->wait) {
      case RoutinePromise::Wait::NextFrame:
        due = true;
        break;
      case RoutinePromise::Wait::GameSeconds:
        due = now >= p->until;
        break;
      case RoutinePromise::Wait::RealSeconds:
        due = realNow >= p->until;
        break;
      case RoutinePromise::Wait::Check:
        due = p->check(p->checkArg);
        break;
      default:
        break;
    }
    if (due) Resume(i);
  }
}

void RoutineScheduler::StepEndOfFrame() {
  for (size_t i = 0; i < slots_.size(); ++i) {
    RoutinePromise* p = slots_[i];
    // Has no frame test, since a wait begun earlier in this frame is due now. A resumed routine
    // that waits for the end of frame again has its slot behind the walk and goes on next frame.
    if (p && !p->finished && !p->cancelled && p->wait == RoutinePromise::Wait::EndOfFrame)
      Resume(i);
  }
}

// With slots A, empty, B, live_ is 2 and the size 3: B moves to index 1 and the table shrinks to
// 2. Each promise's slot must follow its move, or Remove would no longer find it.
void RoutineScheduler::Compact() {
  if (live_ == slots_.size()) return;
  size_t out = 0;
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (!slots_[i]) continue;
    slots_[i]->slot = static_cast<int>(out);
    slots_[out++] = slots_[i];
  }
  slots_.resize(out);
}

}  // namespace platform
