// Signing the class in and choosing who plays: the class-code client's answers, the member
// list, restoring a stored scientist and carrying on offline.
#include <algorithm>

#include "accounts/TidemarkAccountManager.h"
#include "accounts/TidemarkAccounts.h"
#include "platform/base/Log.h"
#include "platform/base/TextCase.h"
#include "platform/core/SceneObject.h"
#include "platform/storage/EncryptedPrefs.h"
#include "session/ClassroomIntegration.h"
#include "session/GamePlayerInfo.h"
#include "session/SelectorView.h"
#include "session/menu/MainMenuController.h"

using platform::Log;

namespace {

// The stored sign-in system, shared with the class-code client.
constexpr const char* kLoginTypeKey = "login_type";
constexpr const char* kLoginTypeTidemark = "tidemark";

// Students first, then teachers, as the roster is searched.
const TidemarkUser* FindMember(const TidemarkAccounts& client, const std::string& userId) {
  for (const auto* list : {&client.students, &client.teachers})
    for (const TidemarkUser& member : *list)
      if (member.id == userId) return &member;
  return nullptr;
}

}  // namespace

std::string MainMenuController::SubmittedCodeInCapitals() const {
  const TidemarkAccounts* client = TidemarkAccounts::instance();
  return client ? platform::UpperCase(client->user.code.value_or("")) : std::string();
}

void MainMenuController::OnTidemarkLogin() {
  DisplayLoggingIn();
  HideKeyboard();
  HideInputForClasscode();
  TidemarkAccounts* client = TidemarkAccounts::instance();
  GamePlayerInfo* record = gamePlayerInfo.get();
  if (!client || !record) return;

  if (restoringGamePlayerInfo) {
    record->RestorePlayer();
    onTidemarkStudentSelected(record->UserId());
    return;
  }

  const bool hasCourse = !client->sections.empty();
  if (launchingFromLink && hasCourse) {
    const TidemarkCourse& course = client->sections.front();
    record->SetCourseValues(course.course_id, course.name, course.owner);
    if (!launchingFromLinkUserId.empty()) {
      onTidemarkStudentSelected(launchingFromLinkUserId);
      launchingFromLink = false;
      return;
    }
  }
  launchingFromLink = false;

  if (SelectorView* selector = selectorView.get()) selector->ClearContents();
  if (!hasCourse) {
    OfferCodeAgain(INVALID_CODE + SubmittedCodeInCapitals());
    return;
  }
  const TidemarkCourse& course = client->sections.front();
  record->SetCourseValues(course.course_id, course.name, course.owner);

  const std::vector<TidemarkUser> members = client->GetAllUsers(true);
  if (members.empty()) {
    // Nobody to choose: say so, and let the student try another code or give up.
    OfferCodeAgain(EMPTY_CLASS + SubmittedCodeInCapitals());
    return;
  }
  if (members.size() > 1) {
    ShowMemberList(members);
    return;
  }
  onTidemarkStudentSelected(members.front().id);
}

void MainMenuController::ShowMemberList(const std::vector<TidemarkUser>& members) {
  SelectorView* selector = selectorView.get();
  if (!selector) return;
  selector->ClearContents();
  const platform::Ref<MainMenuController> self(this);
  for (size_t i = 0; i < members.size(); ++i) {
    selector->AddContent(members[i].firstAndLastName(), members[i].id, static_cast<int>(i),
                         [self](const std::string& userId) {
                           if (self) self->onTidemarkStudentSelected(userId);
                         });
  }
  selector->Show(SELECT_WHO_IS_PLAYING);
  selector->clickedBackButton = [self] {
    if (self) self->HideSelectorAndFinishLogin();
  };
}

void MainMenuController::OfferCodeAgain(const std::string& title) {
  SelectorView* selector = selectorView.get();
  if (!selector) return;
  selector->ClearContents();
  const platform::Ref<MainMenuController> self(this);
  selector->AddContent("TRY AGAIN", title, 0, [self](const std::string& message) {
    if (self) self->BackToInputCode(message);
  });
  selector->AddContent("CANCEL", title, 1, [self](const std::string& message) {
    if (self) self->HideSelectorAndCancelLogin(message);
  });
  selector->Show(title);
}

void MainMenuController::onTidemarkStudentSelected(const std::string& userId) {
  TidemarkAccounts* client = TidemarkAccounts::instance();
  GamePlayerInfo* record = gamePlayerInfo.get();
  if (!client || !record) return;
  const TidemarkUser* found = FindMember(*client, userId);
  if (!found) {
    Log::Warning("*** WARNING: Scientist " + userId +
                 " is not on the class list; asking who is playing instead. ***");
    OfferRosterAgain();
    return;
  }
  const TidemarkUser member = *found;

  if (restoringGamePlayerInfo) {
    CompleteRestore();
    // Asked as after a sign-in: without this answer no check would ever be scheduled, and a
    // teacher's lock would never reach a headset that remembers its scientist.
    RequestProgress("");
  } else {
    if (member.id != record->UserId()) ForgetPreviousScientist();
    record->SetUserValues(member.id, member.firstName, member.lastName);
    RequestProgress("");
    if (SelectorView* selector = selectorView.get()) selector->Hide();
    if (launchingFromLink && !launchingFromLinkScene.empty()) {
      StartLinkedActivity(launchingFromLinkScene);
      launchingFromLink = false;
    }
  }
  DisplayUserInformation("", "");
  DoneLoggingIn();
}

