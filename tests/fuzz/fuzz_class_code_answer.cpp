// The account service's answer to a class code, as the menu's class-code client reads it and
// the menu then lists its members.
#include <cstddef>
#include <cstdint>

#include "MenuHarness.h"
#include "accounts/TidemarkAccounts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& menu = fuzzing::MenuHarness::Get();
  menu.answer.assign(reinterpret_cast<const char*>(data), size);
  menu.FreshTransport();
  TidemarkAccounts* accounts = TidemarkAccounts::instance();
  if (!accounts) return 0;
  accounts->ReceivedCode("reef5");
  menu.Frames(3);
  (void)accounts->GetAllUsers(true);
  return 0;
}
