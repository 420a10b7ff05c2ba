#include "platform/base/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void AssertFailed(std::string_view message, const char* condition, const char* file,
                  int line) noexcept {
  // Straight to standard error: a log capture or sink would swallow the last words.
  std::fprintf(stderr, "[assert] %.*s\n  (%s, at %s:%d)\n", static_cast<int>(message.size()),
               message.data(), condition, file, line);
  std::fflush(stderr);
  std::abort();
}

}  // namespace platform
