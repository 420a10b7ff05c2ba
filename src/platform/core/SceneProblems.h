#pragma once
// Mistakes found in a scene file while it is read: each is logged at once, naming the file and
// the object, and counted, so that the loader can tell whether the scene may load.

#include <string>

namespace platform {

/// @brief The mistakes of one scene file.
class SceneProblems {
 public:
  explicit SceneProblems(std::string source) : source_(std::move(source)) {}

  /// @brief Logs "<file>: object '<path>': <what>" (without the object when `path` is empty).
  void Report(const std::string& path, const std::string& what);
  [[nodiscard]] int count() const noexcept { return count_; }
  [[nodiscard]] const std::string& source() const noexcept { return source_; }

 private:
  std::string source_;
  int count_ = 0;
};

}  // namespace platform
