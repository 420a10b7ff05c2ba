#include "platform/launch/SystemBrowser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/base/AsciiCase.h"
#include "platform/base/Log.h"

extern char** environ;

namespace platform {

bool SystemBrowser::IsWebPage(const std::string& url) {
  const std::string lower = AsciiLower(url.substr(0, 8));
  const bool web = lower.rfind("https://", 0) == 0 || lower.rfind("http://", 0) == 0;
  // One argument, one line: nothing that a program reading its arguments could take apart.
  return web && url.find_first_of(std::string("\0\r\n ", 4)) == std::string::npos;
}

void SystemBrowser::Open(const std::string& url) {
  if (!IsWebPage(url)) {
    Log::Warning("Only web pages are opened in the browser; an address of another kind was not");
    return;
  }
  std::string program = opener_, address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (failed != 0) {
    Log::Warning("The browser could not be opened (" + program + ": " + std::strerror(failed) +
                 ")");
    return;
  }
  // The opener hands the page to the browser and ends; collect it so that it leaves no trace.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace platform
