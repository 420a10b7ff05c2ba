#pragma once
// A content folder of its own for a test: data assets written into it are what the store
// reads; the previous content folder comes back afterwards.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/core/Application.h"

namespace platform::testing {

/// @brief A temporary content folder with data/, scenes/ and templates/ folders, used while it
/// lives.
class TempContent {
 public:
  TempContent() : before_(Application::contentRoot()) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "reefscope-content-XXXXXX").string();
    if (::mkdtemp(pattern.data())) root_ = pattern;
    std::filesystem::create_directories(root_ / "data");
    std::filesystem::create_directories(root_ / "scenes");
    std::filesystem::create_directories(root_ / "templates");
    Application::SetContentRoot(root_.string());
  }
  ~TempContent() {
    Application::SetContentRoot(before_);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  /// @brief Writes content/data/<name>.json; its full path.
  std::string Data(const std::string& name, std::string_view text) const {
    const auto path = root_ / "data" / (name + ".json");
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  /// @brief Writes content/scenes/<name>.json.
  void Scene(const std::string& name, std::string_view text) const {
    std::ofstream(root_ / "scenes" / (name + ".json"), std::ios::binary) << text;
  }

  /// @brief Writes content/templates/<name>.json.
  void Template(const std::string& name, std::string_view text) const {
    std::ofstream(root_ / "templates" / (name + ".json"), std::ios::binary) << text;
  }

 private:
  std::filesystem::path root_;
  std::string before_;
};

}  // namespace platform::testing
