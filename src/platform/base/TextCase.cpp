/*
 * Changes letter case by converting UTF-8 to ICU's string type, mapping the whole string and
 * converting back, so the result may differ in length.
 */
#include "platform/base/TextCase.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace platform {
namespace {

icu::UnicodeString FromUtf8(std::string_view text) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string ToUtf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace

std::string UpperCase(std::string_view text) {
  icu::UnicodeString s = FromUtf8(text);
  // The root locale ignores the machine's language: "i" gives "I" even on a Turkish system.
  return ToUtf8(s.toUpper(icu::Locale::getRoot()));
}

std::string LowerCase(std::string_view text) {
  icu::UnicodeString s = FromUtf8(text);
  return ToUtf8(s.toLower(icu::Locale::getRoot()));
}

}  // namespace platform
