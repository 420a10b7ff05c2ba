/*
 * Turns an authored JSON value into organism flags, refusing the whole value when one part is
 * malformed.
 */
#include "dive/OrganismFlags.h"

#include <cstdint>

std::optional<OrganismFlags> OrganismFlagsFromJson(const platform::Json& value) {
  if (value.is_number_integer()) {
    // Checked at 64 bits before narrowing, so 4294967296 is refused and does not wrap to 0.
    if (value.get<int64_t>() < 0 || value.get<int64_t>() > UINT32_MAX) return std::nullopt;
    return static_cast<OrganismFlags>(value.get<uint32_t>());
  }
  if (value.is_string()) return ParseOrganismFlag(value.get<std::string>());
  if (!value.is_array()) return std::nullopt;
  OrganismFlags flags = OrganismFlags::None;
  for (const auto& name : value) {
    const auto flag = name.is_string() ? ParseOrganismFlag(name.get<std::string>()) : std::nullopt;
    if (!flag) return std::nullopt;
    flags = flags | *flag;
  }
  return flags;
}
