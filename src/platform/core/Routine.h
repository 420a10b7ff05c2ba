#pragma once
// Routines: resumable sequences written as C++20 coroutines. A routine started on a component
// runs its first step inside the start call, is then resumed by the frame loop, and dies with
// its component (or when the component's object is deactivated). A routine that throws ends,
// and so does every routine awaiting it, up to the one started on the component: one error line
// names the component and the error, and no awaiting routine goes on as if nothing happened.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace platform {

class Component;
class Routine;

/// @brief The coroutine state of a routine. Engine internals; game code never touches it.
struct RoutinePromise {
  enum class Wait : uint8_t { None, NextFrame, EndOfFrame, GameSeconds, RealSeconds, Check, Child };

  Wait wait = Wait::None;
  bool finished = false;
  bool cancelled = false;  // stopped while running: it is never resumed again
  bool failed = false;     // ended by an error: the routines awaiting it end too
  int64_t suspendedFrame = 0;
  double until = 0;
  bool (*check)(const void*) = nullptr;  // for Check waits; `checkArg` lives in the awaiter
  const void* checkArg = nullptr;
  std::coroutine_handle<> continuation;  // the routine waiting for this one to end
  RoutinePromise* child = nullptr;       // the routine this one waits for, if any
  RoutinePromise* parent = nullptr;      // the routine waiting for this one, if any
  Component* owner = nullptr;            // read only through `liveOwner`: the owner may be gone
  Handle ownerHandle;                    // proves `owner` is still the component it was
  const std::type_info* ownerType = nullptr;  // still names the owner's type once it is gone
  uint64_t id = 0;
  int slot = -1;

  /// @brief The component the routine runs on, or null once it has been destroyed.
  [[nodiscard]] Component* liveOwner() const noexcept {
    return owner && Object::IsAlive(ownerHandle) ? owner : nullptr;
  }

  Routine get_return_object() noexcept;
  std::suspend_always initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept;
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  void unhandled_exception() noexcept;
  ~RoutinePromise();
};

/// @brief A routine: move-only, owns its coroutine. Start it with `Component::StartCoroutine`,
/// or `co_await` it from another routine to run it to its end.
class [[nodiscard]] Routine {
 public:
  using promise_type = RoutinePromise;
  using Handle = std::coroutine_handle<RoutinePromise>;

  Routine() = default;
  explicit Routine(Handle h) noexcept : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  /// @brief True when the routine has run to its end (or holds nothing).
  [[nodiscard]] bool done() const noexcept { return !handle_ || handle_.promise().finished; }
  [[nodiscard]] Handle handle() const noexcept { return handle_; }

  // Awaiting a routine runs it as part of the awaiting one.
  bool await_ready() const noexcept { return done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

 private:
  Handle handle_;
};

/// @brief Resumes after this frame, on the next frame's routine step.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept;
  void await_resume() const noexcept {}
};

/// @brief Resumes at the end of this frame, after every LateUpdate.
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept;
  void await_resume() const noexcept {}
};

/// @brief Resumes once `seconds` of game time (scaled) have passed.
struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept;
  void await_resume() const noexcept {}
};

/// @brief Resumes once `seconds` of real time (unscaled) have passed; runs while paused.
struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept;
  void await_resume() const noexcept {}
};

/// @brief Resumes on the first later frame on which `condition` holds.
// Awaiters whose members own something (a condition, a web request) declare a constructor, and
// routines await them through a named awaiter rather than a temporary:
//   platform::SendWebRequest send{request};
//   co_await send;
// GCC 12 destroys a temporary awaiter twice (a condition built from a lambda too, seen under
// AddressSanitizer), which would free the condition in use or drop the request's reference
// count once too often while the routine still reads its answer.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept;
  void await_resume() const noexcept {}
};

/// @brief Suspends `h` until the first later frame on which `check(arg)` holds; for awaiters of
/// the engine's other parts (a web request). `check` is required; `arg` must outlive the wait.
void SuspendUntil(std::coroutine_handle<RoutinePromise> h, bool (*check)(const void*),
                  const void* arg) noexcept;

/// @brief Identifies a started routine, for stopping it. Stays safe after the routine ends.
struct RoutineId {
  uint64_t value = 0;
  explicit operator bool() const noexcept { return value != 0; }
};

/// @brief Steps every started routine once per frame. One per engine.
class RoutineScheduler {
 public:
  /// @brief Registers a routine that is about to run its first step (registered only once).
  void Add(RoutinePromise& p);
  void Remove(RoutinePromise& p) noexcept;
  /// @brief Resumes routines whose frame, time or condition wait is over.
  void StepFrame();
  /// @brief Resumes routines waiting for the end of the frame.
  void StepEndOfFrame();
  /// @brief Drops empty slots (end of frame); no allocation in steady state.
  void Compact();
  [[nodiscard]] size_t Count() const noexcept { return live_; }

  /// @brief Runs one step of `h`, which has not ended; stopped routines are kept until no step
  /// is running.
  void Step(std::coroutine_handle<RoutinePromise> h);
  /// @brief True while some routine's step is running.
  [[nodiscard]] bool Stepping() const noexcept { return depth_ > 0; }
  /// @brief Stops `routine` (and the routines it waits for). A routine stopped from inside a
  /// running step (its own, or one it waits on) is destroyed once that step has suspended.
  void Stop(Routine&& routine);

  static RoutineScheduler& Current();

 private:
  void Resume(size_t i);
  std::vector<RoutinePromise*> slots_;
  std::vector<Routine> graveyard_;
  int depth_ = 0;
  size_t live_ = 0;
  uint64_t nextId_ = 1;
};

}  // namespace platform
