// A backlog's "data" field as the services read it: the wrapper, each entry, each report's rules.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "server/Backlog.h"
#include "server/ReportRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto entries =
      server::ParseBacklog(std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (!entries) return 0;
  for (const auto& entry : *entries) {
    if (!entry.request) continue;
    server::ReportError problem;
    (void)server::CheckReport(*entry.request, &problem);
  }
  return 0;
}
