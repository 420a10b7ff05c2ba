// The failed-post cache text as the game reads it back at start: split into entries, each
// checked. Splitting loses nothing: the pieces joined again are the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dashboard/FailedPostCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string joined;
  for (const std::string_view piece : FailedPostCache::Split(text)) {
    (void)FailedPostCache::IsEntry(piece);
    joined += (joined.empty() && piece.data() == text.data() ? "" : ",") + std::string(piece);
  }
  if (joined != text) std::abort();
  return 0;
}
