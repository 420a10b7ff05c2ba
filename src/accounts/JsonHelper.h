#pragma once
// Lists of records as JSON text. A bare array cannot stand at the top of a record's JSON, so a
// list is written as an object with the single member "Items" holding the array, and each
// record is written with its public fields by name, in the order they are declared.
//
// A record takes part by naming its fields once, next to its declaration:
//   struct Score { int score = 0; std::string playerName; };
//   REEFSCOPE_JSON_FIELDS(Score, score, playerName);
// Fields may be texts, bools, numbers, other such records, std::optional of these (none is
// written as null) and std::vector of these.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/base/Json.h"

namespace jsonfields {

/// @brief One mapped field of a record: its JSON name and where it lives in the record.
template <class Record, class Member>
struct Field {
  const char* name;
  Member Record::*member;
};

/// @brief A mapped field; used by REEFSCOPE_JSON_FIELDS.
template <class Record, class Member>
constexpr Field<Record, Member> MakeField(const char* name, Member Record::*member) {
  return {name, member};
}

/// @brief True for records that named their fields with REEFSCOPE_JSON_FIELDS.
template <class T>
concept MappedRecord = requires {
  JsonFieldsOf(std::type_identity<T>{});
};

/// @brief True for std::optional.
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
/// @brief True for std::vector.
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
/// @brief Always false; lets a static_assert name the type that cannot be mapped.
template <class>
inline constexpr bool kUnsupported = false;

/// @brief Writes `value` into `out`.
template <class T>
void Write(platform::Json& out, const T& value) {
  if constexpr (std::is_same_v<T, std::string>) {
    out = value;
  } else if constexpr (std::is_same_v<T, bool>) {
    out = value;
  } else if constexpr (std::is_integral_v<T>) {
    out = value;
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value)) {
      out = nullptr;  // JSON has no infinities; null reads back as "keep the initial value"
    } else if constexpr (std::is_same_v<T, float>) {
      // Through the shortest text of the float, so 1.1f is written "1.1", not 1.100000023841858.
      char buffer[32];
      const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
      *end = '\0';
      out = std::strtod(buffer, nullptr);
    } else {
      out = static_cast<double>(value);
    }
  } else if constexpr (IsOptional<T>::value) {
    if (value)
      Write(out, *value);
    else
      out = nullptr;
  } else if constexpr (IsVector<T>::value) {
    out = platform::Json::array();
    for (const auto& item : value) Write(out.emplace_back(), item);
  } else if constexpr (MappedRecord<T>) {
    out = platform::Json::object();
    std::apply([&](const auto&... field) { (Write(out[field.name], value.*field.member), ...); },
               JsonFieldsOf(std::type_identity<T>{}));
  } else {
    static_assert(kUnsupported<T>,
                  "JsonHelper cannot write this type: name the record's fields with "
                  "REEFSCOPE_JSON_FIELDS, or use texts, bools, numbers, optionals or vectors");
  }
}

/// @brief Reads `in` into `value`; false, and `value` untouched, when `in` does not fit its type.
template <class T>
bool Read(const platform::Json& in, T& value) {
  if constexpr (std::is_same_v<T, std::string>) {
    if (!in.is_string()) return false;
    value = in.get_ref<const std::string&>();
    return true;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!in.is_boolean()) return false;
    value = in.get<bool>();
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    if (in.is_number_unsigned()) {
      const auto v = in.get<uint64_t>();
      if (!std::in_range<T>(v)) return false;
      value = static_cast<T>(v);
      return true;
    }
    if (in.is_number_integer()) {
      const auto v = in.get<int64_t>();
      if (!std::in_range<T>(v)) return false;
      value = static_cast<T>(v);
      return true;
    }
    if (in.is_number_float()) {
      // A whole number written with a decimal point still counts; anything else would be a guess.
      const double v = in.get<double>();
      if (std::trunc(v) != v || v < static_cast<double>(std::numeric_limits<T>::min()) ||
          v > static_cast<double>(std::numeric_limits<T>::max()))
        return false;
      value = static_cast<T>(v);
      return true;
    }
    return false;
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!in.is_number()) return false;
    const double v = in.get<double>();
    if (std::abs(v) > static_cast<double>(std::numeric_limits<T>::max())) return false;
    value = static_cast<T>(v);
    return true;
  } else if constexpr (IsOptional<T>::value) {
    if (in.is_null()) {
      value.reset();
      return true;
    }
    typename T::value_type inner{};
    if (!Read(in, inner)) return false;
    value = std::move(inner);
    return true;
  } else if constexpr (IsVector<T>::value) {
    if (!in.is_array()) return false;
    T items;
    items.reserve(in.size());
    for (const auto& element : in) {
      typename T::value_type item{};
      if (Read(element, item)) items.push_back(std::move(item));  // a broken entry is left out
    }
    value = std::move(items);
    return true;
  } else if constexpr (MappedRecord<T>) {
    if (!in.is_object()) return false;
    // Members that are missing or of the wrong type keep the record's initial values.
    std::apply(
        [&](const auto&... field) {
          ((in.contains(field.name) ? (void)Read(in[field.name], value.*field.member) : void()),
           ...);
        },
        JsonFieldsOf(std::type_identity<T>{}));
    return true;
  } else {
    static_assert(kUnsupported<T>,
                  "JsonHelper cannot read this type: name the record's fields with "
                  "REEFSCOPE_JSON_FIELDS, or use texts, bools, numbers, optionals or vectors");
    return false;
  }
}

}  // namespace jsonfields

