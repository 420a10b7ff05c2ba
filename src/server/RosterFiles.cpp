/*
 * Brings a class's members in from CSV and writes its journal out as CSV. Import parses the whole
 * list before it touches the store, then adds the unknown members one at a time. Export goes from
 * member to progress record to journal lines.
 */
#include "server/RosterFiles.h"

#include "server/CsvText.h"
#include "server/Ticks.h"

namespace server {

std::optional<ImportResult> ImportClassList(ClassroomStore& store, const ClassInfo& info,
                                            std::string_view csv, std::string* error) {
  auto members = ReadClassList(csv, error);
  if (!members) return std::nullopt;
  std::vector<MemberInfo> existing = store.Members(info.id);
  ImportResult result;
  for (const auto& [role, member] : *members) {
    // Importing the same list twice adds no one twice.
    bool known = false;
    // Role and both names must match exactly, so a teacher and a student may share a name.
    for (const MemberInfo& present : existing) {
      known = known || (present.role == role && present.firstName == member.firstName &&
                        present.lastName == member.lastName);
    }
    if (known) {
      ++result.skipped;
      continue;
    }
    // No transaction spans the loop, so members added before a failure stay, and the message
    // counts them. `error` must not be null here.
    if (!store.AddMember(info.code, role, member, error)) {
      *error = "added " + std::to_string(result.added) + " members, then: " + *error;
      return std::nullopt;
    }
    ++result.added;
  }
  return result;
}

std::string ClassJournalCsv(ClassroomStore& store, ReportLog& reports, const ClassInfo& info) {
  // The byte-order mark tells spreadsheet programs the text is UTF-8 (names with accents).
  std::string csv = "\xEF\xBB\xBF" + CsvLine({"Student", "Activity", "Session", "Time (UTC)",
                                              "What", "Position", "Arrived late"});
  for (const MemberInfo& member : store.Members(info.id)) {
    std::optional<ProgressInfo> progress = store.FindProgress(member.id);
    // A member without a progress record has no rows in the file.
    if (!progress) continue;
    for (const JournalEntry& entry : reports.Journal(progress->studentId)) {
      csv += CsvLine({member.FullName(), entry.activity, entry.diveId, TicksToIso(entry.ticks),
                      entry.what, entry.location, entry.late ? "yes" : "no"});
    }
  }
  return csv;
}

}  // namespace server
