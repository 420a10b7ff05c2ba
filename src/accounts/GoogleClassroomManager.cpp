/*
 * Drives the panel's display from the client's sign-in events and passes sign-in and sign-out on
 * to the partner panel. Configure fills the references that Start uses to find partner and client,
 * subscribe, and pick the first display. After that, an event calls a handler, which sets buttons
 * and labels through the Show helpers and then notifies the partner. A pasted code travels the
 * other way, from the field to the client, and a successful sign-in returns as an event.
 */
#include "accounts/GoogleClassroomManager.h"

#include "accounts/GoogleClassroom.h"
#include "platform/base/Log.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

REEFSCOPE_COMPONENT(GoogleClassroomManager);
REEFSCOPE_HANDLER(GoogleClassroomManager, GoogleClassroomUserLoggedIn);
REEFSCOPE_HANDLER(GoogleClassroomManager, GoogleClassroomUserLoggedOut);
REEFSCOPE_HANDLER(GoogleClassroomManager, OtherSystemLoggedIn);
REEFSCOPE_HANDLER(GoogleClassroomManager, OtherSystemLoggedOut);
REEFSCOPE_HANDLER(GoogleClassroomManager, GoogleClassroomDesktopLogInClicked);
REEFSCOPE_HANDLER(GoogleClassroomManager, UpdateLogginText);

namespace {

// The go button names the code field by its path, or leaves it to the panel's own.
[[maybe_unused]] const bool kManualEntryHandler = platform::Handlers::Add(
    "ManuallyEnterCode", [](platform::Component& c, const std::string& inputPath) {
      // Registered by hand because a binding delivers a path, while the method of this name takes
      // an InputField. A component of another type makes the cast null and the handler return
      // false.
      auto* panel = dynamic_cast<GoogleClassroomManager*>(&c);
      if (panel) panel->ManuallyEnterCodeFrom(inputPath);
      return panel != nullptr;
    });

void SetShown(platform::Component* part, bool shown) {
  if (part) part->gameObject().SetActive(shown);
}

void SetLabel(platform::Button* button, const std::string& text) {
  if (!button) return;
  if (platform::Text* label = button->label()) label->text = text;
}

}  // namespace

void GoogleClassroomManager::Configure(const platform::Settings& s) {
  butLogIn = s.Get<platform::Button>("butLogIn");
  butLogOut = s.Get<platform::Button>("butLogOut");
  butSwitchClassOrStudent = s.Get<platform::Button>("butSwitchClassOrStudent");
  butDesktopGo = s.Get<platform::Button>("butDesktopGo");
  txtGoogleClassroomCode = s.Get<platform::InputField>("txtGoogleClassroomCode");
  otherLoginManager = s.Object("otherLoginManager");
}

// partner_ is held as a Component so that a Ref can follow it; this cross-cast reaches the
// interface and gives null when there is no partner.
IClassroomIntegrationManager* GoogleClassroomManager::otherLoginSystem() const {
  return dynamic_cast<IClassroomIntegrationManager*>(partner_.get());
}

void GoogleClassroomManager::Start() {
  // The panel is meant to have a partner; without one it simply keeps its own display.
  partner_ = PanelOn(otherLoginManager.get(), "GoogleClassroomManager");
  // PanelOn stays silent for a null object and itself warns about an object without a panel, so
  // just the first case is reported here.
  if (!otherLoginManager)
    platform::Log::Warning("GoogleClassroomManager: no partner panel; the panel works alone");
  GoogleClassroom* client = GoogleClassroom::instance();
  googleClassroom = client;
  if (!client) return;

  // Guarded: the client may outlive the panel by a frame when the menu scene goes.
  const platform::Ref<GoogleClassroomManager> self(this);
  client->onGoogleClassroomUserLoggedIn.Subscribe(
      [self] {
        if (self) self->GoogleClassroomUserLoggedIn();
      },
      this);
  client->onGoogleClassroomUserLoggedOut.Subscribe(
      [self] {
        if (self) self->GoogleClassroomUserLoggedOut();
      },
      this);
  client->onGoogleClassroomUserDesktopLogInClicked.Subscribe(
      [self] {
        if (self) self->GoogleClassroomDesktopLogInClicked();
      },
      this);
  // Held apart from the public googleClassroom, which other code can reassign, so that OnDestroy
  // unsubscribes from the client subscribed to here.
  subscribedTo_ = client;

  // A sign-in may have finished before the subscription, and its event would then be missed, so
  // the state is asked for directly. The own client comes first: if both systems are signed in,
  // this panel shows its own account and tells the partner.
  if (client->IsLoggedIn()) {
    GoogleClassroomUserLoggedIn();
  } else if (IClassroomIntegrationManager* partner = otherLoginSystem();
             partner && partner->IsLoggedIn()) {
    ShowPartnerSignedIn();
  } else {
    ShowSignedOut();
  }
}

