#pragma once
// Properties of an organism as bit flags; a dive site removes every organism that carries any of
// the flags it names (a damaged reef loses its shelled animals).

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/base/Json.h"

/// @brief Bit flags of organism properties.
enum class OrganismFlags : uint32_t {
  None = 0,
  Shelled = 1,
};

/// @brief The flags of either side.
[[nodiscard]] constexpr OrganismFlags operator|(OrganismFlags a, OrganismFlags b) noexcept {
  return static_cast<OrganismFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
/// @brief The flags both sides share.
[[nodiscard]] constexpr OrganismFlags operator&(OrganismFlags a, OrganismFlags b) noexcept {
  return static_cast<OrganismFlags>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
/// @brief True when the two sets share at least one flag.
[[nodiscard]] constexpr bool SharesAnyFlag(OrganismFlags a, OrganismFlags b) noexcept {
  return (a & b) != OrganismFlags::None;
}

/// @brief The flag of a name such as "Shelled"; nothing for an unknown name.
[[nodiscard]] constexpr std::optional<OrganismFlags> ParseOrganismFlag(
    std::string_view name) noexcept {
  if (name == "None") return OrganismFlags::None;
  if (name == "Shelled") return OrganismFlags::Shelled;
  return std::nullopt;
}

/// @brief Flags as authored: a flag name, a list of names, or the number; nothing when malformed.
[[nodiscard]] std::optional<OrganismFlags> OrganismFlagsFromJson(const platform::Json& value);