/// @brief Turns lists of records into the "Items" JSON text and back.
class JsonHelper {
 public:
  /// @brief `items` as compact JSON text: {"Items":[...]} without blanks or line breaks.
  template <class T>
  [[nodiscard]] static std::string ToJson(const std::vector<T>& items) {
    return ToJson(items, false);
  }

  /// @brief `items` as JSON text, indented by four blanks per level when `prettyPrint` is true.
  template <class T>
  [[nodiscard]] static std::string ToJson(const std::vector<T>& items, bool prettyPrint) {
    platform::Json wrapper = platform::Json::object();
    jsonfields::Write(wrapper["Items"], items);
    // A text field holding bytes that are not UTF-8 is written as U+FFFD rather than throwing.
    return wrapper.dump(prettyPrint ? 4 : -1, ' ', false,
                        nlohmann::detail::error_handler_t::replace);
  }

  /// @brief The "Items" array of `json`; empty when the text is not JSON, is not an object, or
  /// has no "Items" array. Entries that are not records of T are left out.
  template <class T>
  [[nodiscard]] static std::vector<T> FromJson(std::string_view json) {
    std::vector<T> items;
    const std::optional<platform::Json> parsed = platform::ParseJson(json);
    if (!parsed || !parsed->is_object()) return items;
    const auto it = parsed->find("Items");
    if (it == parsed->end()) return items;
    jsonfields::Read(*it, items);
    return items;
  }
};

// Helpers for REEFSCOPE_JSON_FIELDS: apply a macro to each field name, comma-separated.
#define REEFSCOPE_JSON_PARENS ()
// Each level triples the rescans, so a record may name up to 81 fields.
#define REEFSCOPE_JSON_EXPAND(...) \
  REEFSCOPE_JSON_EXPAND4(REEFSCOPE_JSON_EXPAND4(REEFSCOPE_JSON_EXPAND4(__VA_ARGS__)))
#define REEFSCOPE_JSON_EXPAND4(...) \
  REEFSCOPE_JSON_EXPAND3(REEFSCOPE_JSON_EXPAND3(REEFSCOPE_JSON_EXPAND3(__VA_ARGS__)))
#define REEFSCOPE_JSON_EXPAND3(...) \
  REEFSCOPE_JSON_EXPAND2(REEFSCOPE_JSON_EXPAND2(REEFSCOPE_JSON_EXPAND2(__VA_ARGS__)))
#define REEFSCOPE_JSON_EXPAND2(...) \
  REEFSCOPE_JSON_EXPAND1(REEFSCOPE_JSON_EXPAND1(REEFSCOPE_JSON_EXPAND1(__VA_ARGS__)))
#define REEFSCOPE_JSON_EXPAND1(...) __VA_ARGS__
#define REEFSCOPE_JSON_FIELD(Type, name) ::jsonfields::MakeField(#name, &Type::name)
#define REEFSCOPE_JSON_EACH(Type, ...) \
  __VA_OPT__(REEFSCOPE_JSON_EXPAND(REEFSCOPE_JSON_EACH_STEP(Type, __VA_ARGS__)))
#define REEFSCOPE_JSON_EACH_STEP(Type, first, ...) \
  REEFSCOPE_JSON_FIELD(Type, first)                \
  __VA_OPT__(, REEFSCOPE_JSON_EACH_AGAIN REEFSCOPE_JSON_PARENS(Type, __VA_ARGS__))
#define REEFSCOPE_JSON_EACH_AGAIN() REEFSCOPE_JSON_EACH_STEP

/// @brief Names the public fields of `Type` that JsonHelper writes and reads, in JSON order.
/// Place it at namespace scope, in the namespace of `Type`.
#define REEFSCOPE_JSON_FIELDS(Type, ...)                                \
  [[maybe_unused]] inline auto JsonFieldsOf(std::type_identity<Type>) { \
    return std::make_tuple(REEFSCOPE_JSON_EACH(Type, __VA_ARGS__));     \
  }                                                                     \
  static_assert(true, "REEFSCOPE_JSON_FIELDS needs a semicolon after it")
