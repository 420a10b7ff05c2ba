#pragma once
// The engine's log: information, warning and error lines. Tests capture them.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// @brief Severity of a log line.
enum class LogLevel { Info, Warning, Error };

/// @brief One captured log line.
struct LogLine {
  LogLevel level;
  std::string text;
};

/// @brief The engine's log. Lines go to standard error unless a capture or sink is installed.
class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  /// @brief Sends every line to `sink` instead of standard error (an empty function restores it).
  static void SetSink(std::function<void(LogLevel, std::string_view)> sink);
  /// @brief Silences information and warnings on the default output; errors still show.
  static void SetQuiet(bool quiet);
};

/// @brief Collects every log line while it lives; restores the previous sink when it ends.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  /// @brief The lines so far. Do not store the reference across further logging.
  [[nodiscard]] const std::vector<LogLine>& Lines() const noexcept { return lines_; }
  /// @brief True when some line of `level` equals `text` exactly.
  [[nodiscard]] bool Has(LogLevel level, std::string_view text) const;
  /// @brief True when some line of any level contains `fragment`.
  [[nodiscard]] bool Contains(std::string_view fragment) const;
  /// @brief The number of lines of `level`.
  [[nodiscard]] size_t Count(LogLevel level) const;
  void Clear() { lines_.clear(); }

 private:
  friend class Log;
  std::vector<LogLine> lines_;
  LogCapture* previous_;
};

}  // namespace platform
