#pragma once
// What the engine knows of each component class, learned once per class and kept for the run:
// which types a component of the class can be used as (so finding a component by its type
// costs a table read, not a dynamic cast), and which frame steps the class overrides (so the
// frame loop never visits a coral for an Update it does not have).

#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace platform {

class Component;

/// @brief A small number per C++ type that components are looked up by.
using TypeId = uint32_t;

namespace detail {
[[nodiscard]] TypeId NextTypeId() noexcept;

// Whether `T` (or a class between it and Component) declares the step. A step hidden behind
// `private` or `protected` was declared below Component, so it counts as overridden.
template <class T>
constexpr bool HasFixedUpdate() {
  if constexpr (requires { &T::FixedUpdate; })
    return !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
  else
    return true;
}
template <class T>
constexpr bool HasUpdate() {
  if constexpr (requires { &T::Update; })
    return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
  else
    return true;
}
template <class T>
constexpr bool HasLateUpdate() {
  if constexpr (requires { &T::LateUpdate; })
    return !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
  else
    return true;
}
}  // namespace detail

/// @brief The id of `T`, given out on first use.
template <class T>
[[nodiscard]] TypeId TypeIdOf() noexcept {
  static const TypeId id = detail::NextTypeId();
  return id;
}

/// @brief One concrete component class. Lives for the whole run; never copied.
class ComponentType {
 public:
  ComponentType(const ComponentType&) = delete;
  ComponentType& operator=(const ComponentType&) = delete;

  /// @brief The record of the class with this dynamic type. A class met only here (never
  /// through `Of<T>`) is assumed to have every frame step.
  [[nodiscard]] static ComponentType& Find(const std::type_info& type);
  /// @brief The record of `T`, with its frame steps read from the class itself.
  template <class T>
  [[nodiscard]] static ComponentType& Of() {
    static ComponentType& type = Find(typeid(T)).Steps(
        detail::HasFixedUpdate<T>(), detail::HasUpdate<T>(), detail::HasLateUpdate<T>());
    return type;
  }

  [[nodiscard]] const std::type_info& info() const noexcept { return *info_; }
  [[nodiscard]] bool hasFixedUpdate() const noexcept { return fixedUpdate_; }
  [[nodiscard]] bool hasUpdate() const noexcept { return update_; }
  [[nodiscard]] bool hasLateUpdate() const noexcept { return lateUpdate_; }

  /// @brief 1 when this class can be used as the type `id`, 0 when not, -1 when not yet known.
  [[nodiscard]] int Is(TypeId id) const noexcept { return id < isA_.size() ? isA_[id] : -1; }
  /// @brief Remembers whether this class can be used as the type `id`; returns `is`.
  bool Remember(TypeId id, bool is);

 private:
  explicit ComponentType(const std::type_info& info) : info_(&info) {}
  ComponentType& Steps(bool fixedUpdate, bool update, bool lateUpdate) noexcept;

  const std::type_info* info_;
  bool fixedUpdate_ = true;
  bool update_ = true;
  bool lateUpdate_ = true;
  std::vector<int8_t> isA_;  // by TypeId: -1 unknown, 0 no, 1 yes
};

}  // namespace platform
