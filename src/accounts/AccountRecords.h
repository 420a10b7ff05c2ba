#pragma once
// The people and classes the two sign-in systems describe: the class-code service's members,
// class and account, and Google Classroom's courses, students, teachers and account. Plain
// value holders; the sign-in clients own the lists of them and replace the lists at each
// sign-in. "None" fields (no value at all) are std::optional and start empty.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/JsonHelper.h"

/// @brief One member (student or teacher) of a class-code class.
struct TidemarkUser {
  std::string id;         ///< the member's id at the account service; the player's user id
  std::string firstName;  ///< given name
  std::string lastName;   ///< family name

  /// @brief Given name, a blank, family name.
  [[nodiscard]] std::string firstAndLastName() const;
  /// @brief The same as firstAndLastName.
  [[nodiscard]] std::string fullname() const;
  /// @brief "ID: " + id + " " + firstAndLastName, for the log.
  [[nodiscard]] std::string ToString() const;
};
REEFSCOPE_JSON_FIELDS(TidemarkUser, id, firstName, lastName);

/// @brief One class of the class-code service.
struct TidemarkCourse {
  std::string id;         ///< the class record's id at the account service
  std::string course_id;  ///< the course id the player record and the dashboard reports carry
  std::string name;       ///< the class title shown to the players
  std::string owner;      ///< id of the teacher who owns the class
  std::optional<std::vector<std::string>>
      students;         ///< member ids; the class-code client never fills it
  std::string section;  ///< sub-heading of the class; never filled by the class-code client
  std::string status;   ///< class state; never filled by the class-code client

  /// @brief True when status, upper-cased, contains "ACTIVE" (so "INACTIVE" counts too).
  [[nodiscard]] bool IsActive() const;
  /// @brief Rich text for the class list: the section line in size 11 above the name, or the
  /// name alone when there is no section.
  [[nodiscard]] std::string NameForClassSelection() const;
};
REEFSCOPE_JSON_FIELDS(TidemarkCourse, id, course_id, name, owner, students, section, status);

/// @brief The signed-in class-code account; the class-code flow fills only `code`.
struct TidemarkCurrentUserData {
  std::optional<std::string> code;           ///< the class code last submitted, as passed in
  std::optional<std::string> access_token;   ///< never set by the class-code flow
  std::optional<std::string> id_token;       ///< never set by the class-code flow
  std::optional<std::string> refresh_token;  ///< never set by the class-code flow
  std::optional<std::string> expires_in;     ///< never set by the class-code flow
  std::optional<std::string> token_type;     ///< never set by the class-code flow
  std::string id;
  std::string firstName;
  std::string lastName;
  std::string pictureUrl;
  std::string email;
  std::string hd;

  static constexpr std::string_view TEACHER = "teacher";  ///< role text of a teacher
  static constexpr std::string_view STUDENT = "student";  ///< role text of a student

  /// @brief firstName, a blank, lastName (a single blank when neither is set).
  [[nodiscard]] std::string fullName() const;
  /// @brief The same as fullName.
  [[nodiscard]] std::string firstAndLastName() const;
  /// @brief The class-code account carries no role: always false.
  [[nodiscard]] bool IsTeacher() const { return false; }
  /// @brief The class-code account carries no role: always false.
  [[nodiscard]] bool IsStudent() const { return false; }
  /// @brief A new member with this account's id and names.
  [[nodiscard]] TidemarkUser ToStudent() const;
};
REEFSCOPE_JSON_FIELDS(TidemarkCurrentUserData, code, access_token, id_token, refresh_token,
                      expires_in, token_type, id, firstName, lastName, pictureUrl, email, hd);

/// @brief One Google Classroom course.
struct GoogleClassroomSection {
  std::string id;       ///< course id, used in the roster request paths
  std::string name;     ///< course name
  std::string teacher;  ///< the owner's id, then each listed teacher's id in turn
  std::optional<std::vector<std::string>> students;  ///< student ids in listed order
  std::string section;
  std::string descriptionHeading;
  std::string description;
  std::string room;
  std::string active;  ///< the course state text

  /// @brief True when active, upper-cased, contains "ACTIVE".
  [[nodiscard]] bool IsActive() const;
  /// @brief As TidemarkCourse::NameForClassSelection.
  [[nodiscard]] std::string NameForClassSelection() const;
};
REEFSCOPE_JSON_FIELDS(GoogleClassroomSection, id, name, teacher, students, section,
                      descriptionHeading, description, room, active);

/// @brief One student of a Google Classroom course.
struct GoogleClassroomStudent {
  std::string id;
  std::string firstName;
  std::string lastName;
  std::string fullname;  ///< full name as the service gives it
  std::string pictureUrl;
  std::string email;

  /// @brief The service's full name, unchanged.
  [[nodiscard]] std::string firstAndLastName() const { return fullname; }
};
REEFSCOPE_JSON_FIELDS(GoogleClassroomStudent, id, firstName, lastName, fullname, pictureUrl, email);

/// @brief One teacher of a Google Classroom course.
struct GoogleClassroomTeacher {
  std::string id;
  std::string firstName;
  std::string lastName;
  std::string fullname;  ///< full name as the service gives it
  std::string pictureUrl;
  std::string email;

  /// @brief The service's full name, unchanged.
  [[nodiscard]] std::string firstAndLastName() const { return fullname; }
};
REEFSCOPE_JSON_FIELDS(GoogleClassroomTeacher, id, firstName, lastName, fullname, pictureUrl, email);

/// @brief The signed-in Google account and its tokens.
struct GoogleClassroomUserData {
  std::optional<std::string> code;           ///< the authorization code last exchanged
  std::optional<std::string> access_token;   ///< OAuth access token
  std::optional<std::string> id_token;       ///< OpenID identity token as received
  std::optional<std::string> refresh_token;  ///< OAuth refresh token as received
  std::optional<std::string> expires_in;     ///< access-token lifetime in seconds, as text
  std::optional<std::string> token_type;     ///< put in front of the access token when sent
  std::string id;
  std::string firstName;
  std::string lastName;
  std::string fullName;
  std::string pictureUrl;
  std::string email;
  std::string hd;  ///< the school's hosted domain, when the account has one

  static constexpr std::string_view TEACHER = "teacher";  ///< role text of a teacher
  static constexpr std::string_view STUDENT = "student";  ///< role text of a student

  /// @brief The stored fullName, unchanged.
  [[nodiscard]] std::string firstAndLastName() const { return fullName; }
  /// @brief The account carries no role: always false.
  [[nodiscard]] bool IsTeacher() const { return false; }
  /// @brief The account carries no role: always false.
  [[nodiscard]] bool IsStudent() const { return false; }
  /// @brief A new student with this account's id, names, photo and e-mail.
  [[nodiscard]] GoogleClassroomStudent ToStudent() const;
};
REEFSCOPE_JSON_FIELDS(GoogleClassroomUserData, code, access_token, id_token, refresh_token,
                      expires_in, token_type, id, firstName, lastName, fullName, pictureUrl, email,
                      hd);
