/*
 * Sends a log line to at most one place: the active capture, else the installed sink, else
 * standard error, where quiet mode drops all but errors. Write makes that choice; Info, Warning
 * and Error only supply the level. The sink, the quiet flag and the active capture are shared by
 * the whole process. Captures chain through previous_, so nested ones must end in reverse order of
 * creation.
 */
#include "platform/base/Log.h"

#include <iostream>

namespace platform {
namespace {

std::function<void(LogLevel, std::string_view)>& Sink() {
  static std::function<void(LogLevel, std::string_view)> sink;
  return sink;
}
bool quiet = false;
LogCapture* activeCapture = nullptr;

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Warning:
      return "[warning] ";
    case LogLevel::Error:
      return "[error] ";
    default:
      return "[info] ";
  }
}

}  // namespace

void Log::Info(std::string_view text) {
  Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
  Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
  Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
  if (activeCapture) {
    // Copied into a string, since the view may not outlive the call.
    activeCapture->lines_.push_back({level, std::string(text)});
    return;
  }
  if (Sink()) {
    Sink()(level, text);
    return;
  }
  // Quiet keeps a transcript readable; errors still need a reader.
  if (!quiet || level == LogLevel::Error) std::cerr << Prefix(level) << text << '\n';
}

void Log::SetSink(std::function<void(LogLevel, std::string_view)> sink) {
  Sink() = std::move(sink);
}
void Log::SetQuiet(bool q) {
  quiet = q;
}

// Lines logged during a nested capture reach the inner one only.
LogCapture::LogCapture() : previous_(activeCapture) {
  activeCapture = this;
}
LogCapture::~LogCapture() {
  activeCapture = previous_;
}

bool LogCapture::Has(LogLevel level, std::string_view text) const {
  for (const auto& l : lines_)
    if (l.level == level && l.text == text) return true;
  return false;
}

bool LogCapture::Contains(std::string_view fragment) const {
  for (const auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

size_t LogCapture::Count(LogLevel level) const {
  size_t n = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  for (const auto& l : lines_) n += l.level == level;
  return n;
}

}  // namespace platform
