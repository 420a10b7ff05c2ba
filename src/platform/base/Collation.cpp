#include "platform/base/Collation.h"

#include <unicode/coll.h>
#include <unicode/tblcoll.h>
#include <unicode/utypes.h>

#include <memory>
#include <string>

#include "platform/base/Log.h"

namespace platform {
namespace {

// The root order, with hyphens and apostrophes (the ASCII ones and their typographic forms)
// weighing nothing at all: "O'Brien" reads as "OBrien", "Smith-Jones" as "SmithJones". Blanks
// keep their weight, so a family name of several words sorts before one that runs on.
constexpr const char* kNameRules =
    "&[last tertiary ignorable] = \\- = \\' = \\u2010 = \\u2011 = \\u2018 = \\u2019";

// A collator for `strength`, made once; null (bytes decide) when ICU cannot make one.
std::unique_ptr<icu::Collator> MakeCollator(icu::Collator::ECollationStrength strength) {
  UErrorCode status = U_ZERO_ERROR;
  auto collator =
      std::make_unique<icu::RuleBasedCollator>(icu::UnicodeString(kNameRules, -1, US_INV), status);
  if (U_FAILURE(status)) {
    Log::Error(std::string("*** ERROR: No name collator (") + u_errorName(status) +
               "); names sort by their bytes. ***");
    return nullptr;
  }
  collator->setStrength(strength);
  // The two spellings of "é" (one letter, or "e" and a combining accent) are the same letter.
  collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
  return collator;
}

// Compares at one strength; zero when equal there (or when ICU is missing and bytes are equal).
int Collate(const icu::Collator* collator, std::string_view a, std::string_view b) {
  if (!collator) return a.compare(b);
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult result =
      collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                            icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
  if (U_FAILURE(status)) return a.compare(b);
  return static_cast<int>(result);
}

// Collators are only read after they are made, which ICU allows from any thread.
const icu::Collator* Sorting() {
  static const std::unique_ptr<icu::Collator> collator = MakeCollator(icu::Collator::TERTIARY);
  return collator.get();
}

const icu::Collator* Matching(NameMatch match) {
  static const std::unique_ptr<icu::Collator> letters = MakeCollator(icu::Collator::PRIMARY);
  static const std::unique_ptr<icu::Collator> accents = MakeCollator(icu::Collator::SECONDARY);
  return match == NameMatch::Letters ? letters.get() : accents.get();
}

}  // namespace

int CompareCultureAware(std::string_view a, std::string_view b) {
  if (const int order = Collate(Sorting(), a, b); order != 0) return order;
  // Equal to a reader ("coop" and "co-op", the two spellings of "é"): the bytes decide.
  const int bytes = a.compare(b);
  return (bytes > 0) - (bytes < 0);
}

bool SameName(std::string_view a, std::string_view b, NameMatch match) {
  return Collate(Matching(match), a, b) == 0;
}

}  // namespace platform
