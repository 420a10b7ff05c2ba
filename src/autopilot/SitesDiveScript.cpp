// The autopilot's two-site dive: click to start, swim a little, read and dismiss each
// observation as it appears, wait while the view goes black and the reef becomes the second
// site, click into it, dismiss its "Dive site:" panel, and read on until the dive ends.
#include <string>

#include "autopilot/StudentScript.h"
#include "autopilot/StudentSenses.h"
#include "platform/core/Time.h"

namespace autopilot {
namespace {

constexpr const char* kScene = "Sites";

// The information panel's title as the student sees it ("" while the panel is away).
std::string PanelTitle() {
  return TextOf("Title");
}

// A click at the open water ahead: nothing there to hit, and the buoy is out of sight.
platform::Routine ClickAhead() {
  LookToward(15, 0);
  co_await platform::NextFrame();
  co_await Click();
}

}  // namespace

platform::Routine PlaySitesDive(Script& s, bool& ok) {
  ok = false;
  co_await WaitFor([] { return PanelTitle().starts_with("Welcome") || SeesText("Click"); }, 10, ok);
  if (!ok) {
    s.Fail("the dive's start panel did not show");
    co_return;
  }
  co_await platform::WaitForSeconds(4.0f);  // reads it while the view clears
  s.Say("autopilot: clicks to start the dive");
  co_await ClickAhead();
  s.Say("autopilot: swims a little");
  LookToward(10, 30);
  HoldSelect(true);
  co_await platform::WaitForSeconds(1.5f);
  HoldSelect(false);
  co_await platform::NextFrame();

  int read = 0;
  bool secondSite = false;
  const float give_up = platform::Time::unscaledTime() + 600;
  while (CurrentScene() == kScene && platform::Time::unscaledTime() < give_up) {
    const std::string title = PanelTitle();
    if (title.starts_with("Observation #")) {
      ++read;
      co_await platform::WaitForSeconds(2.0f);  // reads it
      s.Say("autopilot: dismisses " + title);
      co_await ClickAhead();
    } else if (title == "Nice work!" && !secondSite) {
      s.Say("autopilot: waits while the dive moves to the other site");
      bool ready = false;
      co_await WaitFor([] { return SeesText("Click to continue"); }, 15, ready);
      if (!ready) {
        s.Fail("the second site was never announced as ready");
        co_return;
      }
      co_await platform::WaitForSeconds(1.0f);
      s.Say("autopilot: clicks into the second site");
      co_await ClickAhead();
      secondSite = true;
      bool prepared = false;
      co_await WaitFor([] { return PanelTitle().starts_with("Dive site:"); }, 5, prepared);
      co_await platform::WaitForSeconds(4.0f);  // the view fades back in
      s.Say("autopilot: dismisses " + PanelTitle());
      co_await ClickAhead();
    } else if (secondSite && !title.empty() && !title.starts_with("Dive site:")) {
      break;  // the end panel
    }
    co_await platform::NextFrame();
  }
  if (!secondSite || read == 0) {
    s.Fail("the dive ended before both sites were seen (" + std::to_string(read) +
           " observations read)");
    co_return;
  }
  s.Say("autopilot: read " + std::to_string(read) + " observations at both sites");
  ok = true;
}

}  // namespace autopilot
