/*
 * Turns the store's values into text and back: a snapshot is one JSON object with a member per
 * name, a log has one small JSON object per line and change. ReadSnapshot finds the members itself
 * and hands the JSON parser one name and one value at a time, so a bad member is lost alone.
 * ReplayLog reads lines with ReadChangeLine, the counterpart of ChangeLine, and passes them to
 * ApplyChange, which the running store uses as well, so both reach the same values. No state is
 * kept between calls.
 */
#include "platform/storage/PrefsText.h"

#include <cfloat>
#include <climits>
#include <cmath>

#include "platform/base/Json.h"

namespace platform {
namespace {

// Counted in bytes; a character split by the cut is mended by ReplaceInvalidUtf8 in ShownName.
constexpr size_t kNameShown = 80;
constexpr size_t npos = std::string_view::npos;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

size_t SkipBlanks(std::string_view text, size_t at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  return at;
}

// The end (one past the closing quote) of the string starting at `at`; npos when it never ends.
size_t StringEnd(std::string_view text, size_t at) {
  // A backslash takes the next character with it, so an escaped quote does not end the string: for
  // "a\"b" starting at 0 the result is 6.
  for (size_t i = at + 1; i < text.size(); ++i) {
    if (text[i] == '\\')
      ++i;
    else if (text[i] == '"')
      return i + 1;
  }
  return npos;
}

// The end of the value starting at `at`: a string, an object or list (nesting followed through
// strings), or a bare word or number; npos when it is cut off.
size_t ValueEnd(std::string_view text, size_t at) {
  if (at >= text.size()) return npos;
  const char first = text[at];
  if (first == '"') return StringEnd(text, at);
  if (first == '{' || first == '[') {
    // Braces and square brackets share one count; whether they pair up properly is left to the
    // parser, which gets the piece found here.
    int depth = 0;
    for (size_t i = at; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '"') {
        // Brackets inside a string must not count, so the scan jumps over it; --i makes up for the
        // loop's own ++i.
        i = StringEnd(text, i);
        if (i == npos) return npos;
        --i;
      } else if (c == '{' || c == '[') {
        ++depth;
      } else if (c == '}' || c == ']') {
        if (--depth == 0) return i + 1;
      }
    }
    return npos;
  }
  // In 12,"b" the value ends at 2. An empty value, as in {"a":}, gives npos, so callers never get
  // a piece of length zero.
  size_t i = at;
  while (i < text.size() && text[i] != ',' && text[i] != '}' && !IsBlank(text[i])) ++i;
  return i == at ? npos : i;
}

std::string ShownName(std::string_view rawName) {
  std::string name = ReplaceInvalidUtf8(rawName.substr(0, kNameShown));
  if (rawName.size() > kNameShown) name += "...";
  return name;
}

// The value of one member, or why it is not one the store holds.
std::optional<PrefValue> ReadValue(const Json& item, std::string* why) {
  if (item.is_string()) return item.get<std::string>();
  // Asked before is_number_integer, which is true for unsigned numbers too. 3000000000 is above
  // INT_MAX and is refused here instead of wrapping to a negative number.
  if (item.is_number_unsigned()) {
    const auto n = item.get<uint64_t>();
    if (n <= static_cast<uint64_t>(INT_MAX)) return static_cast<int>(n);
  } else if (item.is_number_integer()) {
    const auto n = item.get<int64_t>();
    if (n >= INT_MIN && n <= INT_MAX) return static_cast<int>(n);
  } else if (item.is_number_float()) {
    const double d = item.get<double>();
    // A double such as 1e39 is beyond float, and converting it would have no defined result.
    if (std::isfinite(d) && std::fabs(d) <= FLT_MAX) return static_cast<float>(d);
  } else {
    *why = std::string("a ") + item.type_name() + " is neither text nor number";
    return std::nullopt;
  }
  *why = "the number is out of range";
  return std::nullopt;
}

void ReadMember(std::string_view name, std::string_view value, bool salvageTexts,
                SnapshotRead& out) {
  const auto parsedName = ParseJson(name);
  if (!parsedName || !parsedName->is_string()) {
    // The raw name still has its quotes, which are taken off for the report.
    out.dropped.push_back({ShownName(name.substr(1, name.size() - 2)), "its name is not UTF-8"});
    return;
  }
  const std::string key = parsedName->get<std::string>();
  auto parsed = ParseJson(value);
  // Tried only after the strict parse has failed, and only for texts. front() is allowed because
  // ValueEnd gives no empty value.
  if (!parsed && salvageTexts && value.front() == '"')
    parsed = ParseJson(ReplaceInvalidUtf8(value));
  if (!parsed) {
    out.dropped.push_back({ShownName(key), "its value cannot be read (not JSON, or not UTF-8)"});
    return;
  }
  std::string why;
  // When a name occurs twice, the last readable value stays.
  if (auto read = ReadValue(*parsed, &why))
    out.values[key] = std::move(*read);
  else
    out.dropped.push_back({ShownName(key), why});
}

std::string Quoted(std::string_view text) {
  return "\"" + JsonEscape(text) + "\"";
}

std::string NumberText(const PrefValue& value) {
  if (const auto* i = std::get_if<int>(&value)) return std::to_string(*i);
  // Widening a float to double is exact, so the cast back on reading gives the same float: 0.1f is
  // written as 0.10000000149011612.
  return Json(static_cast<double>(std::get<float>(value))).dump();
}

}  // namespace

