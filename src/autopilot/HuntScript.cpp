// The autopilot's hunt: click to start, follow the snail trail on the sand to the first cone
// snail, rest the gaze on it and watch its hunt to the end, read and dismiss "Good job!", then
// walk to the light beacon for the next snail, until every snail on the hunting bar is lit.
// Idle, it floats where it started and lets the time run out.
#include <functional>
#include <string>
#include <vector>

#include "autopilot/StudentScript.h"
#include "autopilot/StudentSenses.h"
#include "hunt/GuideSpotlight.h"
#include "hunt/HuntingSpot.h"
#include "platform/core/Find.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"

namespace autopilot {
namespace {

using HuntingActivity::HuntingSpot;

constexpr const char* kScene = "Hunt";
constexpr float kInSight = 5.0f;      // metres: near enough to make out the snail on the sand
constexpr float kAtWaypoint = 0.8f;   // metres: close enough to a point of the trail to go on
constexpr float kUnderBeacon = 3.0f;  // metres: the snail under the light is in sight

platform::Vector3 Head() {
  platform::Camera* cam = platform::Camera::main();
  return cam ? cam->transform().position() : platform::Vector3{};
}

float FlatDistance(platform::Vector3 a, platform::Vector3 b) {
  return platform::Vector3{a.x - b.x, 0, a.z - b.z}.magnitude();
}

bool InTheHunt() {
  return CurrentScene() == kScene;
}

// Level with the eyes: the gaze passes over the snails instead of starting their hunts.
void LookLevelTowards(platform::Vector3 point) {
  LookAt({point.x, Head().y, point.z});
}

// The snail nearest `from` within `within` metres that has not hunted yet, or null.
HuntingSpot* WaitingSnailNear(platform::Vector3 from, float within) {
  HuntingSpot* nearest = nullptr;
  for (HuntingSpot* spot : platform::FindObjectsOfType<HuntingSpot>()) {
    if (spot->watched || spot->IsHunting()) continue;
    const float d = FlatDistance(from, spot->transform().position());
    if (d <= within) within = d, nearest = spot;
  }
  return nearest;
}

// The hunting bar as the student sees it: how many snails it holds, and how many are lit.
struct Bar {
  int snails = 0;
  int found = 0;
};
Bar ReadBar() {
  Bar bar;
  const platform::SceneObject* o = platform::SceneObject::Find("HuntingBar");
  if (!o) return bar;
  for (const auto& child : o->children()) {
    if (child->name().find("_Found") == std::string::npos) continue;
    ++bar.snails;
    bar.found += child->activeSelf();
  }
  return bar;
}

bool BeaconLit(platform::Vector3& where) {
  for (HuntingActivity::GuideSpotlight* beacon :
       platform::FindObjectsOfType<HuntingActivity::GuideSpotlight>()) {
    where = beacon->transform().position();
    return true;
  }
  return false;
}

std::vector<platform::Vector3> Trail() {
  for (platform::LineRenderer* line : platform::FindObjectsOfType<platform::LineRenderer>())
    if (line->positionCount() > 0) return line->positions();
  return {};
}

// Walks along the trail from its point nearest the student until a snail comes in sight.
platform::Routine FollowTrail(platform::Ref<HuntingSpot>& found) {
  const std::vector<platform::Vector3> trail = Trail();
  if (trail.empty()) co_return;
  size_t next = 0;
  for (size_t i = 1; i < trail.size(); ++i)
    if (FlatDistance(Head(), trail[i]) < FlatDistance(Head(), trail[next])) next = i;
  const float give_up = platform::Time::unscaledTime() + 60;
  HoldSelect(true);
  while (InTheHunt() && platform::Time::unscaledTime() < give_up) {
    if (HuntingSpot* spot = WaitingSnailNear(Head(), kInSight)) {
      found = spot;
      break;
    }
    while (next < trail.size() && FlatDistance(Head(), trail[next]) < kAtWaypoint) ++next;
    if (next == trail.size()) break;
    LookLevelTowards(trail[next]);
    co_await platform::NextFrame();
  }
  HoldSelect(false);
  co_await platform::NextFrame();
}

// Walks to the foot of the beacon and finds the snail it lights.
platform::Routine FollowBeacon(platform::Vector3 beacon, platform::Ref<HuntingSpot>& found) {
  const float give_up = platform::Time::unscaledTime() + 60;
  HoldSelect(true);
  while (InTheHunt() && platform::Time::unscaledTime() < give_up &&
         FlatDistance(Head(), beacon) > kUnderBeacon) {
    LookLevelTowards(beacon);
    co_await platform::NextFrame();
  }
  HoldSelect(false);
  co_await platform::NextFrame();
  found = WaitingSnailNear(beacon, kUnderBeacon);
}

// Keeps the eyes on the snail until its picture lights on the bar.
platform::Routine Watch(platform::Ref<HuntingSpot> spot, int foundBefore, bool& watched) {
  watched = false;
  const float give_up = platform::Time::unscaledTime() + 30;
  while (InTheHunt() && platform::Time::unscaledTime() < give_up) {
    if (ReadBar().found > foundBefore) {
      watched = true;
      break;
    }
    if (spot) LookAt(spot->transform().position() + platform::Vector3{0, 0.4f, 0});
    co_await platform::NextFrame();
  }
}

platform::Routine ClickAway() {
  const platform::Camera* cam = platform::Camera::main();
  if (cam) LookLevelTowards(Head() + cam->transform().forward());
  co_await platform::NextFrame();
  co_await Click();
}

}  // namespace

platform::Routine PlayHunt(Script& s, bool& ok) {
  ok = false;
  co_await WaitFor([] { return SeesText("Click") || SeesText("click"); }, 10, ok);
  if (!ok) {
    s.Fail("the hunt's start panel did not come up");
    co_return;
  }
  co_await platform::WaitForSeconds(1.0f);
  s.Say("autopilot: clicks to start the hunt");
  co_await ClickAway();
  if (s.mode == AutoplayMode::Idle) {
    s.Say("autopilot: stays where it is and lets the time run out");
    co_await WaitFor([] { return !InTheHunt(); }, 400, ok);
    if (!ok) s.Fail("the hunt did not end when its time ran out");
    co_return;
  }
  const float give_up = platform::Time::unscaledTime() + 600;
  while (InTheHunt() && platform::Time::unscaledTime() < give_up) {
    const Bar bar = ReadBar();
    if (bar.snails > 0 && bar.found >= bar.snails) break;
    platform::Ref<HuntingSpot> next;
    platform::Vector3 beacon;
    if (BeaconLit(beacon)) {
      s.Say("autopilot: walks to the light beacon");
      co_await FollowBeacon(beacon, next);
    }
    if (!next) {
      s.Say("autopilot: follows the snail trail");
      co_await FollowTrail(next);
    }
    if (!next) next = WaitingSnailNear(Head(), 1e9f);
    if (!next) break;
    s.Say("autopilot: rests its eyes on a cone snail");
    bool watched = false;
    co_await Watch(next, bar.found, watched);
    if (!InTheHunt()) break;
    if (!watched) {
      s.Fail("the cone snail it looked at did not hunt");
      co_return;
    }
    const Bar now = ReadBar();
    if (now.found >= now.snails) break;
    co_await platform::WaitForSeconds(2.0f);  // reads the panel
    s.Say("autopilot: clicks the panel away");
    co_await ClickAway();
    co_await platform::WaitForSeconds(0.5f);
  }
  if (InTheHunt()) {
    const Bar bar = ReadBar();
    if (bar.snails == 0 || bar.found < bar.snails) {
      s.Fail("could not watch every hunt (" + std::to_string(bar.found) + " of " +
             std::to_string(bar.snails) + ")");
      co_return;
    }
    s.Say("autopilot: every snail on the bar has hunted");
  }
  ok = true;
}

}  // namespace autopilot
