/*
 * Answers a class code with the class, its students and its teachers as JSON, and slows down
 * devices that send wrong codes. Handle checks the method, then the form field, then the wait owed
 * by the address, and only then lets QuickClassAnswer look in the store. A "course" of false in
 * that answer is the sign of a wrong code, which Handle reports to the throttle.
 */
#include "server/AccountService.h"

#include "server/Text.h"

namespace server {

using nlohmann::ordered_json;

AccountService::AccountService(ClassroomStore& store, FailureThrottle& guesses, LogFunction log)
    : store_(store), guesses_(guesses), log_(std::move(log)) {}

// GET and PUT are routed too, so that they reach the 405 answer with its Allow header instead of
// the server's plain 404.
void AccountService::Register(httplib::Server& http) {
  auto handler = [this](const httplib::Request& request, httplib::Response& response) {
    Handle(request, response);
  };
  http.Post("/quick_class", handler);
  http.Get("/quick_class", handler);
  http.Put("/quick_class", handler);
}

void AccountService::Handle(const httplib::Request& request, httplib::Response& response) {
  if (request.method != "POST") {
    response.set_header("Allow", "POST");
    ReplyError(response, 405, "send the class code with POST");
    return;
  }
  int status = 400;
  std::string error;
  std::optional<Fields> fields = ReadFormFields(request, &status, &error);
  // A null code has two causes: the form could not be read, where status and error come from
  // ReadFormFields, or the field is absent, where both are set below.
  const std::string* code = fields ? FindField(*fields, "quick_code") : nullptr;
  if (fields && code == nullptr) {
    status = 400;
    error = "missing field \"quick_code\"";
  }
  if (code == nullptr) {
    if (log_) log_("accounts: refused a sign-in: " + error);
    ReplyError(response, status, error);
    return;
  }
  // Each valid code opens a class's names, so guessing is made slow: a few wrong codes are
  // free, then every further one makes the device wait longer (429 with Retry-After, which the
  // game reports as a failed sign-in and the student can simply try again).
  const std::string& address = request.remote_addr;
  // One reading of the clock serves both the check and the failure recorded later in this request.
  auto now = FailureThrottle::Clock::now();
  auto wait = guesses_.WaitFor(address, now);
  if (wait.count() > 0) {
    // Rounded up, so that the device is not told to come back too early: 1 to 1000 give 1 second,
    // 1001 gives 2.
    int64_t seconds = (wait.count() + 999) / 1000;
    response.set_header("Retry-After", std::to_string(seconds));
    ReplyError(response, 429,
               "too many wrong class codes from this device; try again in " +
                   std::to_string(seconds) + " s");
    return;
  }
  ordered_json answer = QuickClassAnswer(*code);
  // QuickClassAnswer puts a boolean here only when no class was found; a found class is an object.
  if (answer["course"].is_boolean()) {
    auto delay = guesses_.Failed(address, now);
    if (delay.count() > 0 && log_) {
      log_("accounts: wrong class codes from " + address + "; it now waits " +
           std::to_string((delay.count() + 999) / 1000) + " s before its next try");
    }
  }
  // A wrong code is answered with 200 as well; the client must look at "course" to tell the
  // difference.
  ReplyJson(response, 200, answer);
}

ordered_json AccountService::QuickClassAnswer(std::string_view code) {
  ordered_json answer;
  ordered_json students = ordered_json::array();
  ordered_json teachers = ordered_json::array();
  std::optional<ClassInfo> classInfo = store_.FindClassByCode(TrimBlanks(code));
  // The same three keys are sent as for a found class, in the same order, so a reader can rely on
  // both lists being there.
  if (!classInfo) {
    answer["course"] = false;
    answer["students"] = std::move(students);
    answer["teachers"] = std::move(teachers);
    return answer;
  }
  std::vector<MemberInfo> members = store_.Members(classInfo->id);
  ordered_json ownerId = "";
  for (const MemberInfo& member : members) {
    ordered_json entry;
    entry["id"] = member.id;
    entry["first_name"] = member.firstName;
    entry["last_name"] = member.lastName;
    if (member.role == MemberRole::Teacher) {
      // Tested before the teacher is added to the list, so the first teacher in the store's order
      // becomes the owner and later ones are only listed.
      if (teachers.empty()) ownerId = member.id;
      teachers.push_back(std::move(entry));
    } else {
      students.push_back(std::move(entry));
    }
  }
  ordered_json course;
  course["id"] = classInfo->id;
  course["course_id"] = classInfo->courseId;
  course["title"] = classInfo->title;
  course["owner_id"] = ownerId;
  answer["course"] = std::move(course);
  answer["students"] = std::move(students);
  answer["teachers"] = std::move(teachers);
  return answer;
}

}  // namespace server