void MainMenuController::OfferRosterAgain() {
  // A stored scientist who has left the class, or a link naming someone who is not in it: the
  // restore or the link is given up and the student picks from the class as it is now. The
  // record stays as it was (going back from the list stores it unchanged), and the stored
  // scientist's activities stay hidden from whoever picks.
  restoringGamePlayerInfo = false;
  launchingFromLink = false;
  TidemarkAccounts* client = TidemarkAccounts::instance();
  if (!client) return;
  if (client->sections.empty()) {
    OfferCodeAgain(INVALID_CODE + SubmittedCodeInCapitals());
    return;
  }
  const std::vector<TidemarkUser> members = client->GetAllUsers(true);
  if (members.empty())
    OfferCodeAgain(EMPTY_CLASS + SubmittedCodeInCapitals());
  else
    ShowMemberList(members);
}

void MainMenuController::ForgetPreviousScientist() {
  // Someone else takes the headset: the last scientist's dashboard id, region, activities and
  // change marker are theirs. Kept, the newcomer would see their buttons and, should the
  // dashboard not answer, report into their journal.
  GamePlayerInfo* record = gamePlayerInfo.get();
  if (!record) return;
  const std::string courseId = record->CourseId();
  const std::string courseName = record->CourseName();
  const std::string teacherName = record->TeacherName();
  record->Clear();
  record->SetCourseValues(courseId, courseName, teacherName);
  statusCheckLastData.clear();
  UpdateSceneAccessButtons();
}

void MainMenuController::CompleteRestore() {
  restoringGamePlayerInfo = false;
  GamePlayerInfo* record = gamePlayerInfo.get();
  if (!record) return;
  // The stored access and completion stand as they were; the region comes from the record.
  // The buttons keep the scene's texts until a progress answer names the region.
  ApplyRegion(RegionIndex(record->DiveSite()));
  UpdateSceneAccessButtons();
}

void MainMenuController::OnTidemarkFailedLogin(const std::string& message) {
  GamePlayerInfo* record = gamePlayerInfo.get();
  if (message == TidemarkAccounts::LOGIN_PAGE_NOT_AVAILABLE && restoringGamePlayerInfo && record) {
    // The account service cannot be reached: carry on with the stored scientist. The panel
    // sits on the button canvas, which is hidden while logging in.
    if (platform::SceneObject* panelObject =
            platform::SceneObject::FindIncludingInactive(LOGIN_PANEL))
      if (auto* panel = panelObject->GetComponent<TidemarkAccountManager>()) panel->UserLoggedIn();
    record->RestorePlayer();
    CompleteRestore();
    DisplayUserInformation("", "");
    DoneLoggingIn();
    return;
  }
  FailedLogin(LOGIN_FAILED);
}

void MainMenuController::FailedLogin(const std::string& message) {
  HideInputForClasscode();
  restoringGamePlayerInfo = false;
  if (GamePlayerInfo* record = gamePlayerInfo.get()) record->DeletePlayer();
  DoneLoggingIn();
  DisplayUserInformation(message, "");
}

void MainMenuController::BackToInputCode(const std::string&) {
  if (SelectorView* selector = selectorView.get()) selector->Hide();
  ShowInputForClasscode();
}

void MainMenuController::HideSelectorAndCancelLogin(const std::string& message) {
  if (SelectorView* selector = selectorView.get()) selector->Hide();
  // Signing out runs OnLogout first, which clears the label; the message is shown after it.
  if (TidemarkAccounts* client = TidemarkAccounts::instance()) client->LogOut();
  DisplayUserInformation(message, "");
}

void MainMenuController::HideSelectorAndFinishLogin() {
  DisplayUserInformation("", "");
  if (SelectorView* selector = selectorView.get()) selector->Hide();
  if (GamePlayerInfo* record = gamePlayerInfo.get()) record->StorePlayer();
  DoneLoggingIn();
}

void MainMenuController::OnLogout() {
  restoringGamePlayerInfo = false;
  if (GamePlayerInfo* record = gamePlayerInfo.get()) record->DeletePlayer();
  DoneLoggingIn();
  DisplayUserInformation("", "");
  UpdateSceneAccessButtons();
}

void MainMenuController::OnSwitchClassOrUser() {
  platform::EncryptedPrefs::SetKey(ClassroomIntegration::Key());
  if (platform::EncryptedPrefs::GetString(kLoginTypeKey) == kLoginTypeTidemark) {
    OnTidemarkLogin();
    return;
  }
  restoringGamePlayerInfo = false;
  if (GamePlayerInfo* record = gamePlayerInfo.get()) record->DeletePlayer();
}
