// Google's answers to a sign-in, as the menu's Google Classroom client reads them: every request
// of a sign-in (the code's exchange, the account, the course listing and each course's roster,
// page after page) is answered with the input.
#include <cstddef>
#include <cstdint>

#include "MenuHarness.h"
#include "accounts/GoogleClassroom.h"
#include "platform/core/Find.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& menu = fuzzing::MenuHarness::Get();
  menu.answer.assign(reinterpret_cast<const char*>(data), size);
  menu.FreshTransport();
  auto* google = platform::FindObjectOfType<GoogleClassroom>(true);
  if (!google) return 0;
  google->ManuallyEnterCode("4/0AfuzzCode");
  menu.Frames(12);
  // Signing out drops whatever is still on its way, so each input starts afresh.
  google->LogOutOfGoogleClassroom();
  menu.Frames(2);
  return 0;
}
