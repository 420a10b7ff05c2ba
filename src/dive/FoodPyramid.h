#pragma once
// The levels of the reef's food pyramid, from the producers at its base up to the top predators.
// The numbers are the levels reported to the dashboard and shown on the pyramid panel.

#include <array>
#include <optional>
#include <string_view>

/// @brief The food pyramid's levels and their names.
struct FoodPyramid {
  /// @brief A trophic level: what an organism eats, and so how high it sits in the pyramid.
  enum class ConsumerLevel : int {
    Producer = 1,
    PrimaryConsumer = 2,
    SecondaryConsumer = 3,
    TertiaryConsumer = 4,
  };

  /// @brief Every level, base first.
  static constexpr std::array<ConsumerLevel, 4> ConsumerLevels = {
      ConsumerLevel::Producer, ConsumerLevel::PrimaryConsumer, ConsumerLevel::SecondaryConsumer,
      ConsumerLevel::TertiaryConsumer};

  /// @brief The level's own name, for example "PrimaryConsumer".
  [[nodiscard]] static constexpr std::string_view Name(ConsumerLevel level) noexcept {
    switch (level) {
      case ConsumerLevel::Producer:
        return "Producer";
      case ConsumerLevel::PrimaryConsumer:
        return "PrimaryConsumer";
      case ConsumerLevel::SecondaryConsumer:
        return "SecondaryConsumer";
      case ConsumerLevel::TertiaryConsumer:
        return "TertiaryConsumer";
    }
    return "";
  }

  /// @brief The level of a name such as "SecondaryConsumer"; nothing for an unknown name.
  [[nodiscard]] static constexpr std::optional<ConsumerLevel> Parse(
      std::string_view name) noexcept {
    for (ConsumerLevel level : ConsumerLevels)
      if (Name(level) == name) return level;
    return std::nullopt;
  }

  /// @brief The level numbered 1 to 4; nothing for any other number.
  [[nodiscard]] static constexpr std::optional<ConsumerLevel> FromNumber(int number) noexcept {
    if (number < 1 || number > 4) return std::nullopt;
    return static_cast<ConsumerLevel>(number);
  }
};
