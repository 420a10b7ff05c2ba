/*
 * Translates between the services' enums and the texts that stand for them, and looks up fields by
 * name. Enum values serve directly as array indexes, so each name table must follow the order of
 * its enum. Unknown text gives none or null, not a default.
 */
#include "server/Records.h"

#include <cctype>

#include "server/Text.h"

namespace server {
namespace {

// Indexed by ReportKind, so a new kind goes in the same position in both. ReportLog reads stored
// names back through this table and skips those it cannot find, so renaming one would hide the
// reports already stored under it.
constexpr std::array<std::string_view, 8> kKindNames{
    "initDive",       "startDive",           "endDive",          "pointComplete", "viewedAnimation",
    "taggedOrganism", "viewedBoatEquipment", "viewedObservation"};

}  // namespace

std::string_view ActivityCode(Activity activity) noexcept {
  constexpr std::array<std::string_view, 4> codes{"vrhunt", "vrdive", "vrboat", "vrsites"};
  return codes[static_cast<size_t>(activity)];
}

std::string_view ActivityName(Activity activity) noexcept {
  constexpr std::array<std::string_view, 4> names{"Hunt", "Tag", "Boat", "Sites"};
  return names[static_cast<size_t>(activity)];
}

std::optional<Activity> ActivityFromCode(std::string_view code) noexcept {
  for (Activity activity : kActivities) {
    std::string_view known = ActivityCode(activity);
    if (known.size() != code.size()) continue;
    bool same = true;
    for (size_t i = 0; i < known.size() && same; ++i) {
      // Only `code` is lowered, as the known codes are lower case already. The cast is needed
      // because tolower is undefined for negative char values.
      same = std::tolower(static_cast<unsigned char>(code[i])) == known[i];
    }
    if (same) return activity;
  }
  return std::nullopt;
}

std::optional<std::string> CanonicalRegion(std::string_view text) {
  std::string upper = AsciiUpper(TrimBlanks(text));
  for (std::string_view region : kRegions) {
    if (upper == region) return upper;
  }
  return std::nullopt;
}

std::string MemberInfo::FullName() const {
  if (firstName.empty()) return lastName;
  if (lastName.empty()) return firstName;
  return firstName + " " + lastName;
}

std::string_view ReportKindName(ReportKind kind) noexcept {
  return kKindNames[static_cast<size_t>(kind)];
}

std::optional<ReportKind> ReportKindFromName(std::string_view name) noexcept {
  for (size_t i = 0; i < kKindNames.size(); ++i) {
    if (kKindNames[i] == name) return static_cast<ReportKind>(i);
  }
  return std::nullopt;
}

const std::string* FindField(const Fields& fields, std::string_view name) noexcept {
  for (const auto& [key, value] : fields) {
    if (key == name) return &value;
  }
  return nullptr;
}

NewMember SplitFullName(std::string_view fullName) {
  std::string_view text = TrimBlanks(fullName);
  size_t blank = text.find(' ');
  if (blank == std::string_view::npos) return {std::string(text), ""};
  // Extra blanks after the first are trimmed too: "First  Last Name" gives "First" and "Last
  // Name".
  return {std::string(text.substr(0, blank)), std::string(TrimBlanks(text.substr(blank + 1)))};
}

}  // namespace server