// `dropped` names single members that were lost, `damage` says that the object itself is broken.
// What was read before the break stays in `values` either way.
SnapshotRead ReadSnapshot(std::string_view text, bool salvageTexts) {
  SnapshotRead out;
  size_t at = SkipBlanks(text, 0);
  if (at >= text.size() || text[at] != '{') {
    out.damage = text.empty() ? "empty" : "not a JSON object";
    return out;
  }
  at = SkipBlanks(text, at + 1);
  if (at < text.size() && text[at] == '}') {
    if (SkipBlanks(text, at + 1) != text.size()) out.damage = "text after the object";
    return out;
  }
  for (;;) {
    if (at >= text.size() || text[at] != '"') {
      out.damage = "cut short or broken after " + std::to_string(out.values.size()) + " members";
      return out;
    }
    const size_t nameEnd = StringEnd(text, at);
    const size_t colon = nameEnd == npos ? npos : SkipBlanks(text, nameEnd);
    if (colon == npos || colon >= text.size() || text[colon] != ':') {
      out.damage = "cut short or broken after " + std::to_string(out.values.size()) + " members";
      return out;
    }
    const size_t valueStart = SkipBlanks(text, colon + 1);
    const size_t valueEnd = ValueEnd(text, valueStart);
    // For {"a":1,"b":"x the value of b never ends: a is kept, b is reported as cut off and reading
    // stops, as no later member can be found.
    if (valueEnd == npos) {
      out.dropped.push_back({ShownName(text.substr(at + 1, nameEnd - at - 2)), "cut off"});
      out.damage = "cut short";
      return out;
    }
    ReadMember(text.substr(at, nameEnd - at), text.substr(valueStart, valueEnd - valueStart),
               salvageTexts, out);
    at = SkipBlanks(text, valueEnd);
    if (at < text.size() && text[at] == ',') {
      // A name has to follow the comma: after {"a":1,} the next round meets the brace and reports
      // damage, with a kept.
      at = SkipBlanks(text, at + 1);
      continue;
    }
    if (at < text.size() && text[at] == '}') {
      if (SkipBlanks(text, at + 1) != text.size()) out.damage = "text after the object";
      return out;
    }
    out.damage = "cut short or broken after " + std::to_string(out.values.size()) + " members";
    return out;
  }
}

// dump throws on text that is not UTF-8, so texts have to be checked before they enter the map, as
// Prefs::SetString does.
std::string WriteSnapshot(const PrefValues& values) {
  Json doc = Json::object();
  for (const auto& [name, value] : values) {
    if (const auto* s = std::get_if<std::string>(&value))
      doc[name] = *s;
    else if (const auto* i = std::get_if<int>(&value))
      doc[name] = *i;
    else
      doc[name] = static_cast<double>(std::get<float>(value));
  }
  return doc.dump(2) + "\n";
}

// Lines are built by hand: this runs for every change, and most are short texts.
std::string ChangeLine(const PrefChange& change) {
  // ReplayLog splits at newlines and refuses a last line without one, so each line must end in a
  // newline and hold none inside. Setting "lives" to 3 gives {"set":"lives","i":3}.
  switch (change.kind) {
    case PrefChange::Kind::Set: {
      std::string line = "{\"set\":" + Quoted(change.name);
      if (const auto* s = std::get_if<std::string>(&change.value))
        line += ",\"s\":" + Quoted(*s);
      else if (std::holds_alternative<int>(change.value))
        line += ",\"i\":" + NumberText(change.value);
      else
        line += ",\"f\":" + NumberText(change.value);
      return line + "}\n";
    }
    case PrefChange::Kind::Delete:
      return "{\"del\":" + Quoted(change.name) + "}\n";
    case PrefChange::Kind::DeleteAll:
      return "{\"clear\":true}\n";
    case PrefChange::Kind::Append:
      return "{\"add\":" + Quoted(change.name) + ",\"at\":" + std::to_string(change.at) +
             ",\"sep\":" + Quoted(change.separator) +
             ",\"s\":" + Quoted(std::get<std::string>(change.value)) + "}\n";
  }
  return {};
}

