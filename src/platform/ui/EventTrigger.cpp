/*
 * Keeps a list of pointer events paired with the calls to run for them, and runs the matching ones
 * when an event is raised. Entries come from code through AddEntry or from the scene through
 * Configure; both draw ids from the same counter, so RemoveEntry can single out either kind. Raise
 * works on copies, which lets the calls change the list while it runs.
 */
#include "platform/ui/EventTrigger.h"
#include "platform/core/ComponentRegistry.h"

#include <algorithm>

#include "platform/core/Settings.h"

namespace platform {

REEFSCOPE_COMPONENT(EventTrigger);

uint64_t EventTrigger::AddEntry(EventTriggerType eventID, std::function<void()> listener) {
  EventTriggerEntry entry;
  entry.eventID = eventID;
  entry.id = nextId_++;
  entry.callback.AddListener(std::move(listener));
  triggers.push_back(std::move(entry));
  // Read back from the list because `entry` has been moved from.
  return triggers.back().id;
}

bool EventTrigger::RemoveEntry(uint64_t id) {
  // Zero is refused before the search, so it can stand for "no entry" in a caller.
  if (id == 0) return false;
  auto it = std::find_if(triggers.begin(), triggers.end(),
                         [id](const EventTriggerEntry& e) { return e.id == id; });
  if (it == triggers.end()) return false;
  triggers.erase(it);
  return true;
}

size_t EventTrigger::RemoveEntries(EventTriggerType eventID) {
  const size_t before = triggers.size();
  std::erase_if(triggers, [eventID](const EventTriggerEntry& e) { return e.eventID == eventID; });
  return before - triggers.size();
}

// Looks only at the list: a disabled trigger still answers true, though Raise would run nothing.
bool EventTrigger::Has(EventTriggerType eventID) const {
  return std::any_of(triggers.begin(), triggers.end(),
                     [eventID](const EventTriggerEntry& e) { return e.eventID == eventID; });
}

void EventTrigger::Raise(EventTriggerType eventID) {
  // Checked once, before the calls: one that disables the trigger does not hold back the rest of
  // this event.
  if (!isActiveAndEnabled()) return;
  // A call may add or remove entries, or destroy this trigger: run from a copy.
  std::vector<ActionList> calls;
  // Copies are made in list order. An entry added by a call first runs at the next Raise, and one
  // removed by a call still runs in this one.
  for (const auto& e : triggers)
    if (e.eventID == eventID) calls.push_back(e.callback);
  for (const auto& c : calls) c.Invoke();
}

// Names must match exactly, including case; "pointerenter" gives no value.
std::optional<EventTriggerType> EventTrigger::Parse(std::string_view name) {
  if (name == "PointerEnter") return EventTriggerType::PointerEnter;
  if (name == "PointerExit") return EventTriggerType::PointerExit;
  if (name == "PointerDown") return EventTriggerType::PointerDown;
  if (name == "PointerUp") return EventTriggerType::PointerUp;
  if (name == "PointerClick") return EventTriggerType::PointerClick;
  return std::nullopt;
}

void EventTrigger::Configure(const Settings& s) {
  if (!s.Has("triggers")) return;
  const Json& list = s.json()["triggers"];
  if (!list.is_array()) {
    s.Problem("triggers", "should be a list of {\"event\", \"calls\"}");
    return;
  }
  for (const Json& item : list) {
    // An item that is no object, or whose "event" is missing or not text, yields an empty name,
    // which Parse turns down like any unknown one.
    const std::string name = item.is_object() && item.contains("event") && item["event"].is_string()
                                 ? item["event"].get<std::string>()
                                 : std::string();
    const auto eventID = Parse(name);
    if (!eventID) {
      s.Problem("triggers", "unknown event \"" + name +
                                "\" (PointerEnter, PointerExit, PointerDown, PointerUp or "
                                "PointerClick)");
      // Only this item is left out; the ones after it are still read.
      continue;
    }
    EventTriggerEntry entry;
    entry.eventID = *eventID;
    entry.id = nextId_++;
    // Relative paths in the calls start at the trigger's object, as for any other setting.
    const Settings entrySettings(item, s.owner(), s.owner().sourceFile());
    entrySettings.ReadCalls("calls", entry.callback);
    // Appends to what is already there, so entries added earlier in code stay, and configuring
    // twice would list the scene's entries twice.
    triggers.push_back(std::move(entry));
  }
}

}  // namespace platform
