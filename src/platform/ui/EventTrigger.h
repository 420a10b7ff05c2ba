#pragma once
// The pointer-event component of an organism, a spot or the buoy: a list of entries, each an
// event and the calls it makes. Entries may be added and removed while the scene runs, also
// from inside one of its own calls. A disabled trigger hears nothing.
//
// Settings: "triggers": [{"event": "PointerClick", "calls": [{"target", "method", "arg"}]}],
// events "PointerEnter", "PointerExit", "PointerDown", "PointerUp", "PointerClick".

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/ui/PointerHandler.h"

namespace platform {

/// @brief The event an entry answers; the same events the pointer sends.
using EventTriggerType = PointerEventType;

/// @brief One entry: an event and what it calls.
struct EventTriggerEntry {
  EventTriggerType eventID = EventTriggerType::PointerClick;
  ActionList callback;
  /// @brief Identifies the entry for `RemoveEntry`; given by `AddEntry`.
  uint64_t id = 0;
};

/// @brief Sends pointer events to scene bindings and code listeners.
class EventTrigger : public Component {
 public:
  /// @brief The entries in order. May be changed directly; `AddEntry` also gives an id.
  std::vector<EventTriggerEntry> triggers;

  /// @brief Adds an entry calling `listener` on `eventID`; returns its id.
  uint64_t AddEntry(EventTriggerType eventID, std::function<void()> listener);
  /// @brief Removes the entry with this id; false when there is none.
  bool RemoveEntry(uint64_t id);
  /// @brief Removes every entry for `eventID`; returns how many went.
  size_t RemoveEntries(EventTriggerType eventID);
  /// @brief Whether some entry answers `eventID`.
  [[nodiscard]] bool Has(EventTriggerType eventID) const;
  /// @brief Runs the entries for `eventID` as they stood when the event arrived (only while
  /// enabled on a shown object).
  void Raise(EventTriggerType eventID);

  /// @brief The event of a name such as "PointerClick"; nothing for an unknown name.
  [[nodiscard]] static std::optional<EventTriggerType> Parse(std::string_view name);

  void Configure(const Settings& s) override;

 private:
  uint64_t nextId_ = 1;
};

}  // namespace platform
