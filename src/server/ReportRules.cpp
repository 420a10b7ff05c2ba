/*
 * Decides which reports the server accepts and turns a raw request into a checked report or a
 * refusal. The path lookups and CheckReport read the same table, so the paths and methods offered
 * match those that are checked. CheckReport picks a rule by path and method, copies the fields
 * that rule requires while checking their values, then applies the scene and completion rules and
 * computes the key last. The table does not change once built, and no call leaves state behind for
 * the next.
 */
#include "server/ReportRules.h"

#include <algorithm>

#include "server/Crypto.h"
#include "server/Text.h"
#include "server/Ticks.h"

namespace server {
namespace {

// One accepted pairing of method and path. A non-empty timeField must also appear in fields,
// because CheckReport looks it up among the copied fields and dereferences the result.
struct Rule {
  ReportKind kind;
  std::string_view method;
  std::string_view path;
  std::vector<std::string_view> fields;  // all required, in the game's order
  std::string_view timeField;            // empty: the report carries no time
  std::string_view fixedScene;           // empty: any scene id the scene data gives
};

// Built on the first call and kept until the program ends; C++ makes that first initialisation
// safe between threads. The views point at string literals, so they stay valid. "/vrStartDive" has
// two rows, one per method, so a path alone does not identify a rule.
const std::vector<Rule>& Rules() {
  static const std::vector<Rule> rules{
      {ReportKind::InitDive,
       "POST",
       "/vrStartDive",
       {"sceneId", "uuid", "courseId", "diveId", "startTime"},
       "startTime",
       ""},
      {ReportKind::StartDive,
       "PUT",
       "/vrStartDive",
       {"sceneId", "uuid", "courseId", "diveId", "startTime"},
       "startTime",
       ""},
      {ReportKind::EndDive,
       "PUT",
       "/vrEndDive",
       {"sceneId", "uuid", "courseId", "diveId", "endTime"},
       "endTime",
       ""},
      {ReportKind::PointComplete, "POST", "/vrPointComplete", {"uuid", "sceneId"}, "", ""},
      {ReportKind::ViewedAnimation,
       "POST",
       "/viewedAnimation",
       {"sceneId", "courseId", "uuid", "diveId", "location", "eventTime", "whichAnimation",
        "timeWatched"},
       "eventTime",
       "vrhunt"},
      {ReportKind::TaggedOrganism,
       "POST",
       "/taggedOrganism",
       {"sceneId", "courseId", "uuid", "diveId", "location", "eventTime", "pyramidLocation",
        "creatureName"},
       "eventTime",
       "vrdive"},
      {ReportKind::ViewedBoatEquipment,
       "POST",
       "/viewedBoatEquipment",
       {"sceneId", "courseId", "uuid", "diveId", "location", "eventTime", "equipment"},
       "eventTime",
       "vrboat"},
      {ReportKind::ViewedObservation,
       "POST",
       "/viewedObservation",
       {"sceneId", "courseId", "uuid", "diveId", "location", "eventTime", "site", "observation"},
       "eventTime",
       "vrsites"},
  };
  return rules;
}

// Counted in bytes, not characters. The refusal message in CheckReport spells the number out, so
// the two must change together.
constexpr size_t kMaxFieldBytes = 4096;

// The limit counts characters, leading zeros included: "0000012" fails a limit of 6 although its
// value is small. Empty text fails.
bool IsDigits(std::string_view text, size_t maxDigits) {
  return !text.empty() && text.size() <= maxDigits &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Seconds as the hunt writes them: "12.35", ".50", "3".
bool IsDecimal(std::string_view text) {
  // "12.35" splits into "12" and "35", and ".50" passes with an empty whole part. "3." fails
  // because a fraction needs a digit, and "1.2.3" fails because its fraction "2.3" still holds a
  // dot.
  size_t dot = text.find('.');
  if (dot == std::string_view::npos) return IsDigits(text, 12);
  std::string_view whole = text.substr(0, dot);
  std::string_view fraction = text.substr(dot + 1);
  return (whole.empty() || IsDigits(whole, 12)) && IsDigits(fraction, 12);
}

// Returns the refusal message, or nothing when the value is acceptable. Fields not named here,
// such as "location" or "equipment", pass with any text, even empty.
std::optional<std::string> CheckValue(std::string_view name, std::string_view value) {
  if (name == "pyramidLocation" || name == "whichAnimation") {
    if (!IsDigits(value, 6)) return "\"" + std::string(name) + "\" must be a whole number";
  } else if (name == "timeWatched") {
    if (!IsDecimal(value)) return "\"timeWatched\" must be a number of seconds";
  } else if (name == "startTime" || name == "endTime" || name == "eventTime") {
    if (!ParseTicks(value)) return "\"" + std::string(name) + "\" must be a time in ticks";
  } else if (name == "uuid" || name == "sceneId" || name == "courseId" || name == "diveId") {
    // Trimming serves only this test; CheckReport stores the value with its blanks.
    if (TrimBlanks(value).empty()) return "\"" + std::string(name) + "\" is empty";
  }
  return std::nullopt;
}

// Every copy of one report (a live post, its cached copy replayed later, a replay sent twice)
// has the same kind and fields, so the key is a hash of those, each length-prefixed.
std::string ReportKey(ReportKind kind, const Fields& fields) {
  // Sorting a copy makes the key independent of field order and leaves the report's own order
  // alone.
  Fields sorted = fields;
  std::sort(sorted.begin(), sorted.end());
  std::string text(ReportKindName(kind));
  for (const auto& [name, value] : sorted) {
    // A field "uuid" with value "ab" adds a line feed and then "4:uuid2:ab". The lengths mark
    // where each part ends, so text inside a value cannot pass for another field.
    text += '\n' + std::to_string(name.size()) + ':' + name + std::to_string(value.size()) + ':' +
            value;
  }
  return Sha256Hex(text);
}

}  // namespace

bool IsReportPath(std::string_view path) noexcept {
  return std::any_of(Rules().begin(), Rules().end(),
                     [&](const Rule& rule) { return rule.path == path; });
}

// Methods come in table order; a path without a rule gives an empty list.
std::vector<std::string> ReportMethods(std::string_view path) {
  std::vector<std::string> methods;
  for (const Rule& rule : Rules()) {
    if (rule.path == path) methods.emplace_back(rule.method);
  }
  return methods;
}

std::vector<std::string> ReportPaths() {
  std::vector<std::string> paths;
  for (const Rule& rule : Rules()) {
    // "/vrStartDive" has two rules but is listed once, at the place of its first row.
    if (std::find(paths.begin(), paths.end(), rule.path) == paths.end()) {
      paths.emplace_back(rule.path);
    }
  }
  return paths;
}

std::optional<ValidReport> CheckReport(const ReportRequest& request, ReportError* error) {
  ReportError ignored;
  // Gives the checks below somewhere to write, so none of them has to test for null.
  if (error == nullptr) error = &ignored;
  const Rule* rule = nullptr;
  for (const Rule& candidate : Rules()) {
    // The loop needs no early exit, since each pair of path and method occurs once in the table.
    if (candidate.path == request.path && candidate.method == request.method) rule = &candidate;
  }
  if (rule == nullptr) {
    *error = IsReportPath(request.path)
                 ? ReportError{405, request.method + " is not taken by " + request.path}
                 : ReportError{404, "no report path " + request.path};
    return std::nullopt;
  }
  // Compares every pair, including fields the rule does not ask for, so that each later lookup by
  // name has a single possible answer.
  for (size_t i = 0; i < request.fields.size(); ++i) {
    for (size_t k = i + 1; k < request.fields.size(); ++k) {
      if (request.fields[i].first == request.fields[k].first) {
        *error = {400, "the field \"" + request.fields[i].first + "\" is given twice"};
        return std::nullopt;
      }
    }
  }

  ValidReport report;
  report.kind = rule->kind;
  // Only the rule's fields are copied, in its order. Extra fields in the request are accepted but
  // dropped, so they change neither the stored report nor its key.
  for (std::string_view name : rule->fields) {
    const std::string* value = FindField(request.fields, name);
    if (value == nullptr) {
      *error = {400, "missing field \"" + std::string(name) + "\""};
      return std::nullopt;
    }
    // A value of exactly 4096 bytes still passes; a longer one is refused before its encoding is
    // looked at.
    if (value->size() > kMaxFieldBytes || !IsValidUtf8(*value)) {
      *error = {400, "the field \"" + std::string(name) +
                         "\" is not UTF-8 text of at most 4096 "
                         "bytes"};
      return std::nullopt;
    }
    if (auto problem = CheckValue(name, *value)) {
      *error = {400, *problem};
      return std::nullopt;
    }
    report.fields.emplace_back(name, *value);
  }

  // These dereferences rely on every rule listing "uuid" and "sceneId" as required. "courseId" is
  // looked up with a test because completions do not have it.
  report.uuid = *FindField(report.fields, "uuid");
  report.sceneId = *FindField(report.fields, "sceneId");
  if (const std::string* course = FindField(report.fields, "courseId")) report.courseId = *course;
  // The time passed ParseTicks in CheckValue already. Without a time field the ticks stay empty,
  // and ReportWriter dates the report by its arrival.
  if (!rule->timeField.empty())
    report.ticks = ParseTicks(*FindField(report.fields, rule->timeField));
  // The match is exact: "/taggedOrganism" with scene "vrboat" is refused, and so is "vrdive" with
  // a blank around it.
  if (!rule->fixedScene.empty() && report.sceneId != rule->fixedScene) {
    *error = {400, request.path + " is reported with sceneId \"" + std::string(rule->fixedScene) +
                       "\", not \"" + report.sceneId + "\""};
    return std::nullopt;
  }
  // For a completion the scene id names the activity. ReportWriter uses the result to choose the
  // column it marks, so an unknown code has to be refused here.
  if (rule->kind == ReportKind::PointComplete) {
    report.completes = ActivityFromCode(report.sceneId);
    if (!report.completes) {
      *error = {400,
                "unknown activity \"" + report.sceneId + "\" (vrhunt, vrdive, vrboat or vrsites)"};
      return std::nullopt;
    }
  }
  // Hashes the copied fields rather than the request's, so a copy carrying an extra field gets the
  // same key.
  report.key = ReportKey(report.kind, report.fields);
  return report;
}

}  // namespace server
