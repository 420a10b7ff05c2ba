// The autopilot on the boat: click to start, then walk to each item of equipment on the deck
// (holding the button, eyes level), aim at it and click, wait while it is used or while its
// cutscene holds the view, read what it measured, click the panel away; the last required item
// is kept for last so that every item is looked at before the activity ends.
#include <algorithm>
#include <set>

#include "autopilot/StudentScript.h"
#include "autopilot/StudentSenses.h"
#include "boat/EquipmentBar.h"
#include "boat/EquipmentBarElement.h"
#include "boat/TaggableEquipmentItem.h"
#include "platform/core/Find.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace autopilot {
namespace {

constexpr const char* kBoat = "Boat";
constexpr float kCloseEnough = 1.6f;  // metres: within arm's reach of the bench

// The bar as the student sees it: required items not yet checked.
int UncheckedOnBar() {
  const EquipmentBar* bar = EquipmentBar::Instance();
  if (!bar) return 0;
  int open = 0;
  for (const auto& e : bar->Elements())
    if (e && !e->IsFilled()) ++open;
  return open;
}

bool OnBarUnchecked(const TaggableEquipmentItem& item) {
  const EquipmentBar* bar = EquipmentBar::Instance();
  if (!bar) return false;
  for (const auto& e : bar->Elements())
    if (e && e->Name() == item.gameObject().name()) return !e->IsFilled();
  return false;
}

platform::Vector3 Eyes() {
  platform::Camera* cam = platform::Camera::main();
  return cam ? cam->transform().position() : platform::Vector3{};
}

float FlatDistance(platform::Vector3 a, platform::Vector3 b) {
  return platform::Vector3{a.x - b.x, 0, a.z - b.z}.magnitude();
}

platform::Routine ClickAway() {
  LookToward(-60, 0);  // up at the sky: nothing there to click
  co_await platform::NextFrame();
  co_await Click();
}

platform::Routine WalkTowards(TaggableEquipmentItem& target) {
  const platform::Ref<TaggableEquipmentItem> ref(&target);
  if (FlatDistance(Eyes(), target.transform().position()) <= kCloseEnough) co_return;
  // Eyes level while walking, over the bench, so the press itself clicks nothing.
  auto aim = [&] {
    const platform::Vector3 item = ref->transform().position();
    LookAt({item.x, Eyes().y + 0.4f, item.z});
  };
  aim();
  co_await platform::NextFrame();
  HoldSelect(true);
  const float give_up = platform::Time::unscaledTime() + 15;
  while (ref && platform::Time::unscaledTime() < give_up &&
         FlatDistance(Eyes(), ref->transform().position()) > kCloseEnough) {
    aim();
    co_await platform::NextFrame();
  }
  HoldSelect(false);
  co_await platform::WaitForSeconds(0.5f);  // the deck is wet: a short slide
}

// The next item to look at: the nearest not yet looked at, keeping the last unchecked item of
// the bar for when nothing else is left.
TaggableEquipmentItem* NextItem(const std::set<const void*>& visited) {
  std::vector<TaggableEquipmentItem*> left;
  for (TaggableEquipmentItem* i : platform::FindObjectsOfType<TaggableEquipmentItem>())
    if (!visited.count(i)) left.push_back(i);
  if (left.size() > 1 && UncheckedOnBar() == 1)
    left.erase(std::remove_if(left.begin(), left.end(),
                              [](const TaggableEquipmentItem* i) { return OnBarUnchecked(*i); }),
               left.end());
  TaggableEquipmentItem* next = nullptr;
  float best = 1e9f;
  for (TaggableEquipmentItem* i : left) {
    const float d = FlatDistance(Eyes(), i->transform().position());
    if (d < best) best = d, next = i;
  }
  return next;
}

}  // namespace

platform::Routine PlayBoat(Script& s, bool& ok) {
  ok = false;
  co_await WaitFor([] { return SeesText("Click") || SeesText("click"); }, 10, ok);
  co_await platform::WaitForSeconds(1.0f);
  s.Say("autopilot: clicks to start on the deck");
  co_await ClickAway();
  std::set<const void*> visited;
  const float give_up = platform::Time::unscaledTime() + 400;
  while (CurrentScene() == kBoat && platform::Time::unscaledTime() < give_up) {
    if (EquipmentBar::Instance() && UncheckedOnBar() == 0) break;
    TaggableEquipmentItem* next = NextItem(visited);
    if (!next) break;
    visited.insert(next);
    const platform::Ref<TaggableEquipmentItem> ref(next);
    s.Say("autopilot: walks to the " + next->DisplayName());
    co_await WalkTowards(*next);
    if (!ref) continue;
    bool clicked = false;
    co_await AimAndClick(ref->gameObject(), clicked);
    if (!clicked) continue;
    // It is being used, or a cutscene holds the view, until its panel may be clicked away.
    bool done = false;
    co_await WaitFor([] { return CurrentScene() != kBoat || SeesText("Click to continue"); }, 20,
                     done);
    co_await platform::WaitForSeconds(2.0f);  // reads the panel
    if (SeesText("Click to continue")) co_await ClickAway();
    co_await platform::WaitForSeconds(0.6f);  // the item settles before the next click counts
  }
  if (CurrentScene() != kBoat) {
    ok = true;  // the time ran out first: the activity ended by itself
    co_return;
  }
  if (UncheckedOnBar() > 0) {
    s.Fail("could not check every item on the equipment bar (" + std::to_string(UncheckedOnBar()) +
           " left)");
    co_return;
  }
  s.Say("autopilot: every item on the equipment bar is checked");
  ok = true;
}

}  // namespace autopilot
