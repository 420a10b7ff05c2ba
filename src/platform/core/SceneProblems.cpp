/*
 * Logs each mistake as an error and counts it, so that reading can go on.
 */
#include "platform/core/SceneProblems.h"

#include "platform/base/Log.h"

namespace platform {

void SceneProblems::Report(const std::string& path, const std::string& what) {
  ++count_;
  Log::Error(source_ + (path.empty() ? ": " : ": object '" + path + "': ") + what);
}

}  // namespace platform
