#pragma once
// The component types a scene file may name, and the handlers its bindings may call.
// Each component type registers itself in one place next to its class:
//   REEFSCOPE_COMPONENT(MainMenuController);
//   REEFSCOPE_HANDLER(MainMenuController, ClickHandler_StartDive);

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Json.h"
#include "platform/core/Object.h"

namespace platform {

class Component;
class SceneObject;

/// @brief Maps type names of scene files to component factories.
class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  static bool Add(const std::string& typeName, Factory factory);
  template <class T>
  static bool Add(const std::string& typeName) {
    return Add(typeName, [] { return std::unique_ptr<Component>(std::make_unique<T>()); });
  }
  /// @brief A new component of this type, or null when no such type is registered.
  [[nodiscard]] static std::unique_ptr<Component> Create(const std::string& typeName);
  [[nodiscard]] static bool Has(const std::string& typeName);
  [[nodiscard]] static std::vector<std::string> Names();

  /// @brief The handler names a component's settings bind other than by calls (the events of an
  /// animator's controller), so that a scene can be checked before it loads.
  using BoundNames = std::function<std::vector<std::string>(const Json& settings)>;
  static bool AddBoundNames(const std::string& typeName, BoundNames names);
  [[nodiscard]] static std::vector<std::string> BoundNamesOf(const std::string& typeName,
                                                             const Json& settings);
};

/// @brief Methods that scene bindings (button clicks, animation events) call by name.
class Handlers {
 public:
  /// @brief Calls `method` on `component` with the binding's text argument; false when it has none.
  using Invoker = std::function<bool(Component&, const std::string& arg)>;

  static bool Add(const std::string& method, Invoker invoker);
  template <class T>
  static bool Add(const std::string& method, void (T::*fn)()) {
    return Add(method, [fn](Component& c, const std::string&) {
      auto* t = dynamic_cast<T*>(&c);
      if (t) (t->*fn)();
      return t != nullptr;
    });
  }
  template <class T>
  static bool Add(const std::string& method, void (T::*fn)(const std::string&)) {
    return Add(method, [fn](Component& c, const std::string& arg) {
      auto* t = dynamic_cast<T*>(&c);
      if (t) (t->*fn)(arg);
      return t != nullptr;
    });
  }
  template <class T>
  static bool Add(const std::string& method, void (T::*fn)(std::string)) {
    return Add(method, [fn](Component& c, const std::string& arg) {
      auto* t = dynamic_cast<T*>(&c);
      if (t) (t->*fn)(arg);
      return t != nullptr;
    });
  }
  /// @brief Whether some component type has a handler called `method`.
  [[nodiscard]] static bool Has(const std::string& method);
  /// @brief Calls `method` on every component of `target` that has it; false when none did.
  static bool Invoke(SceneObject& target, const std::string& method, const std::string& arg = {});
};

/// @brief One call a scene binds to an event: a target object, a method name, an argument.
struct PersistentCall {
  Ref<SceneObject> target;
  std::string method;
  std::string argument;
};

/// @brief A list of calls: bindings from the scene file plus listeners added in code.
class ActionList {
 public:
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  void AddPersistent(PersistentCall call) { persistent_.push_back(std::move(call)); }
  [[nodiscard]] const std::vector<PersistentCall>& persistent() const noexcept {
    return persistent_;
  }
  [[nodiscard]] size_t listenerCount() const noexcept { return listeners_.size(); }
  /// @brief Runs the scene's bindings in order, then the listeners in order.
  void Invoke() const;

 private:
  std::vector<PersistentCall> persistent_;
  std::vector<std::function<void()>> listeners_;
};

}  // namespace platform

#define REEFSCOPE_CONCAT_INNER(a, b) a##b
#define REEFSCOPE_CONCAT(a, b) REEFSCOPE_CONCAT_INNER(a, b)
/// @brief Registers a component type under its own name.
#define REEFSCOPE_COMPONENT(Type)                                               \
  [[maybe_unused]] static const bool REEFSCOPE_CONCAT(kRegistered_, __LINE__) = \
      ::platform::ComponentRegistry::Add<Type>(#Type)
/// @brief Registers a component type under a given name (namespaced types).
#define REEFSCOPE_COMPONENT_AS(Type, Name)                                      \
  [[maybe_unused]] static const bool REEFSCOPE_CONCAT(kRegistered_, __LINE__) = \
      ::platform::ComponentRegistry::Add<Type>(Name)
/// @brief Registers a method that scene bindings may call by its name.
#define REEFSCOPE_HANDLER(Type, Method)                                      \
  [[maybe_unused]] static const bool REEFSCOPE_CONCAT(kHandler_, __LINE__) = \
      ::platform::Handlers::Add<Type>(#Method, &Type::Method)
