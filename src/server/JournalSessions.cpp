/*
 * Groups journal entries into sessions by activity and dive id, and words a title and a summary
 * for each. GroupSessions makes one pass in the given order and copies entries into their
 * sessions; Summary counts those entries by kind when asked.
 */
#include "server/JournalSessions.h"

namespace server {
namespace {

std::string Count(int count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string JournalSession::Title() const {
  if (activity == "Tag") return "Tag dive";
  if (activity == "Sites") return "Sites dive";
  if (activity == "Boat") return "Boat visit";
  if (activity == "Hunt") return "Hunt";
  return activity;
}

// The activity's own count appears even at zero, so an empty Tag session reads "0 organisms
// tagged". Other counts appear when above zero: two tags, one observation and a completion give "2
// organisms tagged, 1 observation read, completed".
std::string JournalSession::Summary() const {
  int tags = 0, observations = 0, items = 0, hunts = 0;
  bool completed = false;
  for (const JournalEntry& entry : entries) {
    if (entry.kind == "taggedOrganism") ++tags;
    if (entry.kind == "viewedObservation") ++observations;
    if (entry.kind == "viewedBoatEquipment") ++items;
    if (entry.kind == "viewedAnimation") ++hunts;
    if (entry.kind == "pointComplete") completed = true;
  }
  std::string summary;
  auto add = [&summary](const std::string& part) {
    summary += (summary.empty() ? "" : ", ") + part;
  };
  if (tags > 0 || activity == "Tag") add(Count(tags, "organism tagged", "organisms tagged"));
  if (observations > 0 || activity == "Sites") {
    add(Count(observations, "observation read", "observations read"));
  }
  if (items > 0 || activity == "Boat") add(Count(items, "item checked", "items checked"));
  if (hunts > 0 || activity == "Hunt") add(Count(hunts, "hunt watched", "hunts watched"));
  if (completed) add("completed");
  return summary;
}

// An entry without a dive id joins the newest session of its activity. For Tag entries with ids
// d1, none, d2, none, the result is two sessions of two entries each.
std::vector<JournalSession> GroupSessions(const std::vector<JournalEntry>& entries) {
  std::vector<JournalSession> sessions;
  auto latestOf = [&sessions](const std::string& activity) -> JournalSession* {
    for (auto it = sessions.rbegin(); it != sessions.rend(); ++it) {
      if (it->activity == activity) return &*it;
    }
    return nullptr;
  };
  for (const JournalEntry& entry : entries) {
    JournalSession* session = nullptr;
    if (entry.diveId.empty()) {
      session = latestOf(entry.activity);
    } else {
      for (JournalSession& candidate : sessions) {
        if (candidate.activity == entry.activity && candidate.diveId == entry.diveId) {
          session = &candidate;
        }
      }
    }
    if (session == nullptr) {
      sessions.push_back({entry.activity, entry.diveId, entry.ticks, entry.ticks, {}});
      // Valid until the next push_back, so the session is looked up afresh for each entry.
      session = &sessions.back();
    }
    // The maximum keeps the end right when entries arrive out of order.
    session->lastTicks = std::max(session->lastTicks, entry.ticks);
    session->entries.push_back(entry);
  }
  return sessions;
}

}  // namespace server
