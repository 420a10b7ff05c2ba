// The preference files as another run reads them: the snapshot member by member, the log of
// changes line by line. What is read must write back and read again the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/storage/PrefsText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const bool salvage : {false, true}) {
    platform::SnapshotRead read = platform::ReadSnapshot(text, salvage);
    const platform::SnapshotRead again =
        platform::ReadSnapshot(platform::WriteSnapshot(read.values));
    if (again.values != read.values || again.damage || !again.dropped.empty()) std::abort();
  }
  platform::PrefValues values;
  platform::ReplayLog(text, values, [](size_t, std::string_view, const std::string&) {});
  (void)platform::WriteSnapshot(values);
  return 0;
}
