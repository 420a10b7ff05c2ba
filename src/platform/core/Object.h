#pragma once
// Identity of scene content: every scene object and component has a handle with a generation,
// so that a routine that waited a few seconds can ask whether its target still exists.

#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/base/Assert.h"
#include "platform/base/TypeName.h"

namespace platform {

/// @brief A generation-checked identity. The default handle names nothing.
struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0;
  constexpr bool operator==(const Handle&) const = default;
};

/// @brief The base of everything that lives in a scene: it owns its handle slot.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// @brief This object's handle; stays valid to compare after the object is gone.
  [[nodiscard]] Handle handle() const noexcept { return handle_; }
  /// @brief True while `h` names a live object.
  [[nodiscard]] static bool IsAlive(Handle h) noexcept;

 private:
  Handle handle_;
};

/// @brief A non-owning reference that reads as missing once its target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target), handle_(target ? AsObject(target)->handle() : Handle{}) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  /// @brief The target, or null when it is missing. Do not store the pointer across frames.
  [[nodiscard]] T* get() const noexcept {
    return ptr_ && Object::IsAlive(handle_) ? ptr_ : nullptr;
  }
  /// @brief The target, which must exist: reaching through a missing one is a bug (debug builds
  /// stop there, naming the type). Test the reference first where the target may be gone.
  [[nodiscard]] T* operator->() const noexcept { return Target(); }
  [[nodiscard]] T& operator*() const noexcept { return *Target(); }
  explicit operator bool() const noexcept { return get() != nullptr; }
  bool operator==(const Ref& o) const noexcept { return get() == o.get(); }
  bool operator==(const T* p) const noexcept { return get() == p; }
  void reset() noexcept { *this = Ref(); }

 private:
  static const Object* AsObject(const T* p) { return static_cast<const Object*>(p); }
  T* Target() const noexcept {
    T* target = get();
    REEFSCOPE_ASSERT(target, "Ref<" + TypeName(typeid(T)) + "> dereferenced " +
                                 (ptr_ ? "after its target was destroyed" : "with no target"));
    return target;
  }
  T* ptr_ = nullptr;
  Handle handle_;
};

}  // namespace platform
