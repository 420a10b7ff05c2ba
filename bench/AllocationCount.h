#pragma once
// Counting heap allocations in a benchmark program, so that a steady frame can be shown to
// allocate nothing: the global operators new and delete are replaced, pairing malloc with free.
// Include this in one source file of a program only (the replacements are defined here).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace benchalloc {

/// @brief Heap allocations so far in this program.
inline std::atomic<long> allocations{0};

/// @brief Allocations per iteration of `state` since the count stood at `before`.
[[nodiscard]] inline double PerIteration(long before, const benchmark::State& state) {
  return static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
}

}  // namespace benchalloc

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  benchalloc::allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop
