#pragma once
// Reading Google's answers into the Google Classroom records, and the state a sign-in sends to
// Google's page and expects back in the redirect. Every value is read as text the game's way:
// an absent or null member gives the empty text.

#include <string>

#include "accounts/AccountRecords.h"
#include "platform/base/Json.h"

namespace google_answers {

/// @brief The characters a state is drawn from (the unreserved characters of an address).
inline constexpr const char* kStateAlphabet =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~";

/// @brief A new state: 43 to 127 characters of kStateAlphabet, length and characters drawn
/// uniformly from the system's secure random source (the state guards the redirect).
[[nodiscard]] std::string NewState();

/// @brief The signed-in account from the user-information answer (tokens left as they are).
void ReadAccount(const platform::Json& answer, GoogleClassroomUserData& user);

/// @brief A course of the course listing; its `students` list starts empty.
[[nodiscard]] GoogleClassroomSection ReadSection(const platform::Json& course);

/// @brief A student of a roster listing.
[[nodiscard]] GoogleClassroomStudent ReadStudent(const platform::Json& entry);

/// @brief A teacher of a roster listing.
[[nodiscard]] GoogleClassroomTeacher ReadTeacher(const platform::Json& entry);

/// @brief Whether `obj` is an object holding `member` with a value other than null.
[[nodiscard]] bool Carries(const platform::Json& obj, const char* member);

}  // namespace google_answers
