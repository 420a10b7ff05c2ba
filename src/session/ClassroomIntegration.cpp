#include "session/ClassroomIntegration.h"

#include "platform/base/Log.h"
#include "platform/core/Config.h"

std::string ClassroomIntegration::Key() {
  std::string key = platform::Config::Get(KEY_SETTING);
  // Without the key no stored player or class code can be read back; say so once per call
  // rather than failing silently, but never print the key itself.
  if (key.empty()) platform::Log::Error("*** ERROR: The setting classroom.key is not set. ***");
  return key;
}