void GoogleClassroomManager::OnDestroy() {
  if (GoogleClassroom* client = subscribedTo_.get()) {
    client->onGoogleClassroomUserLoggedIn.UnsubscribeOwner(this);
    client->onGoogleClassroomUserLoggedOut.UnsubscribeOwner(this);
    client->onGoogleClassroomUserDesktopLogInClicked.UnsubscribeOwner(this);
  }
}

std::string GoogleClassroomManager::SignedInName() const {
  const GoogleClassroom* client = googleClassroom.get();
  if (!client) return {};
  // Uses the courses held now: at the moment of sign-in those of this sign-in are not read yet.
  const std::string& id = client->user.id;
  // With user id 42 and a course whose teacher is 42, the family name Rivera gives "Teacher:
  // Rivera"; without a match the full name is returned. The empty-id test keeps an account without
  // an id from matching a course without a teacher.
  for (const GoogleClassroomSection& course : client->sections)
    if (!id.empty() && course.teacher == id) return TEACHER_PREFIX + client->user.lastName;
  return client->user.fullName;
}

void GoogleClassroomManager::HideCodeField() {
  if (platform::InputField* field = txtGoogleClassroomCode.get()) {
    field->SetTextWithoutNotify("");
    SetShown(field, false);
  }
}

void GoogleClassroomManager::ShowSignedIn(const std::string& name) {
  SetShown(butLogIn.get(), false);
  SetShown(butLogOut.get(), true);
  SetLabel(butLogOut.get(), LOGOUT_LABEL + name);
  SetShown(butSwitchClassOrStudent.get(), true);
  SetLabel(butSwitchClassOrStudent.get(), SWITCH_LABEL);
  HideCodeField();
  SetShown(butDesktopGo.get(), false);
}

void GoogleClassroomManager::ShowSignedOut() {
  SetShown(butLogIn.get(), true);
  SetShown(butLogOut.get(), false);
  SetLabel(butLogOut.get(), "");
  SetShown(butSwitchClassOrStudent.get(), false);
  HideCodeField();
  SetShown(butDesktopGo.get(), false);
}

void GoogleClassroomManager::ShowPartnerSignedIn() {
  SetShown(butLogIn.get(), false);
  HideCodeField();
}

void GoogleClassroomManager::GoogleClassroomUserLoggedIn() {
  ShowSignedIn(SignedInName());
  if (IClassroomIntegrationManager* partner = otherLoginSystem()) partner->OtherSystemLoggedIn();
}

void GoogleClassroomManager::GoogleClassroomUserLoggedOut() {
  ShowSignedOut();
  if (IClassroomIntegrationManager* partner = otherLoginSystem()) partner->OtherSystemLoggedOut();
}

bool GoogleClassroomManager::IsLoggedIn() const {
  const GoogleClassroom* client = googleClassroom.get();
  return client && client->IsLoggedIn();
}

// Changes the display without calling the partner back; two panels of this kind would otherwise
// notify each other without end.
void GoogleClassroomManager::OtherSystemLoggedIn() {
  ShowPartnerSignedIn();
}

void GoogleClassroomManager::OtherSystemLoggedOut() {
  ShowSignedOut();
}

void GoogleClassroomManager::GoogleClassroomDesktopLogInClicked() {
  SetShown(butLogIn.get(), false);
  SetShown(txtGoogleClassroomCode.get(), true);
  SetShown(butDesktopGo.get(), true);
}

void GoogleClassroomManager::ManuallyEnterCode(const platform::InputField& input) {
  GoogleClassroom* client = googleClassroom.get();
  // Covers a code entered before Start has run or after the kept client was destroyed; the client
  // found serves this call and is not stored.
  if (!client) client = GoogleClassroom::instance();
  if (client) client->ManuallyEnterCode(input.text());
}

void GoogleClassroomManager::ManuallyEnterCodeFrom(const std::string& inputPath) {
  platform::InputField* input = txtGoogleClassroomCode.get();
  if (!inputPath.empty()) {
    platform::SceneObject* holder = platform::Settings::Resolve(inputPath, gameObject());
    // A path that leads to no InputField gives null and ends in the warning below, with no
    // fallback to the panel's own field.
    input = holder ? holder->GetComponent<platform::InputField>() : nullptr;
  }
  if (!input) {
    platform::Log::Warning("GoogleClassroomManager: no code field at '" + inputPath + "'");
    return;
  }
  ManuallyEnterCode(*input);
}

void GoogleClassroomManager::UpdateLogginText(const std::string&) {}
