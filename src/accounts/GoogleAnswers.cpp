/*
 * Turns parsed Google answers into account, course and roster records, and makes the random state
 * of a sign-in. The readers pick members by name and pass them through MemberText, so incomplete
 * entries still yield a record. Students and teachers share one template because their entries
 * have the same layout.
 */
#include "accounts/GoogleAnswers.h"

#include <cstring>
#include <random>

using platform::Json;
using platform::MemberText;

namespace google_answers {
namespace {

// The member `key` of `obj`, or null when there is none.
const Json& Member(const Json& obj, const char* key) {
  // Static because the function returns a reference: the shared null outlives the call and can
  // itself be searched, so nested lookups need no checks.
  static const Json kNone;
  if (!obj.is_object()) return kNone;
  const auto it = obj.find(key);
  return it == obj.end() ? kNone : *it;
}

// Person needs the six text fields set here. With no "profile" in the entry, all but the id are
// read from a null value.
template <class Person>
Person ReadPerson(const Json& entry) {
  Person p;
  p.id = MemberText(entry, "userId");
  const Json& profile = Member(entry, "profile");
  const Json& name = Member(profile, "name");
  p.firstName = MemberText(name, "givenName");
  p.lastName = MemberText(name, "familyName");
  p.fullname = MemberText(name, "fullName");
  p.email = MemberText(profile, "emailAddress");
  p.pictureUrl = MemberText(profile, "photoUrl");
  return p;
}

}  // namespace

std::string NewState() {
  std::random_device secure;
  const size_t alphabet = std::strlen(kStateAlphabet);
  std::uniform_int_distribution<int> length(43, 127);
  // Both bounds are inclusive, hence the minus one: 66 characters give indexes 0 to 65.
  std::uniform_int_distribution<size_t> pick(0, alphabet - 1);
  std::string state(static_cast<size_t>(length(secure)), ' ');
  for (char& c : state) c = kStateAlphabet[pick(secure)];
  return state;
}

// Overwrites all seven fields, so a member absent from the answer clears the old value.
void ReadAccount(const Json& answer, GoogleClassroomUserData& user) {
  user.id = MemberText(answer, "id");
  user.hd = MemberText(answer, "hd");
  user.email = MemberText(answer, "email");
  user.fullName = MemberText(answer, "name");
  user.firstName = MemberText(answer, "given_name");
  user.lastName = MemberText(answer, "family_name");
  user.pictureUrl = MemberText(answer, "picture");
}

GoogleClassroomSection ReadSection(const Json& course) {
  GoogleClassroomSection s;
  s.id = MemberText(course, "id");
  s.name = MemberText(course, "name");
  s.teacher = MemberText(course, "ownerId");
  s.active = MemberText(course, "courseState");
  s.section = MemberText(course, "section");
  s.description = MemberText(course, "description");
  s.descriptionHeading = MemberText(course, "descriptionHeading");
  s.room = MemberText(course, "room");
  // Gives the optional an empty list, so that roster ids can be appended without a check.
  s.students.emplace();
  return s;
}

GoogleClassroomStudent ReadStudent(const Json& entry) {
  return ReadPerson<GoogleClassroomStudent>(entry);
}

GoogleClassroomTeacher ReadTeacher(const Json& entry) {
  return ReadPerson<GoogleClassroomTeacher>(entry);
}

bool Carries(const Json& obj, const char* member) {
  if (!obj.is_object()) return false;
  const auto it = obj.find(member);
  return it != obj.end() && !it->is_null();
}

}  // namespace google_answers
