/*
 * Runs the state machine an AnimatorController describes. Each frame LateUpdate calls Step, which
 * enters a pending state, looks for a transition, advances the clocks, fires the events passed and
 * completes a finished transition. Parameters of all types are floats in values_, at the same
 * index as in hashes_ and the controller. Callbacks may destroy the animator, play another state
 * or replace the controller; such changes of state raise serial_, and the code around a callback
 * compares it with a saved copy and stops when it differs.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/base/Log.h"
#include "platform/core/Assets.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"

namespace platform {

REEFSCOPE_COMPONENT(Animator);
// The controller's events call the animated object's methods by name: a scene checks them too.
[[maybe_unused]] static const bool kEventNames =
    ComponentRegistry::AddBoundNames("Animator", [](const Json& settings) {
      // Gathers the function names from the events of every state; without a controller that
      // loads, the list stays empty.
      std::vector<std::string> names;
      const auto it = settings.find("controller");
      if (it == settings.end() || !it->is_string()) return names;
      if (auto c = Assets::Load<const AnimatorController>(it->get<std::string>()))
        for (const AnimatorState& state : c->states)
          for (const AnimationEvent& e : state.events) names.push_back(e.function);
      return names;
    });

namespace {

using Type = AnimatorParameterType;

// Maps both ways: ids gives a name's identifier, and names holds that name at index identifier -
// 1.
struct NameTable {
  std::unordered_map<std::string, int> ids;
  std::vector<std::string> names;
};

NameTable& Names() {
  // Never emptied: game code keeps identifiers in statics for the whole run.
  static NameTable t;
  return t;
}

const std::string& NameOf(int id) {
  static const std::string unknown = "(unknown)";
  const auto& names = Names().names;
  // Identifiers start at 1, so 0, negative numbers and numbers not handed out yet all read as
  // unknown.
  return id > 0 && static_cast<size_t>(id) <= names.size() ? names[static_cast<size_t>(id) - 1]
                                                           : unknown;
}

// How many times an event at `e` has come up by state time `x` (inclusive or not), in a state
// that repeats every `loop` seconds (0: plays once).
float Occurrences(float x, float e, float loop, bool inclusive) {
  const bool reached = inclusive ? x >= e : x > e;
  if (!reached) return 0;
  if (loop <= 0) return 1;
  // With e = 0.25, loop = 1 and x = 2.25, the inclusive count is 3 (0.25, 1.25 and 2.25) and the
  // exclusive count is 2.
  return inclusive ? std::floor((x - e) / loop) + 1 : std::ceil((x - e) / loop);
}

}  // namespace

// Hands out the next number when a name first appears instead of computing a hash, so two names
// never collide. The number depends on the order of first use, so it must not be stored across
// runs.
int Animator::StringToHash(const std::string& name) {
  auto& t = Names();
  auto [it, added] = t.ids.try_emplace(name, static_cast<int>(t.names.size()) + 1);
  if (added) t.names.push_back(name);
  return it->second;
}

// Rebuilds everything derived from the controller; a null one leaves the lists empty and the
// animator idle. Exit listeners stay, since they go by state name.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  hashes_.clear();
  behaviours_.clear();
  warned_.clear();
  if (controller_) {
    for (const auto& p : controller_->parameters) hashes_.push_back(StringToHash(p.name));
    for (const auto& s : controller_->states) {
      // One list per state, even an empty one, because Enter and Exit index behaviours_ by state
      // number.
      auto& list = behaviours_.emplace_back();
      for (const auto& b : s.behaviours)
        if (auto made = StateMachineBehaviour::Create(b)) list.push_back(std::move(made));
    }
  }
  Restart();
}

// Puts parameters back to their defaults and marks the default state for entering. No callback
// runs here: the enter callbacks wait for the next Step, and the state left behind gets no exit
// callback.
void Animator::Restart() {
  values_.clear();
  current_ = {};
  next_ = {};
  inTransition_ = false;
  enterPending_ = false;
  ++serial_;
  if (!controller_) return;
  for (const auto& p : controller_->parameters) values_.push_back(p.defaultValue);
  current_.state = controller_->defaultState;
  enterPending_ = true;
}

// Finds the index shared by hashes_, values_ and the controller's parameters. Without a controller
// hashes_ is empty, so the result is -1 and the setters never touch the null pointer. A missing
// parameter is logged once per identifier until the controller is set again.
int Animator::ParameterIndex(int id, const char* use) const {
  for (size_t i = 0; i < hashes_.size(); ++i)
    if (hashes_[i] == id) return static_cast<int>(i);
  if (warned_.insert(id).second)
    Log::Warning("Animator on '" + gameObject().Path() + "': no parameter '" + NameOf(id) +
                 "' to " + use);
  return -1;
}

void Animator::SetTrigger(int id) {
  const int i = ParameterIndex(id, "set");
  // A parameter of another type is left alone without a warning. The 1 stays until a transition
  // that tests the trigger begins, or until a reset or restart.
  if (i >= 0 && controller_->parameters[static_cast<size_t>(i)].type == Type::Trigger)
    values_[static_cast<size_t>(i)] = 1;
}

void Animator::ResetTrigger(int id) {
  const int i = ParameterIndex(id, "reset");
  if (i >= 0 && controller_->parameters[static_cast<size_t>(i)].type == Type::Trigger)
    values_[static_cast<size_t>(i)] = 0;
}

void Animator::SetBool(int id, bool value) {
  const int i = ParameterIndex(id, "set");
  if (i >= 0 && controller_->parameters[static_cast<size_t>(i)].type == Type::Bool)
    values_[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(int id) const {
  const int i = ParameterIndex(id, "read");
  // Reading does not check the type: any non-zero value counts as true.
  return i >= 0 && values_[static_cast<size_t>(i)] != 0;
}

void Animator::SetFloat(int id, float value) {
  const int i = ParameterIndex(id, "set");
  if (i >= 0 && controller_->parameters[static_cast<size_t>(i)].type == Type::Float)
    values_[static_cast<size_t>(i)] = value;
}

float Animator::GetFloat(int id) const {
  const int i = ParameterIndex(id, "read");
  return i >= 0 ? values_[static_cast<size_t>(i)] : 0.0f;
}

void Animator::SetInteger(int id, int value) {
  const int i = ParameterIndex(id, "set");
  if (i >= 0 && controller_->parameters[static_cast<size_t>(i)].type == Type::Int)
    values_[static_cast<size_t>(i)] = static_cast<float>(value);
}

int Animator::GetInteger(int id) const {
  const int i = ParameterIndex(id, "read");
  // The cast drops the fraction, so a Float parameter at 2.7 reads as 2.
  return i >= 0 ? static_cast<int>(values_[static_cast<size_t>(i)]) : 0;
}

bool Animator::HasParameter(const std::string& name) const {
  return controller_ && controller_->FindParameter(name) >= 0;
}

// Not wrapped for loops: 2.5 seconds into a state of length 1 gives 2.5.
float Animator::Normalized(const Playing& p) const {
  const float length = controller_->states[static_cast<size_t>(p.state)].length;
  return length > 0 ? p.time / length : 1.0f;  // a state without length is over at once
}

AnimatorStateInfo Animator::Info(const Playing& p) const {
  AnimatorStateInfo info;
  if (!controller_ || p.state < 0) return info;
  const AnimatorState& s = controller_->states[static_cast<size_t>(p.state)];
  info.name = s.name;
  info.shortNameHash = StringToHash(s.name);
  // There is a single layer, index 0, so its name is a fixed prefix.
  info.fullPathHash = StringToHash("Base Layer." + s.name);
  info.normalizedTime = Normalized(p);
  info.length = s.length;
  info.speed = s.speed;
  info.loop = s.loop;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layerIndex) const {
  return layerIndex == 0 ? Info(current_) : AnimatorStateInfo{};
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layerIndex) const {
  return layerIndex == 0 && inTransition_ ? Info(next_) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layerIndex) const {
  return layerIndex == 0 && inTransition_;
}

// Jumps to the state at once and cuts off a running transition; the layer argument is ignored. The
// new state is in place before the callbacks run: first the exit of the old state, then that of a
// half-finished transition's target, then the enter. A callback that changes the state again drops
// the rest.
void Animator::Play(const std::string& stateName, int, float normalizedTime) {
  const int state = controller_ ? controller_->FindState(stateName) : -1;
  if (state < 0) {
    Log::Warning("Animator on '" + gameObject().Path() + "': no state '" + stateName + "' to play");
    return;
  }
  const Playing left = current_;
  const Playing leftNext = next_;
  const bool wasTransition = inTransition_;
  const float length = controller_->states[static_cast<size_t>(state)].length;
  // A negative start counts as 0; 0.5 in a state of length 4 starts at 2 seconds.
  current_ = {state, std::max(0.0f, normalizedTime) * length, true};
  inTransition_ = false;
  // This call enters the state itself, so the next Step must not do it again.
  enterPending_ = false;
  ++serial_;
  const uint64_t mine = serial_;
  if (left.state >= 0 && (!Exit(left) || serial_ != mine)) return;
  if (wasTransition && (!Exit(leftNext) || serial_ != mine)) return;
  Enter(state);
}

// Returns the identifier that RemoveStateExitListener takes; the counter only goes up, so a
// removed listener's number is not handed out again.
int Animator::AddStateExitListener(const std::string& stateName, StateListener listener) {
  listeners_.push_back({nextListenerId_, stateName, std::move(listener)});
  return nextListenerId_++;
}

void Animator::RemoveStateExitListener(int id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                  [id](const Listener& l) { return l.id == id; }),
                   listeners_.end());
}

bool Animator::Enter(int state) {
  const Handle self = handle();
  const AnimatorStateInfo info = Info({state, 0, true});
  const uint64_t mine = serial_;
  // A copy, because a callback may call SetController, which clears behaviours_ during the loop.
  const auto list = behaviours_[static_cast<size_t>(state)];
  for (const auto& b : list) {
    b->OnStateEnter(*this, info, 0);
    // The order matters: once the animator is destroyed, only the handle may be used, and reading
    // serial_ would touch freed memory.
    if (!Object::IsAlive(self) || serial_ != mine) return false;
  }
  return true;
}

// Tells the state's behaviours first, then the listeners registered for its name. A behaviour that
// changes the state ends the call before any listener hears of it.
bool Animator::Exit(const Playing& p) {
  const Handle self = handle();
  const AnimatorStateInfo info = Info(p);
  const uint64_t mine = serial_;
  const auto list = behaviours_[static_cast<size_t>(p.state)];
  for (const auto& b : list) {
    b->OnStateExit(*this, info, 0);
    if (!Object::IsAlive(self) || serial_ != mine) return false;
  }
  // A copy: a listener may add or remove listeners.
  const auto listeners = listeners_;
  for (const auto& l : listeners) {
    if (l.state != info.name || !l.call) continue;
    l.call(*this, info);
    // A change of state does not stop this loop, so the remaining listeners still hear of the
    // exit; the return value reports the change.
    if (!Object::IsAlive(self)) return false;
  }
  return serial_ == mine;
}

// All conditions must hold, so a transition without any passes at once. Triggers and bools are
// tested as zero or non-zero.
bool Animator::Conditions(const AnimatorTransition& t) const {
  for (const auto& c : t.conditions) {
    const float v = values_[static_cast<size_t>(c.parameter)];
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        ok = v != 0;
        break;
      case AnimatorConditionMode::IfNot:
        ok = v == 0;
        break;
      case AnimatorConditionMode::Greater:
        ok = v > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = v < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        // The threshold is rounded to a whole number, so 2.6 compares as 3.
        ok = v == std::round(c.threshold);
        break;
      case AnimatorConditionMode::NotEqual:
        ok = v != std::round(c.threshold);
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// Tries transitions from any state (from is -1) before those of the current state; within each
// group the first in the controller's order that passes wins. False means a callback changed or
// destroyed the animator, so the caller must stop; finding no transition gives true.
bool Animator::EvaluateTransitions() {
  for (const bool any : {true, false})
    for (const auto& t : controller_->transitions) {
      if (any ? t.from != -1 : t.from != current_.state) continue;
      if (any && !t.canTransitionToSelf && t.to == current_.state) continue;
      // The time is not wrapped, so in a looping state an exit time of 0.75 stays met in all later
      // loops.
      if (t.hasExitTime && Normalized(current_) < t.exitTime) continue;
      if (!Conditions(t)) continue;
      return Begin(t);
    }
  return true;
}

bool Animator::Begin(const AnimatorTransition& t) {
  // Uses up the triggers this transition tested, so one SetTrigger causes one transition. This
  // happens before the callbacks, so a trigger set by one of them survives.
  for (const auto& c : t.conditions)
    if (controller_->parameters[static_cast<size_t>(c.parameter)].type == Type::Trigger)
      values_[static_cast<size_t>(c.parameter)] = 0;
  const int to = t.to;  // `t` lives in the controller, which game code may replace
  ++serial_;
  const uint64_t mine = serial_;
  // With a duration both states play side by side: the target is entered now, and the old state
  // exits only when Step completes the transition. Without one, exit and enter follow each other
  // here.
  if (t.duration > 0) {
    inTransition_ = true;
    transitionTime_ = 0;
    transitionDuration_ = t.duration;
    next_ = {to, 0, true};
    return Enter(to) && serial_ == mine;
  }
  const Playing left = current_;
  current_ = {to, 0, true};
  if (!Exit(left) || serial_ != mine) return false;
  return Enter(to) && serial_ == mine;
}

bool Animator::Advance(Playing& p, float deltaTime) {
  const AnimatorState& s = controller_->states[static_cast<size_t>(p.state)];
  float rate = s.speed;
  if (s.speedParameter >= 0) rate *= values_[static_cast<size_t>(s.speedParameter)];
  const float before = p.time;
  const bool fresh = p.fresh;
  // Only the first step after entering counts an event lying exactly at the start time; later
  // steps treat it as already fired.
  p.fresh = false;
  const float step = deltaTime * rate;
  // Playing backwards stops at 0 and fires no events.
  if (step < 0) {
    p.time = std::max(0.0f, p.time + step);
    return true;
  }
  p.time += step;
  const float now = p.time;
  const float loop = s.loop ? s.length : 0;
  // The events whose time the state passed, in the order they came up.
  std::vector<std::pair<float, const AnimationEvent*>> due;
  for (const auto& e : s.events) {
    const float upTo = Occurrences(now, e.time, loop, true);
    // For an event at 0.25 in a loop of length 1, a step from 0.9 to 2.3 raises the count from 1
    // to 3. It fires once, with the time of its last occurrence, 2.25.
    if (upTo > Occurrences(before, e.time, loop, !fresh)) {
      // Each event fires at most once per step, however many loops the step spans.
      due.push_back({e.time + (upTo - 1) * loop, &e});
    }
  }
  // A stable sort keeps events due at the same moment in the controller's order.
  std::stable_sort(due.begin(), due.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  const Handle self = handle();
  const uint64_t mine = serial_;
  const auto keep = controller_;  // an event may replace the controller
  for (const auto& [when, e] : due) {
    // A name is recorded only when the call finds no receiver, so each is reported once.
    if (!Handlers::Invoke(gameObject(), e->function, e->arg) &&
        silentEvents_.insert(e->function).second)
      Log::Warning("Animation event '" + e->function + "' of state '" + s.name + "' on '" +
                   gameObject().Path() + "' has no receiver");
    if (!Object::IsAlive(self) || serial_ != mine) return false;
  }
  return true;
}

void Animator::Step(float deltaTime) {
  if (!controller_ || current_.state < 0) return;
  if (enterPending_) {
    // Cleared before the callbacks, so that a Restart made by one of them can set it again for the
    // next Step.
    enterPending_ = false;
    const uint64_t mine = serial_;
    if (!Enter(current_.state) || serial_ != mine) return;
  }
  // No new transition is looked for while one is running.
  if (!inTransition_ && !EvaluateTransitions()) return;
  const float dt = deltaTime * speed;
  // Taken only now, because a transition that has just begun raised serial_ itself.
  const uint64_t mine = serial_;
  if (!Advance(current_, dt) || serial_ != mine) return;
  if (!inTransition_) return;
  if (!Advance(next_, dt) || serial_ != mine) return;
  // Uses the scaled time, so a speed of 0 freezes a transition along with the states.
  transitionTime_ += dt;
  if (transitionTime_ < transitionDuration_) return;
  const Playing left = current_;
  // The target carries on with the time it gathered during the transition. It was entered at the
  // start, so only the old state's exit is still owed.
  current_ = next_;
  inTransition_ = false;
  ++serial_;
  Exit(left);
}

// Runs after Update, so parameters that Update sets take effect in the same frame.
void Animator::LateUpdate() {
  Step(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void Animator::OnEnable() {
  // Enabling again after an OnDisable starts over from the default state, unless the state is to
  // be kept.
  if (wasDisabled_ && !keepStateOnDisable) Restart();
  wasDisabled_ = false;
}

void Animator::OnDisable() {
  wasDisabled_ = true;
}

void Animator::Configure(const Settings& s) {
  speed = s.Float("speed", speed);
  keepStateOnDisable = s.Bool("keepStateOnDisable", keepStateOnDisable);
  unscaledTime = s.Bool("unscaledTime", unscaledTime);
  // SetController also restarts the machine, so it is called only when a controller was obtained.
  if (auto c = Assets::FromSetting<const AnimatorController>(s, "controller"))
    SetController(std::move(c));
}

}  // namespace platform
