#pragma once
// The launch parameters of the web build: the query part of the hosting page's address, as the
// class's digital journal links to the game ("...?quicklaunch=AB3CD&userid=42&scene=boat").

#include <map>
#include <string>
#include <string_view>

/// @brief Reading the page address of a web build.
class LaunchParameters {
 public:
  /// @brief The class code to sign in with.
  static constexpr const char* QUICKLAUNCH = "quicklaunch";
  /// @brief The roster member who plays.
  static constexpr const char* USERID = "userid";
  /// @brief The activity to load once that member plays ("hunt", "tag", "boat", "site").
  static constexpr const char* SCENE = "scene";

  /// @brief Name and value of every "name=value" piece of the text between the first and the
  /// second "?" of `pageAddress`, pieces split at "&". Names are kept exactly, the value is all
  /// after the first "=", a piece without "=" is skipped, a repeated name keeps its last value.
  /// Nothing is percent-decoded.
  [[nodiscard]] static std::map<std::string, std::string> Parse(std::string_view pageAddress);
};
