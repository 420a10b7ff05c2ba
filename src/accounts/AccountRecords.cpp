/*
 * Derives display names, class-list labels and active flags from the account records, and turns a
 * signed-in account into a student record. Both sign-in systems share the two helpers at the top,
 * so their classes are labelled and judged alike. Nothing here changes the record it is called on.
 */
#include "accounts/AccountRecords.h"

#include "platform/base/TextCase.h"

namespace {

bool ContainsActive(const std::string& text) {
  return platform::UpperCase(text).find("ACTIVE") != std::string::npos;
}

// Section "Period 2" and name "Biology" give "<size=11>Period 2</size>", a line break, then
// "Biology".
std::string ClassSelectionLabel(const std::string& section, const std::string& name) {
  if (section.empty()) return name;
  return "<size=11>" + section + "</size>\n" + name;
}

}  // namespace

std::string TidemarkUser::firstAndLastName() const {
  return firstName + " " + lastName;
}

std::string TidemarkUser::fullname() const {
  return firstAndLastName();
}

std::string TidemarkUser::ToString() const {
  return "ID: " + id + " " + firstAndLastName();
}

bool TidemarkCourse::IsActive() const {
  return ContainsActive(status);
}

std::string TidemarkCourse::NameForClassSelection() const {
  return ClassSelectionLabel(section, name);
}

std::string TidemarkCurrentUserData::fullName() const {
  return firstName + " " + lastName;
}

std::string TidemarkCurrentUserData::firstAndLastName() const {
  return fullName();
}

// Only the id and names are carried over; tokens and e-mail stay with the account.
TidemarkUser TidemarkCurrentUserData::ToStudent() const {
  TidemarkUser student;
  student.id = id;
  student.firstName = firstName;
  student.lastName = lastName;
  return student;
}

bool GoogleClassroomSection::IsActive() const {
  return ContainsActive(active);
}

std::string GoogleClassroomSection::NameForClassSelection() const {
  return ClassSelectionLabel(section, name);
}

GoogleClassroomStudent GoogleClassroomUserData::ToStudent() const {
  GoogleClassroomStudent student;
  student.id = id;
  student.firstName = firstName;
  student.lastName = lastName;
  // Copied as stored, not joined from the first and last names.
  student.fullname = fullName;
  student.pictureUrl = pictureUrl;
  student.email = email;
  return student;
}