std::optional<PrefChange> ReadChangeLine(std::string_view line, std::string* why) {
  const auto doc = ParseJson(line);
  if (!doc || !doc->is_object()) {
    *why = "not a JSON object";
    return std::nullopt;
  }
  // Null for a missing key and for one that is not a string, so both are treated alike below.
  const auto text = [&](const char* key) -> const std::string* {
    const auto it = doc->find(key);
    return it != doc->end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
  };
  PrefChange change;
  if (const std::string* name = text("set")) {
    change.name = *name;
    if (const std::string* s = text("s")) {
      change.value = *s;
      return change;
    }
    for (const char* key : {"i", "f"}) {
      const auto it = doc->find(key);
      if (it == doc->end()) continue;
      auto value = ReadValue(*it, why);
      if (!value || std::holds_alternative<std::string>(*value)) break;
      // A decimal written without a fraction is read as an int and must become a float again, or
      // GetFloat would not find it. The other way round, an "i" with a fraction is refused.
      if (key[0] == 'f' && std::holds_alternative<int>(*value))
        value = static_cast<float>(std::get<int>(*value));
      if (key[0] == 'i' && !std::holds_alternative<int>(*value)) break;
      change.value = *value;
      return change;
    }
    *why = "a value of \"" + ShownName(*name) + "\" that cannot be read";
    return std::nullopt;
  }
  if (const std::string* name = text("del")) {
    change.kind = PrefChange::Kind::Delete;
    change.name = *name;
    return change;
  }
  if (doc->contains("clear")) {
    change.kind = PrefChange::Kind::DeleteAll;
    return change;
  }
  const std::string* name = text("add");
  const std::string* sep = text("sep");
  const std::string* s = text("s");
  const auto at = doc->find("at");
  // All four parts are needed. The unsigned test also turns away a negative length, which get
  // would wrap to a huge one.
  if (name && sep && s && at != doc->end() && at->is_number_unsigned()) {
    change.kind = PrefChange::Kind::Append;
    change.name = *name;
    change.separator = *sep;
    change.value = *s;
    change.at = at->get<uint64_t>();
    return change;
  }
  *why = "not a change this store makes";
  return std::nullopt;
}

void ApplyChange(PrefValues& values, const PrefChange& change) {
  switch (change.kind) {
    case PrefChange::Kind::Set:
      values[change.name] = change.value;
      return;
    case PrefChange::Kind::Delete:
      if (const auto it = values.find(change.name); it != values.end()) values.erase(it);
      return;
    case PrefChange::Kind::DeleteAll:
      values.clear();
      return;
    case PrefChange::Kind::Append: {
      auto it = values.find(change.name);
      // A number gives way to an empty text, in step with GetStringLength, which reports 0 for it
      // when the change is made.
      if (it == values.end() || !std::holds_alternative<std::string>(it->second))
        it = values.insert_or_assign(change.name, std::string()).first;
      // Take "cd" added at length 2 with separator ",": a text "ab" has size 2 and becomes
      // "ab,cd", while a snapshot that already holds "ab,cd" has size 5 and is left alone.
      std::string& current = std::get<std::string>(it->second);
      // Longer than it was when this was appended: the snapshot already holds it.
      if (current.size() > change.at) return;
      if (!current.empty()) current += change.separator;
      current += std::get<std::string>(change.value);
      return;
    }
  }
}

void ReplayLog(std::string_view log, PrefValues& values,
               const std::function<void(size_t, std::string_view, const std::string&)>& onProblem) {
  size_t number = 0;
  while (!log.empty()) {
    // Empty lines are counted too, so the number reported is the line's real place in the file.
    ++number;
    const size_t end = log.find('\n');
    const std::string_view line = log.substr(0, end);
    log.remove_prefix(end == npos ? log.size() : end + 1);
    if (SkipBlanks(line, 0) == line.size()) continue;  // an empty line closes off a cut write
    // A last line without its newline is not applied even if it would parse, since its write did
    // not finish.
    if (end == npos) {
      onProblem(number, line, "cut off before its end");
      break;
    }
    std::string why;
    if (const auto change = ReadChangeLine(line, &why))
      ApplyChange(values, *change);
    else
      onProblem(number, line, why);
  }
}

std::string ReplaceInvalidUtf8(std::string_view text) {
  if (IsValidUtf8(text)) return std::string(text);
  // The library's own replacement when writing, read back: every bad byte becomes U+FFFD.
  const std::string quoted =
      Json(std::string(text)).dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
  return Json::parse(quoted).get<std::string>();
}

bool IsValidUtf8(std::string_view text) {
  bool plain = true;
  for (const char c : text) plain = plain && static_cast<unsigned char>(c) < 0x80;
  if (plain) return true;
  // dump throws on bytes that are not UTF-8, so the answer agrees with what WriteSnapshot is able
  // to write.
  try {
    (void)Json(std::string(text)).dump();
    return true;
  } catch (const Json::type_error&) {
    return false;
  }
}

}  // namespace platform
