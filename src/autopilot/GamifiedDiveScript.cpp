// The autopilot's gamified dive: one game in every mode. For each, it clicks START DIVE, waits
// for the reef to load and the mode buttons to answer, picks the mode, then swims to the
// nearest creature the mode asks for (holding the button) and tags it, until the game is over;
// it reads the final score, and clicks PLAY AGAIN for the next mode. Should a creature stay out
// of reach, it ends the game at the buoy instead.
#include <set>
#include <string>

#include "autopilot/StudentScript.h"
#include "autopilot/StudentSenses.h"
#include "dive/TaggableOrganism.h"
#include "platform/core/Find.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"

namespace autopilot {
namespace {

constexpr float kCloseEnough = 4.0f;  // metres: near enough to aim well

// A mode as its button reads, and the creatures a student knows it asks for.
struct Mode {
  const char* button;
  bool (*wanted)(const TaggableOrganism&);
};
constexpr Mode kModes[] = {
    {"VERTEBRATES", [](const TaggableOrganism& o) { return o.IsAnimalia() && o.IsVertebrate(); }},
    {"INVERTEBRATES",
     [](const TaggableOrganism& o) { return o.IsAnimalia() && !o.IsVertebrate(); }},
    {"VENOMOUS", [](const TaggableOrganism& o) { return o.IsVenomous(); }},
    {"FREE PLAY", [](const TaggableOrganism&) { return true; }},
    {"AGAINST THE CLOCK", [](const TaggableOrganism&) { return true; }},
};

bool GameOver() {
  return SeesText("Final Score: ");
}

platform::Button* ButtonLabelled(const std::string& label) {
  return FindButton([&](const std::string& l) { return l == label; });
}

platform::Vector3 Head() {
  platform::Camera* cam = platform::Camera::main();
  return cam ? cam->transform().position() : platform::Vector3{};
}

// Clicks the button labelled `label` once the pointer can reach it; `ok` tells whether it did.
platform::Routine ClickWhenReady(Script& s, const std::string& label, float seconds, bool& ok) {
  ok = false;
  const float give_up = platform::Time::unscaledTime() + seconds;
  while (!ok && platform::Time::unscaledTime() < give_up) {
    if (platform::Button* b = ButtonLabelled(label)) {
      const platform::Ref<platform::SceneObject> target(&b->gameObject());
      co_await AimAndClick(*target, ok);
      if (ok) s.Say("autopilot: clicks " + label);
    } else {
      co_await platform::NextFrame();
    }
  }
}

// The diver swims the way the head looks; aiming above the creature keeps the press itself
// from tagging anything.
platform::Routine SwimTowards(const TaggableOrganism& target) {
  const platform::Ref<const TaggableOrganism> ref(&target);
  const float give_up = platform::Time::unscaledTime() + 30;
  auto aim = [&] { return ref->transform().position() + platform::Vector3{0, 3, 0}; };
  if ((Head() - ref->transform().position()).magnitude() <= kCloseEnough) co_return;
  LookAt(aim());
  co_await platform::NextFrame();
  HoldSelect(true);
  while (ref && !GameOver() && platform::Time::unscaledTime() < give_up &&
         (Head() - ref->transform().position()).magnitude() > kCloseEnough) {
    LookAt(aim());
    co_await platform::NextFrame();
  }
  HoldSelect(false);
  co_await platform::NextFrame();
}

TaggableOrganism* Nearest(const Mode& mode, const std::set<const void*>& tried) {
  TaggableOrganism* best = nullptr;
  float nearest = 1e9f;
  for (TaggableOrganism* o : platform::FindObjectsOfType<TaggableOrganism>()) {
    if (o->HasBeenTagged() || tried.count(o) || !mode.wanted(*o)) continue;
    const float d = (Head() - o->transform().position()).magnitude();
    if (d < nearest) nearest = d, best = o;
  }
  return best;
}

platform::Routine QuitAtTheBuoy(Script& s, bool& ok) {
  s.Say("autopilot: ends the game at the buoy");
  platform::SceneObject* menu = platform::SceneObject::Find("MenuButton");
  ok = false;
  if (menu) co_await AimAndClick(*menu, ok);
  if (ok) co_await ClickWhenReady(s, "END DIVE", 5, ok);
}

platform::Routine PlayOneGame(Script& s, const Mode& mode, bool& ok) {
  co_await ClickWhenReady(s, "START DIVE", 20, ok);
  if (!ok) {
    s.Fail("could not start the dive");
    co_return;
  }
  co_await WaitFor([] { return SeesText("Loading the reef..."); }, 10, ok);
  co_await WaitFor([] { return !SeesText("Loading the reef..."); }, 30, ok);
  if (!ok) {
    s.Fail("the reef did not finish loading");
    co_return;
  }
  co_await ClickWhenReady(s, mode.button, 10, ok);
  if (!ok) {
    s.Fail("could not choose " + std::string(mode.button));
    co_return;
  }
  std::set<const void*> tried;
  while (!GameOver()) {
    TaggableOrganism* next = Nearest(mode, tried);
    if (!next) break;
    tried.insert(next);
    const platform::Ref<TaggableOrganism> ref(next);
    s.Say("autopilot: swims towards " + next->DisplayName());
    co_await SwimTowards(*next);
    if (!ref || GameOver()) continue;
    bool tagged = false;
    co_await AimAndClick(ref->gameObject(), tagged);
    co_await platform::WaitForSeconds(0.5f);
  }
  if (!GameOver()) {
    co_await QuitAtTheBuoy(s, ok);
    if (!ok) {
      s.Fail("could not end the game at the buoy");
      co_return;
    }
  }
  co_await WaitFor(GameOver, 10, ok);
  if (!ok) {
    s.Fail("the game did not end");
    co_return;
  }
  co_await platform::WaitForSeconds(6);  // reads the score; the reef is unloaded meanwhile
  co_await ClickWhenReady(s, "PLAY AGAIN", 10, ok);
  if (!ok) s.Fail("could not click PLAY AGAIN");
}

}  // namespace

platform::Routine PlayGamifiedDive(Script& s) {
  co_await platform::WaitForSeconds(1.0f);
  for (const Mode& mode : kModes) {
    bool ok = false;
    co_await PlayOneGame(s, mode, ok);
    if (!ok) co_return;
  }
  s.finished = true;
  s.succeeded = true;
}

}  // namespace autopilot
