/*
 * Turns the JSON of an animator controller into a graph whose parts refer to each other by index.
 * Parameters are read first, then states, then transitions, because each later part looks up names
 * in the lists already filled. A fault in the data mostly throws `AssetError` and gives up the
 * whole controller. An unknown behaviour name, or a transition with nothing to wait for, is only
 * logged and left out.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>

#include "platform/anim/StateMachineBehaviour.h"
#include "platform/base/Log.h"
#include "platform/core/AssetFields.h"
#include "platform/core/Assets.h"

namespace platform {

// Initialising this constant is what registers the loader; its value is not read.
[[maybe_unused]] static const bool kLoader =
    Assets::AddLoader<AnimatorController>("AnimatorController", &AnimatorController::FromJson);
namespace {

AnimatorParameterType ParameterType(const std::string& t, const std::string& which) {
  if (t == "Trigger") return AnimatorParameterType::Trigger;
  if (t == "Bool") return AnimatorParameterType::Bool;
  if (t == "Float") return AnimatorParameterType::Float;
  if (t == "Int") return AnimatorParameterType::Int;
  throw AssetError(which + ": type should be \"Trigger\", \"Bool\", \"Float\" or \"Int\"");
}

// Refuses a mode that the parameter's type can't answer, so a mismatch shows at load and not
// during play.
AnimatorConditionMode Mode(const std::string& m, AnimatorParameterType type,
                           const std::string& which) {
  using M = AnimatorConditionMode;
  using T = AnimatorParameterType;
  const bool isSwitch = type == T::Trigger || type == T::Bool;
  auto need = [&](bool ok, M mode) {
    if (!ok) throw AssetError(which + ": \"" + m + "\" does not fit the parameter's type");
    return mode;
  };
  if (m == "If") return need(isSwitch, M::If);
  // Bools only: a trigger can be tested for being set, not for being clear.
  if (m == "IfNot") return need(type == T::Bool, M::IfNot);
  if (m == "Greater") return need(!isSwitch, M::Greater);
  if (m == "Less") return need(!isSwitch, M::Less);
  // Floats get no equality test, only `Greater` and `Less`.
  if (m == "Equals") return need(type == T::Int, M::Equals);
  if (m == "NotEqual") return need(type == T::Int, M::NotEqual);
  throw AssetError(which + ": mode should be If, IfNot, Greater, Less, Equals or NotEqual");
}

// Returns a reference into `json`, which must outlive its use. A missing key gives the shared
// empty list, static so that the reference stays valid, and callers can loop without a check.
const Json& List(const Json& json, const char* key) {
  static const Json empty = Json::array();
  const Json* v = asset::Member(json, key);
  if (!v) return empty;
  if (!v->is_array()) throw AssetError(std::string("\"") + key + "\" should be a list");
  return *v;
}

// A string is passed on without its quotes, other values as JSON text: 3 becomes "3" and true
// becomes "true". No "arg" gives an empty string.
std::string ArgText(const Json& e) {
  const Json* a = asset::Member(e, "arg");
  if (!a) return {};
  return a->is_string() ? a->get<std::string>() : a->dump();
}

void ReadParameters(AnimatorController& c, const Json& json) {
  for (const Json& p : List(json, "parameters")) {
    // Each entry is either added or throws, so the size is also the entry's position in the file.
    const std::string which = "parameter " + std::to_string(c.parameters.size());
    if (!p.is_object()) throw AssetError(which + " should be an object");
    AnimatorParameter param;
    param.name = asset::Text(p, "name");
    if (param.name.empty()) throw AssetError(which + " needs a \"name\"");
    if (c.FindParameter(param.name) >= 0)
      throw AssetError("parameter '" + param.name + "' is listed twice");
    param.type = ParameterType(asset::Text(p, "type"), "parameter '" + param.name + "'");
    // Every type keeps its default in one float: true is stored as 1, and a parameter without a
    // default starts at 0.
    if (const Json* d = asset::Member(p, "default")) {
      if (d->is_boolean())
        param.defaultValue = d->get<bool>() ? 1.0f : 0.0f;
      else if (d->is_number())
        param.defaultValue = d->get<float>();
      else
        throw AssetError("parameter '" + param.name + "': \"default\" should be a value");
    }
    c.parameters.push_back(std::move(param));
  }
}

void ReadStates(AnimatorController& c, const Json& json, const std::string& source) {
  for (const Json& s : List(json, "states")) {
    const std::string which = "state " + std::to_string(c.states.size());
    if (!s.is_object()) throw AssetError(which + " should be an object");
    AnimatorState state;
    state.name = asset::Text(s, "name");
    if (state.name.empty()) throw AssetError(which + " needs a \"name\"");
    if (c.FindState(state.name) >= 0)
      throw AssetError("state '" + state.name + "' is listed twice");
    const std::string named = "state '" + state.name + "'";
    state.length = asset::Number(s, "length", state.length);
    if (state.length < 0) throw AssetError(named + ": \"length\" should be 0 or more");
    state.loop = asset::Flag(s, "loop", state.loop);
    state.speed = asset::Number(s, "speed", state.speed);
    // Parameters must have been read by now. The test for -1 comes first, since a missing
    // parameter must not be used as an index.
    if (const std::string p = asset::Text(s, "speedParameter"); !p.empty()) {
      state.speedParameter = c.FindParameter(p);
      if (state.speedParameter < 0 ||
          c.parameters[static_cast<size_t>(state.speedParameter)].type !=
              AnimatorParameterType::Float)
        throw AssetError(named + ": \"speedParameter\" should name a Float parameter");
    }
    for (const Json& e : List(s, "events")) {
      AnimationEvent ev{asset::Number(e, "time", 0), asset::Text(e, "function"), ArgText(e)};
      if (ev.function.empty()) throw AssetError(named + ": an event needs a \"function\"");
      // Both ends are allowed: in a state of length 1.5 an event at 1.5 is accepted and one at 1.6
      // throws.
      if (ev.time < 0 || ev.time > state.length)
        throw AssetError(named + ": event '" + ev.function + "' lies outside the state");
      state.events.push_back(std::move(ev));
    }
    // The stable sort keeps events with equal times in file order.
    std::stable_sort(state.events.begin(), state.events.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    for (const Json& b : List(s, "behaviours")) {
      if (!b.is_string()) throw AssetError(named + ": \"behaviours\" should hold names");
      // An unknown name costs the state only that behaviour; the controller still loads.
      if (StateMachineBehaviour::Has(b.get<std::string>()))
        state.behaviours.push_back(b.get<std::string>());
      else
        Log::Error(source + ": " + named + ": unknown behaviour '" + b.get<std::string>() + "'");
    }
    c.states.push_back(std::move(state));
  }
}

// "Any" gives -1 only where `allowAny` is set, and there it wins over a state of that name.
// Elsewhere it is looked up like other names, so -1 never gets into `to`.
int StateIndex(const AnimatorController& c, const Json& t, const char* key, bool allowAny,
               const std::string& which) {
  const std::string name = asset::Text(t, key);
  if (allowAny && name == "Any") return -1;
  const int i = c.FindState(name);
  if (i < 0) throw AssetError(which + ": no state '" + name + "' to go " + key);
  return i;
}

void ReadTransitions(AnimatorController& c, const Json& json, const std::string& source) {
  size_t n = 0;
  for (const Json& t : List(json, "transitions")) {
    // Counts skipped transitions too, so the number in a message matches the place in the file.
    const std::string which = "transition " + std::to_string(n++);
    if (!t.is_object()) throw AssetError(which + " should be an object");
    AnimatorTransition tr;
    tr.from = StateIndex(c, t, "from", true, which);
    tr.to = StateIndex(c, t, "to", false, which);
    tr.hasExitTime = asset::Flag(t, "hasExitTime", false);
    tr.exitTime = asset::Number(t, "exitTime", tr.exitTime);
    // A negative duration becomes 0.
    tr.duration = std::max(0.0f, asset::Number(t, "duration", 0));
    tr.canTransitionToSelf = asset::Flag(t, "canTransitionToSelf", true);
    for (const Json& cond : List(t, "conditions")) {
      const std::string param = asset::Text(cond, "param");
      const int p = c.FindParameter(param);
      if (p < 0) throw AssetError(which + ": no parameter '" + param + "'");
      const auto type = c.parameters[static_cast<size_t>(p)].type;
      // The mode defaults to "If", so a condition on a number parameter must name its mode or it
      // throws.
      tr.conditions.push_back({p, Mode(asset::Text(cond, "mode", "If"), type, which),
                               asset::Number(cond, "threshold", 0)});
    }
    // With nothing to wait for, such a transition would fire on every frame.
    if (tr.conditions.empty() && (tr.from < 0 || !tr.hasExitTime)) {
      Log::Error(source + ": " + which + " has no condition" +
                 (tr.from < 0 ? "" : " and no exit time") + "; it is left out");
      continue;
    }
    c.transitions.push_back(std::move(tr));
  }
}

}  // namespace

// Names match exactly, including case. While loading, the search sees only the states added so
// far, which is how `ReadStates` finds duplicates.
int AnimatorController::FindState(const std::string& stateName) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(const std::string& parameterName) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == parameterName) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& json,
                                                                 const std::string& source) {
  if (!json.is_object()) throw AssetError("an animator controller should be a JSON object");
  auto c = std::make_shared<AnimatorController>();
  c->name = asset::Text(json, "name");
  ReadParameters(*c, json);
  ReadStates(*c, json, source);
  // With one state present, the preset `defaultState` of 0 is a valid index when the file names
  // none.
  if (c->states.empty()) throw AssetError("an animator controller needs at least one state");
  if (const std::string d = asset::Text(json, "defaultState"); !d.empty()) {
    c->defaultState = c->FindState(d);
    if (c->defaultState < 0) throw AssetError("no state '" + d + "' to start in");
  }
  ReadTransitions(*c, json, source);
  return c;
}

}  // namespace platform
