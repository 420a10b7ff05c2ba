#pragma once
// Checks of what a caller must guarantee. In debug builds a broken promise stops the program at
// once with a message saying what was wrong; release builds compile the check away (neither the
// condition nor the message is evaluated), so a check must never carry behaviour.
//   REEFSCOPE_ASSERT(owner_ != nullptr, "a component used before it was added to an object");

#include <string_view>

namespace platform {

/// @brief True when REEFSCOPE_ASSERT checks are compiled in (builds without NDEBUG).
#ifdef NDEBUG
inline constexpr bool kAssertsOn = false;
#else
inline constexpr bool kAssertsOn = true;
#endif

/// @brief Writes the failed check to standard error and aborts. Use REEFSCOPE_ASSERT.
[[noreturn]] void AssertFailed(std::string_view message, const char* condition, const char* file,
                               int line) noexcept;

}  // namespace platform

#ifdef NDEBUG
// Unevaluated, so that a variable read only by a check does not warn as unused.
#define REEFSCOPE_ASSERT(condition, message) static_cast<void>(sizeof(!(condition)))
#else
/// @brief Aborts with `message` (text, evaluated only on failure) unless `condition` holds.
#define REEFSCOPE_ASSERT(condition, message) \
  ((condition) ? static_cast<void>(0)        \
               : ::platform::AssertFailed((message), #condition, __FILE__, __LINE__))
#endif
