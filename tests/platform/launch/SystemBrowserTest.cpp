// The desktop's browser: web pages reach the opener program as one argument, untouched by any
// shell; addresses of other kinds are never opened.
#include "platform/launch/SystemBrowser.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace platform;
namespace fs = std::filesystem;

namespace {

TEST(SystemBrowserTest, OnlyWebPagesAreOpened) {
  const struct {
    const char* url;
    bool web;
  } cases[] = {
      {"https://accounts.google.com/o/oauth2/v2/auth?scope=email&state=x", true},
      {"HTTP://127.0.0.1:8080/", true},
      {"file:///etc/passwd", false},
      {"reefscope:/oauth2redirect?code=1", false},
      {"javascript:alert(1)", false},
      {"https://a.test/ --new-window", false},
      {"https://a.test/\nsecond", false},
  };
  for (const auto& c : cases) EXPECT_EQ(SystemBrowser::IsWebPage(c.url), c.web) << c.url;
}

TEST(SystemBrowserTest, TheOpenerGetsTheAddressAsOneArgumentAndNoShellReadsIt) {
  const fs::path dir =
      fs::temp_directory_path() / ("reefscope-browser-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path opener = dir / "opener", got = dir / "got";
  {
    std::ofstream script(opener);
    // The script records its argument count and first argument, then renames the finished file
    // into place. The waiting loop therefore can't find the result half written.
    script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << got.string() << ".tmp'\nmv '"
           << got.string() << ".tmp' '" << got.string() << "'\n";
  }
  fs::permissions(opener, fs::perms::owner_all);
  // A shell reading this address would replace the $(...) and the backticks, so the recorded text
  // would no longer match.
  const std::string address = "https://a.test/?q=$(touch%20" + (dir / "pwned").string() + ");x`id`";
  SystemBrowser(opener.string()).Open(address);
  SystemBrowser(opener.string()).Open("file:///etc/passwd");  // refused: nothing runs

  // The opener runs as its own process, so the result is awaited for about two seconds (400 looks
  // of 5 ms). If it doesn't come, the text stays empty and the comparison fails.
  for (int i = 0; i < 400 && !fs::exists(got); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::ifstream in(got);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "1|" + address);
  EXPECT_FALSE(fs::exists(dir / "pwned"));
  fs::remove_all(dir);
}

}  // namespace
