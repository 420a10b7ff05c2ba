// A report's form-encoded fields as the services read them, checked against every report path
// with both methods.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "server/HttpHelpers.h"
#include "server/ReportRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const server::Fields fields =
      server::ParseUrlEncoded(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const std::string& path : server::ReportPaths()) {
    for (const char* method : {"POST", "PUT"}) {
      server::ReportError problem;
      (void)server::CheckReport({method, path, fields}, &problem);
    }
  }
  return 0;
}
