/*
 * Serves a class's roster page, the forms that change it and the journal download. Handlers that
 * only read first obtain the viewer and then the class; handlers that change something start with
 * BeginClassChange. When one of these steps yields nothing, the handler returns without touching
 * the data. A successful change ends in Confirm with the roster's path, and changes to members are
 * published to the live view before that.
 */
#include "server/RosterPage.h"

#include "server/RosterFiles.h"
#include "server/RosterViews.h"
#include "server/TeacherViews.h"

namespace server {
namespace {

using Request = httplib::Request;
using Response = httplib::Response;

// The group captures the class code. A code cannot contain a slash, so the longer paths built from
// this pattern stay separate routes.
constexpr const char* kClassPattern = "/class/([A-Za-z0-9]{1,16})";

std::string RosterPath(const ClassInfo& info) {
  return "/class/" + info.code + "/roster";
}

}  // namespace

// The handlers capture `this`, so the page must outlive the server's use of them. Everything that
// changes data is a POST; the two GET routes only show or export.
void RosterPage::Register(httplib::Server& http) {
  std::string roster = std::string(kClassPattern) + "/roster";
  http.Get(roster, [this](const Request& q, Response& r) { Show(q, r); });
  http.Post(roster + "/add", [this](const Request& q, Response& r) { Add(q, r); });
  http.Post(roster + "/rename", [this](const Request& q, Response& r) { Rename(q, r); });
  http.Post(roster + "/remove", [this](const Request& q, Response& r) { Remove(q, r); });
  http.Post(roster + "/import", [this](const Request& q, Response& r) { Import(q, r); });
  http.Post(std::string(kClassPattern) + "/teachers",
            [this](const Request& q, Response& r) { GiveClass(q, r); });
  http.Get(std::string(kClassPattern) + "/journal.csv",
           [this](const Request& q, Response& r) { Export(q, r); });
}

void RosterPage::Show(const Request& request, Response& response) {
  std::optional<Viewer> viewer = RequireViewer(context_, request, response);
  if (!viewer) return;
  std::optional<ClassInfo> info = RequireClass(context_, *viewer, request, response);
  if (!info) return;
  std::vector<AccountInfo> all;
  // Only a set-up viewer may give classes away, so for other viewers the list of all accounts
  // stays empty.
  if (viewer->IsSetUp()) all = context_.accounts.Accounts();
  SendPage(response, 200,
           RosterHtml(*viewer, *info, context_.store.Members(info->id),
                      context_.accounts.TeachersOf(info->id), all, TakeNotice(context_, *viewer)));
}

void RosterPage::Add(const Request& request, Response& response) {
  std::optional<ClassChange> change = BeginClassChange(context_, request, response);
  if (!change) return;
  NewMember member{FieldOr(change->fields, "first"), FieldOr(change->fields, "last")};
  // Only the exact text "teacher" makes a teacher; a missing or different role adds a student.
  MemberRole role =
      FieldOr(change->fields, "role") == "teacher" ? MemberRole::Teacher : MemberRole::Student;
  std::string error;
  std::optional<int64_t> id = context_.store.AddMember(change->info.code, role, member, &error);
  if (!id) return SendPage(response, 400, MessagePage("Not added", error, &change->viewer));
  context_.live.Publish(change->info.id, *id);
  // Read back so that the confirmation shows the name as stored. If the member cannot be found
  // again, the first name from the form stands in.
  std::optional<MemberInfo> added = context_.store.FindMember(change->info.id, *id);
  Confirm(context_, change->viewer, "Added " + (added ? added->FullName() : member.firstName) + ".",
          response, RosterPath(change->info));
}

void RosterPage::Rename(const Request& request, Response& response) {
  std::optional<ClassChange> change = BeginClassChange(context_, request, response);
  if (!change) return;
  std::optional<int64_t> id = IdField(change->fields, "member");
  // Looked up before the change for two reasons: an id from outside this class is refused, and the
  // old name is still needed for the confirmation.
  std::optional<MemberInfo> before =
      id ? context_.store.FindMember(change->info.id, *id) : std::nullopt;
  std::string error = "That member is not in this class.";
  NewMember name{FieldOr(change->fields, "first"), FieldOr(change->fields, "last")};
  // Without a member the store is not called, so the message set above is the one shown.
  if (!before || !context_.store.RenameMember(change->info.id, *id, name, &error)) {
    return SendPage(response, 400, MessagePage("Not renamed", error, &change->viewer));
  }
  context_.live.Publish(change->info.id, *id);
  std::optional<MemberInfo> after = context_.store.FindMember(change->info.id, *id);
  Confirm(context_, change->viewer,
          "Renamed " + before->FullName() + " to " + (after ? after->FullName() : "") + ".",
          response, RosterPath(change->info));
}

// Works in two rounds. A post without "confirm" set to "yes" changes nothing and shows a page with
// the number of reports at stake; only a confirmed post removes the member.
void RosterPage::Remove(const Request& request, Response& response) {
  std::optional<ClassChange> change = BeginClassChange(context_, request, response);
  if (!change) return;
  std::optional<int64_t> id = IdField(change->fields, "member");
  std::optional<MemberInfo> member =
      id ? context_.store.FindMember(change->info.id, *id) : std::nullopt;
  if (!member) {
    return SendPage(
        response, 404,
        MessagePage("Not removed", "That member is not in this class.", &change->viewer));
  }
  if (FieldOr(change->fields, "confirm") != "yes") {
    std::optional<ProgressInfo> progress = context_.store.FindProgress(member->id);
    // Reports are counted by the progress record's student id, not the member's id. A member
    // without such a record counts as 0.
    int64_t reports = progress ? context_.reports.CountFor(progress->studentId) : 0;
    return SendPage(response, 200,
                    ConfirmRemovalPage(change->viewer, change->info, *member, reports));
  }
  // The result is the number of reports removed, so 0 is a success and only an empty result is a
  // failure.
  std::optional<int64_t> removed = context_.store.RemoveMember(change->info.id, member->id);
  if (!removed) {
    return SendPage(response, 500,
                    MessagePage("Not removed", "The database failed.", &change->viewer));
  }
  // `member` was fetched before the removal, so its id and name can still be used here and in the
  // confirmation.
  context_.live.Publish(change->info.id, member->id);
  // The log line carries the class code and the count but leaves out the member's name.
  context_.Log("teacher page: " + change->info.code + ": removed a member and " +
               std::to_string(*removed) + " reports");
  Confirm(context_, change->viewer,
          "Removed " + member->FullName() + " and their " + std::to_string(*removed) +
              (*removed == 1 ? " report." : " reports."),
          response, RosterPath(change->info));
}

void RosterPage::Import(const Request& request, Response& response) {
  std::optional<ClassChange> change = BeginClassChange(context_, request, response);
  if (!change) return;
  std::string error;
  std::optional<ImportResult> result =
      ImportClassList(context_.store, change->info, FieldOr(change->fields, "csv"), &error);
  // Published before the result is looked at, because an import that fails part way may already
  // have added members. It passes 0 instead of a member's id, since an import can touch several.
  context_.live.Publish(change->info.id, 0);
  if (!result) {
    return SendPage(response, 400,
                    MessagePage("Not imported", "The class list was not imported: " + error + ".",
                                &change->viewer));
  }
  // Three added and one skipped gives "Imported 3 members (1 already on the roster)."
  std::string notice =
      "Imported " + std::to_string(result->added) + (result->added == 1 ? " member" : " members");
  if (result->skipped > 0) {
    notice += " (" + std::to_string(result->skipped) + " already on the roster)";
  }
  Confirm(context_, change->viewer, notice + ".", response, RosterPath(change->info));
}

void RosterPage::GiveClass(const Request& request, Response& response) {
  std::optional<ClassChange> change = BeginClassChange(context_, request, response);
  if (!change) return;
  // BeginClassChange alone is not enough here: a viewer who may change the class still gets 403
  // without being the set-up viewer.
  if (!change->viewer.IsSetUp()) {
    return SendPage(
        response, 403,
        MessagePage("Not changed", "Only whoever set up the services gives classes to teachers.",
                    &change->viewer));
  }
  std::optional<int64_t> accountId = IdField(change->fields, "account");
  std::optional<AccountInfo> account;
  // A missing or unknown id leaves `account` empty and ends in the 404 below, so only the id of a
  // listed account is passed on.
  for (const AccountInfo& candidate : context_.accounts.Accounts()) {
    if (accountId && candidate.id == *accountId) account = candidate;
  }
  if (!account) {
    return SendPage(
        response, 404,
        MessagePage("Not changed", "There is no such teacher account.", &change->viewer));
  }
  // Any value other than "1", a missing field included, takes the class away.
  bool give = FieldOr(change->fields, "give") == "1";
  if (give) {
    context_.accounts.GiveClass(change->info.id, account->id);
  } else {
    context_.accounts.TakeClass(change->info.id, account->id);
  }
  Confirm(context_, change->viewer,
          (give ? "Gave " + change->info.code + " to " : "Took " + change->info.code + " from ") +
              account->name + ".",
          response, RosterPath(change->info));
}

void RosterPage::Export(const Request& request, Response& response) {
  std::optional<Viewer> viewer = RequireViewer(context_, request, response);
  if (!viewer) return;
  std::optional<ClassInfo> info = RequireClass(context_, *viewer, request, response);
  if (!info) return;
  // The whole journal is built in memory before any of it is sent.
  std::string csv = ClassJournalCsv(context_.store, context_.reports, *info);
  // The journal holds students' names, so caches are told not to keep it; "nosniff" holds the
  // browser to the declared CSV type.
  response.set_header("Cache-Control", "no-store");
  response.set_header("X-Content-Type-Options", "nosniff");
  // Makes the browser save the journal as a file; class AB12 gives "AB12-journal.csv".
  response.set_header("Content-Disposition",
                      "attachment; filename=\"" + info->code + "-journal.csv\"");
  response.set_content(csv, "text/csv; charset=utf-8");
}

}  // namespace server
