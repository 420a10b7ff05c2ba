#include "autopilot/StudentScript.h"

#include "autopilot/StudentSenses.h"
#include "autopilot/Transcript.h"
#include "platform/base/Collation.h"
#include "platform/core/Find.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/VirtualKeyboard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace autopilot {
namespace {

constexpr const char* kMenu = "MainMenu";

constexpr const char* kScientist = "SCIENTIST: ";
// The selector's titles as the student reads them: the selector shows them in capitals.
constexpr const char* kChooseTitle = "SELECT WHO IS PLAYING";
constexpr const char* kNoClassTitle = "INVALID VR EXPERIENCE CODE";
constexpr const char* kEmptyClassTitle = "NO SCIENTISTS IN CLASS";

bool SignedIn() {
  return SeesText(kScientist);
}
bool Choosing() {
  return SeesText(kChooseTitle);
}
bool OfferedTheCodeAgain() {
  return SeesText(kNoClassTitle) || SeesText(kEmptyClassTitle);
}

// The scientist the menu's label names, as written after "SCIENTIST: ".
std::string ScientistShown() {
  for (platform::Text* t : platform::FindObjectsOfType<platform::Text>()) {
    const size_t at = t->text.find(kScientist);
    if (at == std::string::npos || !t->gameObject().activeInHierarchy()) continue;
    const std::string rest = t->text.substr(at + std::string(kScientist).size());
    return rest.substr(0, rest.find('\n'));
  }
  return {};
}

// Whether the label names the scientist the student came to play: once picked, the one picked;
// before that, the asked-for name read as the list compares names (case and accents aside).
bool IsThePlayer(const Script& s) {
  if (s.player.empty()) return true;
  const std::string shown = ScientistShown();
  if (!s.picked.empty())
    return platform::SameName(shown, s.picked, platform::NameMatch::LettersAndAccents);
  return platform::SameName(shown, s.player, platform::NameMatch::Letters);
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
  auto* keyboard = platform::ScriptedKeyboard::Active();
  // The box keeps the code typed last time; a student clears it before typing afresh.
  if (const std::string old = TypedText(); !old.empty()) {
    s.Say("autopilot: clears the code box, which shows " + old);
    for (int i = 0; i < 64 && !TypedText().empty(); ++i) {
      if (keyboard) keyboard->PressKey(platform::VirtualKeyboard::kBackspace);
      co_await platform::NextFrame();  // one key per frame, as fingers do
    }
  }
  s.typedCode = true;
  s.Say("autopilot: types the class code " + s.classCode + " and ENTER");
  for (char c : s.classCode) {
    if (auto* k = platform::ScriptedKeyboard::Active()) k->PressKey(std::string(1, c));
    co_await platform::NextFrame();
  }
  if (auto* k = platform::ScriptedKeyboard::Active())
    k->PressKey(platform::VirtualKeyboard::kEnter);
  co_await platform::NextFrame();
}

// The member entries of the list, in list order (copies of the list's entry template).
std::vector<platform::Button*> ListedMembers() {
  std::vector<platform::Button*> members;
  for (platform::Button* b : ClickableButtons())
    if (b->gameObject().parent() && b->gameObject().name().find("(Clone)") != std::string::npos &&
        !LabelOf(*b).empty())
      members.push_back(b);
  return members;
}

// The entries that name `wanted` as the list shows names: first letters and accents with the
// case aside, then the letters alone, so "elodie abrego" finds "ÉLODIE ÁBREGO".
std::vector<platform::Button*> EntriesNaming(const std::vector<platform::Button*>& members,
                                             const std::string& wanted) {
  for (const auto match : {platform::NameMatch::LettersAndAccents, platform::NameMatch::Letters}) {
    std::vector<platform::Button*> found;
    for (platform::Button* b : members)
      if (platform::SameName(LabelOf(*b), wanted, match)) found.push_back(b);
    if (!found.empty()) return found;
  }
  return {};
}

std::string Captions(const std::vector<platform::Button*>& entries) {
  std::string out;
  for (platform::Button* b : entries) out += (out.empty() ? "" : ", ") + LabelOf(*b);
  return out;
}

platform::Routine PickPlayer(Script& s, bool& ok) {
  ok = false;
  std::vector<platform::Button*> members = ListedMembers();
  if (members.empty()) {
    s.Fail("the member list shows nobody to pick");
    co_return;
  }
  platform::Button* entry = members.front();
  if (!s.player.empty()) {
    std::vector<platform::Button*> named = EntriesNaming(members, s.player);
    std::string listed = Captions(members);
    // A class longer than a page: turn the pages with ">" until the name shows.
    for (int page = 1; named.empty() && page < 100; ++page) {
      platform::Button* next = FindButton([](const std::string& label) { return label == ">"; });
      bool turned = false;
      if (next) co_await AimAndClick(next->gameObject(), turned);
      if (!turned) break;
      members = ListedMembers();
      named = EntriesNaming(members, s.player);
      listed += ", " + Captions(members);
    }
    if (named.empty()) {
      s.Fail("there is no \"" + s.player + "\" in the class; the list shows " + listed);
      co_return;
    }
    if (named.size() > 1) {
      s.Fail("\"" + s.player + "\" could be any of " + Captions(named));
      co_return;
    }
    entry = named.front();
  }
  s.picked = LabelOf(*entry);
  s.Say("autopilot: picks " + s.picked);
  co_await AimAndClick(entry->gameObject(), ok);
  if (!ok) s.Fail("could not point at " + s.picked);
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
  co_await WaitFor(
      [] {
        return (!LoggingIn() || Choosing() || OfferedTheCodeAgain()) && CurrentScene() == kMenu;
      },
      20, settled);
  co_await platform::WaitForSeconds(1.0f);
  const float give_up = platform::Time::unscaledTime() + 120;
  int switches = 0;
  while (platform::Time::unscaledTime() < give_up) {
    if (SignedIn() && !LoggingIn()) {
      // A remembered scientist who is not the one asked for: switch to the right one.
      const bool right = IsThePlayer(s);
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
      co_await WaitFor(Choosing, 5, settled);
      if (Choosing()) {
        bool picked = false;
        co_await PickPlayer(s, picked);
        if (!picked) co_return;
        co_await WaitFor([&s] { return SignedIn() && IsThePlayer(s); }, 30, settled);
      }
      continue;
    }
    if (KeyboardOpen()) {
      co_await TypeCode(s);
      co_await WaitFor([] { return !KeyboardOpen(); }, 20, settled);
      continue;
    }
    if (OfferedTheCodeAgain()) {
      if (s.typedCode) {
        s.Fail(
            "the class code " + s.classCode +
            (SeesText(kNoClassTitle) ? " matches no class" : " names a class with nobody in it"));
        co_return;
      }
      // A code remembered from an earlier run (a mistyped code or link) opens the menu here:
      // try again with the code this run was given.
      platform::Button* again =
          FindButton([](const std::string& label) { return label == "TRY AGAIN"; });
      if (!again) {
        s.Fail("the menu offers no TRY AGAIN for the remembered class code");
        co_return;
      }
      s.Say("autopilot: the remembered class code matches no class; clicks TRY AGAIN");
      bool clicked = false;
      co_await AimAndClick(again->gameObject(), clicked);
      co_await WaitFor(KeyboardOpen, 5, settled);
      continue;
    }
    if (Choosing()) {
      bool picked = false;
      co_await PickPlayer(s, picked);
      if (!picked) co_return;
      co_await WaitFor([] { return SignedIn(); }, 30, settled);
      continue;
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
  } else if (scene == "Hunt") {
    co_await PlayHunt(s, ok);
  } else if (scene == "Boat") {
    co_await PlayBoat(s, ok);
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
  if (CurrentScene() == "PhilippinesMenu") {
    co_await PlayGamifiedDive(s);
    co_return;
  }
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
