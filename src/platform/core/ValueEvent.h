#pragma once
// A UI event that carries a value (an input field's text, a toggle's state): scene bindings
// plus listeners added in code. A binding without its own "arg" receives the value as text.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Log.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"

namespace platform {

/// @brief Calls raised with a value of type T (text or bool).
template <class T>
class ValueEvent {
 public:
  using Listener = std::function<void(const T&)>;

  /// @brief Adds a listener called after the bindings.
  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  /// @brief Removes the listeners added in code (the bindings stay).
  void RemoveAllListeners() { listeners_.clear(); }
  /// @brief Adds a scene binding; an empty argument means "pass the value".
  void AddPersistent(PersistentCall call) { persistent_.push_back(std::move(call)); }
  /// @brief Takes the bindings read into `calls` (see `Settings::ReadCalls`).
  void AddPersistent(const ActionList& calls) {
    for (const auto& c : calls.persistent()) persistent_.push_back(c);
  }
  /// @brief The scene bindings in order. Do not store the reference.
  [[nodiscard]] const std::vector<PersistentCall>& persistent() const noexcept {
    return persistent_;
  }
  /// @brief How many listeners were added in code.
  [[nodiscard]] size_t listenerCount() const noexcept { return listeners_.size(); }

  /// @brief Runs the scene's bindings in order, then the listeners in order.
  void Invoke(const T& value) const {
    // Copies, so that a call may change the event it was raised from.
    const auto persistent = persistent_;
    const auto listeners = listeners_;
    for (const auto& call : persistent) {
      SceneObject* target = call.target.get();
      if (!target) continue;
      const std::string arg = call.argument.empty() ? AsText(value) : call.argument;
      if (!Handlers::Invoke(*target, call.method, arg))
        Log::Warning("No handler '" + call.method + "' on " + target->Path());
    }
    for (const auto& l : listeners)
      if (l) l(value);
  }

 private:
  static std::string AsText(const std::string& v) { return v; }
  static std::string AsText(bool v) { return v ? "true" : "false"; }

  std::vector<PersistentCall> persistent_;
  std::vector<Listener> listeners_;
};

}  // namespace platform
