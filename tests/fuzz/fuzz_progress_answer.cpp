// The dashboard's progress answer, as the main menu applies it to the player record, the region
// and the activity buttons.
#include <cstddef>
#include <cstdint>
#include <string>

#include "MenuHarness.h"
#include "platform/core/Find.h"
#include "session/menu/MainMenuController.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& menu = fuzzing::MenuHarness::Get();
  menu.FreshTransport();
  auto* controller = platform::FindObjectOfType<MainMenuController>();
  if (!controller) return 0;
  controller->OnGetUserProgress(std::string(reinterpret_cast<const char*>(data), size));
  menu.Frames(1);
  return 0;
}
