/*
 * Turns spreadsheet text into class members, and field lists back into CSV lines. ParseCsv walks
 * the text once, character by character, and gives rows of unescaped fields. ReadClassList takes
 * those rows, maps the heading row to column numbers, and builds one member from each later row
 * that holds a name. The first bad row ends the reading with an error and no members, so a caller
 * never receives half a list. CsvLine goes the other way and leaves the escaping of each value to
 * CsvField.
 */
#include "server/CsvText.h"

#include <algorithm>
#include <array>

#include "server/Text.h"

namespace server {
namespace {

constexpr size_t kMaxMembers = 2000;

// For a first line "Name;Role" this gives ';'. A single-column file has no separator to find, so
// the comma stands in. With no line break, `lineEnd` is npos and `substr` takes the whole text.
char Separator(std::string_view text) {
  size_t lineEnd = text.find('\n');
  std::string_view first = text.substr(0, lineEnd);
  for (char c : first) {
    if (c == ',' || c == ';' || c == '\t') return c;
  }
  return ',';
}

// The heading is trimmed and lowered before the comparison, so entries in `names` must be written
// in lower case to match.
bool IsOneOf(std::string_view heading, std::initializer_list<std::string_view> names) {
  std::string lower = AsciiLower(TrimBlanks(heading));
  return std::find(names.begin(), names.end(), lower) != names.end();
}

}  // namespace

std::optional<std::vector<std::vector<std::string>>> ParseCsv(std::string_view text,
                                                              std::string* error) {
  // A byte-order mark left in place would become part of the first heading, and that column would
  // not be recognised.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (!IsValidUtf8(text)) {
    *error = "the file is not UTF-8 text; save it from the spreadsheet as \"CSV UTF-8\"";
    return std::nullopt;
  }
  char separator = Separator(text);
  // There is always a current row to append to; the one still empty at the end is dropped below.
  std::vector<std::vector<std::string>> rows(1);
  std::string field;
  bool quoted = false;
  bool fieldStarted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      // Inside quotes a doubled quote stands for one: "a ""b""" reads as a "b". The second quote
      // is skipped so that it does not close the field.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"' && !fieldStarted) {
      // A quote opens a quoted field only at the field's start; later ones, as in 5"x, are plain
      // text. `fieldStarted` also lets a quoted empty field at the end of the text count as a
      // field.
      quoted = fieldStarted = true;
    } else if (c == separator) {
      rows.back().push_back(std::move(field));
      field.clear();
      fieldStarted = false;
    } else if (c == '\n' || c == '\r') {
      // CR LF is taken as one row end; otherwise each such line would be followed by a blank row.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      rows.back().push_back(std::move(field));
      field.clear();
      fieldStarted = false;
      rows.emplace_back();
    } else {
      field += c;
      fieldStarted = true;
    }
  }
  if (quoted) {
    *error = "a quoted field is not closed in row " + std::to_string(rows.size());
    return std::nullopt;
  }
  // Text without a final line break still has its last field pending. "a," also lands here and
  // yields two fields, the second empty.
  if (fieldStarted || !rows.back().empty()) rows.back().push_back(std::move(field));
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

std::optional<std::vector<std::pair<MemberRole, NewMember>>> ReadClassList(std::string_view text,
                                                                           std::string* error) {
  std::optional<std::vector<std::vector<std::string>>> rows = ParseCsv(text, error);
  if (!rows) return std::nullopt;
  if (rows->empty()) {
    *error = "the class list is empty";
    return std::nullopt;
  }
  // -1 means the column is absent, and `cell` turns that into empty text. When two headings match
  // the same kind, the later one wins.
  int first = -1, last = -1, full = -1, role = -1;
  const std::vector<std::string>& heading = rows->front();
  for (size_t i = 0; i < heading.size(); ++i) {
    int column = static_cast<int>(i);
    const std::string& name = heading[i];
    if (IsOneOf(name, {"first name", "first_name", "firstname", "first", "given name", "given_name",
                       "forename", "vorname", "pr\xC3\xA9nom", "nombre"})) {
      first = column;
    } else if (IsOneOf(name,
                       {"last name", "last_name", "lastname", "last", "surname", "family name",
                        "family_name", "nachname", "nom", "apellido", "apellidos"})) {
      last = column;
    } else if (IsOneOf(name, {"name", "full name", "full_name", "student", "student name"})) {
      full = column;
    } else if (IsOneOf(name, {"role", "type"})) {
      role = column;
    }
  }
  if (first < 0 && full < 0) {
    *error = "the first row must name the columns: \"First name\" and \"Last name\", or \"Name\"";
    return std::nullopt;
  }
  std::vector<std::pair<MemberRole, NewMember>> members;
  for (size_t r = 1; r < rows->size(); ++r) {
    const std::vector<std::string>& row = (*rows)[r];
    // Rows may be shorter than the heading, so a missing cell reads as empty.
    auto cell = [&row](int column) -> std::string {
      return column >= 0 && size_t(column) < row.size()
                 ? std::string(TrimBlanks(row[size_t(column)]))
                 : std::string();
    };
    // A first-name column takes precedence over a full-name column when both are present.
    NewMember member = first >= 0 ? NewMember{cell(first), cell(last)} : SplitFullName(cell(full));
    if (member.firstName.empty() && member.lastName.empty()) continue;
    if (member.firstName.empty()) {
      *error = "row " + std::to_string(r + 1) + " has a last name but no first name";
      return std::nullopt;
    }
    std::string roleText = AsciiLower(cell(role));
    MemberRole memberRole = MemberRole::Student;
    if (roleText == "teacher") {
      memberRole = MemberRole::Teacher;
    } else if (!roleText.empty() && roleText != "student") {
      *error = "row " + std::to_string(r + 1) + ": the role is \"student\" or \"teacher\"";
      return std::nullopt;
    }
    // Tested before adding, so member 2000 is accepted and member 2001 fails the list.
    if (members.size() >= kMaxMembers) {
      *error = "a class list has at most 2000 members";
      return std::nullopt;
    }
    members.emplace_back(memberRole, std::move(member));
  }
  if (members.empty()) {
    *error = "the class list names no one below its heading row";
    return std::nullopt;
  }
  return members;
}

std::string CsvField(std::string_view value) {
  std::string text(value);
  // The apostrophe goes in before the quoting test, so "=1,2" first becomes '=1,2 and is then
  // quoted as a whole.
  if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
    text.insert(text.begin(), '\'');
  }
  if (text.find_first_of(",;\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string CsvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    line += CsvField(fields[i]);
  }
  return line + "\r\n";
}

}  // namespace server
