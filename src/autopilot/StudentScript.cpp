#include "autopilot/StudentScript.h"

#include "autopilot/StudentSenses.h"
#include "autopilot/Transcript.h"
#include "platform/core/Time.h"
#include "platform/input/VirtualKeyboard.h"
#include "platform/ui/Button.h"

namespace autopilot {
namespace {

constexpr const char* kMenu = "MainMenu";

bool SignedIn() {
  return SeesText("SCIENTIST: ");
}
bool LoggingIn() {
  return SeesText("Logging in...");
}
bool KeyboardOpen() {
  auto* k = platform::ScriptedKeyboard::Active();
  return k && k->IsOpen();
}

// The activities as the menu offers them: the label a student looks for and the scene it opens.
struct Activity {
  const char* label;
  const char* scene;
};
constexpr Activity kActivities[] = {
    {"HUNT", "Hunt"}, {"DIVE", "Tag"}, {"BOAT", "Boat"}, {"SITES", "Sites"}};

platform::Button* ActivityButton(const Activity& a) {
  return FindButton([&](const std::string& label) {
    return label.find(a.label) != std::string::npos && label.find("LOG") == std::string::npos;
  });
}

platform::Routine TypeCode(Script& s) {
  s.Say("autopilot: types the class code " + s.classCode + " and ENTER");
  for (char c : s.classCode) {
    if (auto* k = platform::ScriptedKeyboard::Active()) k->PressKey(std::string(1, c));
    co_await platform::NextFrame();  // one key per frame, as fingers do
  }
  if (auto* k = platform::ScriptedKeyboard::Active())
    k->PressKey(platform::VirtualKeyboard::kEnter);
  co_await platform::NextFrame();
}

platform::Routine PickPlayer(Script& s, bool& ok) {
  const std::string wanted = Upper(s.player);
  platform::Button* entry = nullptr;
  // Members are listed after the title; the first listed is the first button under it.
  for (platform::Button* b : ClickableButtons()) {
    const std::string label = Upper(LabelOf(*b));
    if (label.empty() || label == "BACK" || label == "X" || label == "CLOSE") continue;
    if (!wanted.empty() ? label == wanted
                        : b->gameObject().parent() &&
                              b->gameObject().name().find("(Clone)") != std::string::npos) {
      entry = b;
      break;
    }
  }
  if (!entry) {
    s.Fail(wanted.empty() ? "the member list shows nobody to pick"
                          : "\"" + s.player + "\" is not in the member list");
    ok = false;
    co_return;
  }
  s.Say("autopilot: picks " + LabelOf(*entry));
  co_await AimAndClick(entry->gameObject(), ok);
  if (!ok) s.Fail("could not point at " + LabelOf(*entry));
}

platform::Routine ReturnToMenu(Script& s, bool& ok) {
  co_await WaitFor([] { return CurrentScene() == kMenu; }, 120, ok);
  if (!ok) {
    s.Fail("the activity did not return to the menu");
    co_return;
  }
  bool settled = false;
  co_await WaitFor([] { return SignedIn() && !LoggingIn(); }, 30, settled);
  co_await platform::WaitForSeconds(2.0f);
}

platform::Routine StartActivity(Script& s, platform::Button& button, const char* scene, bool& ok) {
  s.Say("autopilot: chooses " + LabelOf(button));
  co_await AimAndClick(button.gameObject(), ok);
  if (!ok) {
    s.Fail("could not point at the button of " + std::string(scene));
    co_return;
  }
  co_await WaitFor([] { return SeesText("Loaded!"); }, 30, ok);
  if (!ok) {
    s.Fail(std::string(scene) + " did not finish loading");
    co_return;
  }
  co_await platform::WaitForSeconds(0.5f);
  co_await Click();
  co_await WaitFor([scene] { return CurrentScene() == scene; }, 10, ok);
  if (!ok) s.Fail(std::string(scene) + " did not open after the click");
}

}  // namespace

void Script::Say(const std::string& line) const {
  std::string flat = line;
  for (char& c : flat)
    if (c == '\n') c = ' ';
  if (transcript) transcript->Say(flat);
}

void Script::Fail(const std::string& why) {
  if (finished) return;
  finished = true;
  succeeded = false;
  failure = why;
  Say("autopilot: gives up: " + why);
}

platform::Routine SignIn(Script& s, bool& ok) {
  ok = false;
  // The menu may sign a stored class in by itself; give it a moment.
  bool settled = false;
  co_await WaitFor([] { return !LoggingIn() && CurrentScene() == kMenu; }, 20, settled);
  co_await platform::WaitForSeconds(1.0f);
  const float give_up = platform::Time::unscaledTime() + 120;
  int switches = 0;
  while (platform::Time::unscaledTime() < give_up) {
    if (SignedIn() && !LoggingIn()) {
      // A remembered scientist who is not the one asked for: switch to the right one.
      const bool right = s.player.empty() || SeesText("SCIENTIST: " + s.player);
      platform::Button* change =
          right || switches >= 2 ? nullptr : FindButton([](const std::string& l) {
            return l.find("SWITCH SCIENTIST") != std::string::npos;
          });
      if (!change) {
        ok = right;
        if (!ok) s.Fail("could not switch to " + s.player);
        co_return;
      }
      ++switches;
      s.Say("autopilot: clicks SWITCH SCIENTIST");
      bool clicked = false;
      co_await AimAndClick(change->gameObject(), clicked);
      co_await WaitFor([] { return SeesText("SELECT WHO IS PLAYING"); }, 5, settled);
      if (SeesText("SELECT WHO IS PLAYING")) {
        bool picked = false;
        co_await PickPlayer(s, picked);
        if (!picked) co_return;
        co_await WaitFor([&s] { return SeesText("SCIENTIST: " + s.player); }, 30, settled);
      }
      continue;
    }
    if (KeyboardOpen()) {
      co_await TypeCode(s);
      co_await WaitFor([] { return !KeyboardOpen(); }, 20, settled);
      continue;
    }
    if (SeesText("SELECT WHO IS PLAYING")) {
      bool picked = false;
      co_await PickPlayer(s, picked);
      if (!picked) co_return;
      co_await WaitFor([] { return SignedIn(); }, 30, settled);
      continue;
    }
    if (SeesText("Invalid VR experience code")) {
      s.Fail("the class code " + s.classCode + " matches no class");
      co_return;
    }
    if (!LoggingIn()) {
      platform::Button* login = FindButton([](const std::string& label) {
        return (label.find("LOG IN") != std::string::npos ||
                label.find("LOGIN") != std::string::npos) &&
               label.find("LOGOUT") == std::string::npos;
      });
      if (login) {
        s.Say("autopilot: clicks " + LabelOf(*login));
        bool clicked = false;
        co_await AimAndClick(login->gameObject(), clicked);
        co_await WaitFor([] { return KeyboardOpen(); }, 5, settled);
        continue;
      }
    }
    co_await platform::NextFrame();
  }
  s.Fail("could not sign the class in");
}

namespace {

bool ClosingTab() {
  return SeesText("Please close this tab");
}

platform::Routine PlayScene(Script& s, const std::string& scene, bool& ok) {
  ok = true;
  if (scene == "Tag") {
    co_await PlayTagDive(s, ok);
  } else if (scene == "Sites") {
    co_await PlaySitesDive(s, ok);
  } else {
    s.Say("autopilot: looks around " + scene);
  }
}

// A launch link names the activity: the menu loads it by itself; the student only clicks.
platform::Routine FollowLink(Script& s, bool& ok) {
  s.Say("autopilot: the link is opening an activity");
  co_await WaitFor([] { return SeesText("Loaded!"); }, 30, ok);
  if (!ok) {
    s.Fail("the linked activity did not finish loading");
    co_return;
  }
  co_await platform::WaitForSeconds(0.5f);
  co_await Click();
  co_await WaitFor([] { return CurrentScene() != kMenu; }, 10, ok);
  if (!ok) {
    s.Fail("the linked activity did not open after the click");
    co_return;
  }
  co_await PlayScene(s, CurrentScene(), ok);
  if (!ok) co_return;
  co_await WaitFor([] { return CurrentScene() == kMenu; }, 120, ok);
  if (!ok) s.Fail("the activity did not return to the page");
}

}  // namespace

platform::Routine PlayEverything(Script& s) {
  bool ok = false;
  co_await SignIn(s, ok);
  if (!ok) co_return;
  bool linked = false;
  co_await WaitFor([] { return SeesText("Loading...") || SeesText("Loaded!"); }, 3, linked);
  if (linked) {
    co_await FollowLink(s, ok);
    if (!ok) co_return;
    co_await WaitFor(ClosingTab, 10, ok);
    s.Say(ok ? "autopilot: the page asks to close the tab" : "autopilot: back at the menu");
    s.finished = true;
    s.succeeded = true;
    co_return;
  }
  // The dashboard's answer unlocks the activities.
  co_await WaitFor([] { return ActivityButton(kActivities[1]) || ActivityButton(kActivities[2]); },
                   60, ok);
  if (!ok) {
    s.Fail("no activity unlocked after signing in");
    co_return;
  }
  co_await platform::WaitForSeconds(1.0f);
  int played = 0;
  for (const Activity& a : kActivities) {
    if (s.mode == AutoplayMode::Idle && std::string(a.scene) != "Tag") continue;
    // A web page that has come back from an activity is done: the student closes the tab.
    if (ClosingTab()) break;
    platform::Button* button = ActivityButton(a);
    if (!button) continue;
    co_await StartActivity(s, *button, a.scene, ok);
    if (!ok) co_return;
    co_await PlayScene(s, a.scene, ok);
    if (!ok) co_return;
    co_await ReturnToMenu(s, ok);
    if (!ok) co_return;
    ++played;
  }
  if (played == 0) {
    s.Fail("no activity could be started");
    co_return;
  }
  if (ClosingTab()) s.Say("autopilot: the page asks to close the tab");
  s.finished = true;
  s.succeeded = true;
}

}  // namespace autopilot
