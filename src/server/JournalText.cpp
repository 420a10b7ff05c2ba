/*
 * Turns stored reports into the plain sentences of a journal. DescribeReport picks the fields that
 * suit the report's kind, tidies them with the small helpers and builds one entry; FormatJournal
 * lays finished entries out as lines. Nothing here keeps state, and a missing field leaves a gap
 * in the sentence instead of failing.
 */
#include "server/JournalText.h"

#include <charconv>

#include "server/Text.h"
#include "server/Ticks.h"

namespace server {
namespace {

// A missing field and a blank one both come back as empty text, so callers can join the result
// into a sentence without a null test.
std::string Field(const StoredReport& report, std::string_view name) {
  const std::string* value = FindField(report.fields, name);
  return value != nullptr ? std::string(TrimBlanks(*value)) : std::string();
}

// A fraction sent without its leading zero gains one: ".75" becomes "0.75", while "12.5" and empty
// text pass unchanged.
std::string Seconds(std::string text) {
  if (!text.empty() && text.front() == '.') text.insert(text.begin(), '0');
  return text;
}

std::string HuntNumber(const std::string& whichAnimation) {
  // The game counts watched hunts from 0; the teacher reads them from 1.
  long number = 0;
  const char* end = whichAnimation.data() + whichAnimation.size();
  auto [stop, failure] = std::from_chars(whichAnimation.data(), end, number);
  // The whole text must be a number from 0 to 999999: "0" goes on to give "1", but "3a" stops at
  // the letter and comes back as sent, as does empty text. The upper bound also keeps number + 1
  // from overflowing.
  if (failure != std::errc() || stop != end || number < 0 || number > 999999) return whichAnimation;
  return std::to_string(number + 1);
}

}  // namespace

std::string PyramidLevelName(std::string_view level) {
  if (level == "1") return "Producer";
  if (level == "2") return "Primary Consumer";
  if (level == "3") return "Secondary Consumer";
  if (level == "4") return "Tertiary Consumer";
  return "food-pyramid level " + std::string(level);
}

std::string ActivityOfScene(std::string_view sceneId) {
  if (auto activity = ActivityFromCode(sceneId)) return std::string(ActivityName(*activity));
  std::string lower = AsciiLower(sceneId);
  for (Activity activity : kActivities) {
    // Names are tried after codes, also without regard to case, so "VRDIVE" and "tag" both end up
    // as "Tag".
    if (AsciiLower(ActivityName(activity)) == lower) return std::string(ActivityName(activity));
  }
  return std::string(sceneId);
}

JournalEntry DescribeReport(const StoredReport& report) {
  JournalEntry entry;
  entry.ticks = report.ticks;
  entry.when = TicksToUtcText(report.ticks);
  entry.activity = ActivityOfScene(report.sceneId);
  entry.kind = std::string(ReportKindName(report.kind));
  entry.location = Field(report, "location");
  entry.diveId = Field(report, "diveId");
  entry.late = report.viaBacklog;
  // An alias into the entry: each case below fills entry.what directly, and entry.text is built
  // from it after the switch.
  std::string& what = entry.what;
  switch (report.kind) {
    case ReportKind::InitDive:
      what = "Opened the " + entry.activity + " activity";
      break;
    case ReportKind::StartDive:
      what = "Started the " + entry.activity + " activity";
      break;
    case ReportKind::EndDive:
      what = "Ended the " + entry.activity + " activity";
      break;
    case ReportKind::PointComplete:
      what = "Completed the " + entry.activity + " activity";
      break;
    case ReportKind::ViewedAnimation:
      what = "Watched cone snail hunt " + HuntNumber(Field(report, "whichAnimation")) + " for " +
             Seconds(Field(report, "timeWatched")) + " seconds";
      break;
    case ReportKind::TaggedOrganism:
      what = "Tagged " + Field(report, "creatureName") + ", " +
             PyramidLevelName(Field(report, "pyramidLocation"));
      break;
    case ReportKind::ViewedBoatEquipment:
      what = "Examined the " + Field(report, "equipment");
      break;
    case ReportKind::ViewedObservation:
      what = "Read an observation at " + Field(report, "site") + ": \"" +
             Field(report, "observation") + "\"";
      break;
  }
  entry.text = entry.location.empty() ? what : what + ", at " + entry.location;
  return entry;
}

std::string FormatJournal(std::string_view heading, const std::vector<JournalEntry>& entries) {
  std::string text(heading);
  text += '\n';
  if (entries.empty()) text += "  (no reports yet)\n";
  for (const JournalEntry& entry : entries) {
    text += "  " + entry.when + "  " + entry.activity + ": " + entry.text + "\n";
  }
  return text;
}

}  // namespace server
