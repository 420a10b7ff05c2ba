#include "session/WebPageHost.h"

#include "platform/base/Log.h"
#include "platform/core/Application.h"
#include "platform/core/Config.h"

using platform::Config;
using platform::Log;

namespace {

// The page-host settings in the order they are tested: the development host contains the
// production host, so it must be tested first.
constexpr std::array<const char*, 3> kPageHostSettings = {
    "pageHosts.localTest", "pageHosts.development", "pageHosts.production"};

}  // namespace

std::string ChooseWebAddress(const PageHostRoutes& routes) {
  const std::string& page = platform::Application::absoluteURL();
  Log::Info("*** *** Launched via WebGL... But where did it launch??? \n" + page + "\n *** ***");
  for (size_t i = 0; i < kPageHostSettings.size(); ++i) {
    // An unset page host would match every page; it never selects a service.
    const std::string host = Config::Get(kPageHostSettings[i]);
    if (host.empty() || page.find(host) == std::string::npos) continue;
    Log::Info(routes.known[i].line);
    return Config::Get(routes.known[i].addressSetting);
  }
  Log::Warning(routes.unknownWarning);
  return {};
}
