// The autopilot's dive: click to start, then for each kind on the organism bar swim towards
// one of its organisms (holding the button), aim at it and click, read the card, dismiss it,
// until the bar is full; then click to end and wait for the menu.
#include <algorithm>
#include <map>
#include <set>

#include "autopilot/StudentScript.h"
#include "autopilot/StudentSenses.h"
#include "dive/TaggableOrganism.h"
#include "platform/core/Find.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"

namespace autopilot {
namespace {

constexpr float kCloseEnough = 4.5f;  // metres: near enough to tag and read the card

// Pictures on the organism bar, as the student sees them: which kinds are still unlit.
struct Bar {
  int kinds = 0;
  int lit = 0;
  std::vector<std::string> unlit;
};

Bar ReadBar() {
  Bar bar;
  platform::SceneObject* o = platform::SceneObject::Find("OrganismBar");
  if (!o) return bar;
  std::map<std::string, bool> litByName;
  for (const auto& child : o->children()) {
    const std::string& n = child->name();
    const size_t t = n.find("_Tagged");
    if (t == std::string::npos) continue;
    ++bar.kinds;
    const bool lit = child->activeSelf();
    bar.lit += lit;
    if (!lit) bar.unlit.push_back(n.substr(0, t));
  }
  return bar;
}

// A picture's name holds the organism's display name (cone snails share "Conus").
bool Matches(const std::string& picture, const std::string& displayName) {
  const std::string key = displayName.rfind("Conus", 0) == 0 ? "Conus" : displayName;
  return picture.find(key) != std::string::npos;
}

platform::Vector3 DiverPosition() {
  platform::Camera* cam = platform::Camera::main();
  return cam ? cam->transform().position() : platform::Vector3{};
}

float FlatDistance(platform::Vector3 a, platform::Vector3 b) {
  const platform::Vector3 d{a.x - b.x, 0, a.z - b.z};
  return d.magnitude();
}

platform::Routine ClickAway() {
  LookToward(80, 0);  // at the sand: nothing there to tag
  co_await platform::NextFrame();
  co_await Click();
}

platform::Routine SwimTowards(TaggableOrganism& target) {
  const platform::Ref<TaggableOrganism> ref(&target);
  const float give_up = platform::Time::unscaledTime() + 25;
  if (FlatDistance(DiverPosition(), target.transform().position()) <= kCloseEnough) co_return;
  // Aim above the fish while swimming, so the press itself tags nothing.
  auto aim = [&] { LookAt(ref->transform().position() + platform::Vector3{0, 3, 0}); };
  aim();
  co_await platform::NextFrame();
  HoldSelect(true);
  while (ref && platform::Time::unscaledTime() < give_up &&
         FlatDistance(DiverPosition(), ref->transform().position()) > kCloseEnough) {
    aim();
    co_await platform::NextFrame();
  }
  HoldSelect(false);
  co_await platform::NextFrame();
}

}  // namespace

platform::Routine PlayTagDive(Script& s, bool& ok) {
  ok = false;
  co_await WaitFor([] { return SeesText("Click") || SeesText("click") || SeesText("CLICK"); }, 10,
                   ok);
  co_await platform::WaitForSeconds(1.0f);
  s.Say("autopilot: clicks to start the dive");
  co_await ClickAway();
  if (s.mode == AutoplayMode::Idle) {
    s.Say("autopilot: floats and waits for the oxygen to run out");
    co_await WaitFor([] { return CurrentScene() != "Tag"; }, 400, ok);
    if (!ok) s.Fail("the dive did not end when its time ran out");
    co_return;
  }
  std::set<const void*> tried;
  const float give_up = platform::Time::unscaledTime() + 600;
  while (CurrentScene() == "Tag" && platform::Time::unscaledTime() < give_up) {
    Bar bar = ReadBar();
    if (bar.kinds > 0 && bar.lit >= bar.kinds) break;
    // The nearest organism of a kind still unlit on the bar.
    TaggableOrganism* next = nullptr;
    float best = 1e9f;
    for (TaggableOrganism* o : platform::FindObjectsOfType<TaggableOrganism>()) {
      if (tried.count(o)) continue;
      const bool wanted = bar.kinds == 0 || std::any_of(bar.unlit.begin(), bar.unlit.end(),
                                                        [&](const std::string& p) {
                                                          return Matches(p, o->DisplayName());
                                                        });
      if (!wanted) continue;
      const float d = FlatDistance(DiverPosition(), o->transform().position());
      if (d < best) best = d, next = o;
    }
    if (!next) break;
    tried.insert(next);
    const platform::Ref<TaggableOrganism> ref(next);
    s.Say("autopilot: swims towards " + next->DisplayName());
    co_await SwimTowards(*next);
    if (!ref) continue;
    bool tagged = false;
    co_await AimAndClick(ref->gameObject(), tagged);
    if (!tagged) continue;
    co_await platform::WaitForSeconds(2.5f);  // reads the card
    co_await ClickAway();
    co_await platform::NextFrame();
  }
  const Bar bar = ReadBar();
  if (CurrentScene() != "Tag") {
    ok = true;  // the time ran out first: the dive ended by itself
    co_return;
  }
  if (bar.kinds == 0 || bar.lit < bar.kinds) {
    s.Fail("could not fill the organism bar (" + std::to_string(bar.lit) + " of " +
           std::to_string(bar.kinds) + ")");
    co_return;
  }
  s.Say("autopilot: the organism bar is full; clicks to end the dive");
  co_await platform::WaitForSeconds(1.0f);
  co_await ClickAway();
  ok = true;
}

}  // namespace autopilot
