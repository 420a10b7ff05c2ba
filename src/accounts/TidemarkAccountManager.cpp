/*
 * Keeps the panel's three buttons in step with the class-code client. Start finds the partner
 * panel and the client, subscribes to three client events, then picks a display for the state it
 * finds. After that each event changes the buttons, and signing in or out is also passed to the
 * partner. Calls arriving from the partner change only this panel's buttons and are not answered
 * with another call. Configure has to fill the references before Start uses them.
 */
#include "accounts/TidemarkAccountManager.h"

#include "accounts/TidemarkAccounts.h"
#include "platform/base/Log.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

REEFSCOPE_COMPONENT(TidemarkAccountManager);
REEFSCOPE_HANDLER(TidemarkAccountManager, UserLoggedIn);
REEFSCOPE_HANDLER(TidemarkAccountManager, UserLoggedOut);
REEFSCOPE_HANDLER(TidemarkAccountManager, OtherSystemLoggedIn);
REEFSCOPE_HANDLER(TidemarkAccountManager, OtherSystemLoggedOut);
REEFSCOPE_HANDLER(TidemarkAccountManager, DisableChangeClassroom);
REEFSCOPE_HANDLER(TidemarkAccountManager, DesktopLogInClicked);
REEFSCOPE_HANDLER(TidemarkAccountManager, UpdateLoginText);
// The panel's log-out button signs the class out through the client itself.
REEFSCOPE_HANDLER(TidemarkAccounts, LogOut);

namespace {

// A scene binding names the code field by its path; the panel submits that field's text.
[[maybe_unused]] const bool kManualEntryHandler = platform::Handlers::Add(
    "ManuallyEnterCode", [](platform::Component& c, const std::string& inputPath) {
      // The result tells only whether the component was of this type. A path without a field still
      // returns true, as ManuallyEnterCodeFrom logs that case itself.
      auto* panel = dynamic_cast<TidemarkAccountManager*>(&c);
      if (panel) panel->ManuallyEnterCodeFrom(inputPath);
      return panel != nullptr;
    });

// A null button is skipped, so callers can pass a reference's get() unchecked.
void SetShown(platform::Button* button, bool shown) {
  if (button) button->gameObject().SetActive(shown);
}

void SetLabel(platform::Button* button, const std::string& text) {
  if (!button) return;
  if (platform::Text* label = button->label()) label->text = text;
}

}  // namespace

void TidemarkAccountManager::Configure(const platform::Settings& s) {
  butLogIn = s.Get<platform::Button>("butLogIn");
  butLogOut = s.Get<platform::Button>("butLogOut");
  butSwitchClassOrStudent = s.Get<platform::Button>("butSwitchClassOrStudent");
  if (s.Has("otherLoginManager")) otherLoginManager = s.Object("otherLoginManager");
}

IClassroomIntegrationManager* TidemarkAccountManager::otherLoginSystem() const {
  // The cast gives null both for an empty reference and for a component without the interface, so
  // callers need one check.
  return dynamic_cast<IClassroomIntegrationManager*>(partner_.get());
}

void TidemarkAccountManager::Start() {
  partner_ = PanelOn(otherLoginManager.get(), "TidemarkAccountManager");
  TidemarkAccounts* client = TidemarkAccounts::instance();
  tidemarkAccount = client;
  // Without a client nothing is subscribed and the buttons stay as they were.
  if (!client) return;

  // Guarded: the client may outlive the panel by a frame when the menu scene goes.
  const platform::Ref<TidemarkAccountManager> self(this);
  client->onTidemarkUserLoggedIn.Subscribe(
      [self] {
        if (self) self->UserLoggedIn();
      },
      this);
  client->onTidemarkUserLoggedOut.Subscribe(
      [self] {
        if (self) self->UserLoggedOut();
      },
      this);
  client->onTidemarkUserDesktopLogInClicked.Subscribe(
      [self] {
        if (self) self->DesktopLogInClicked();
      },
      this);
  // Kept apart from tidemarkAccount, which is public and can be reassigned, so OnDestroy
  // unsubscribes from the same client that was subscribed to here.
  subscribedTo_ = client;

  // A sign-in that finished before the subscriptions raised its event unheard, so the state is
  // read once here. The client's own sign-in is checked before the partner's, and it goes through
  // UserLoggedIn so that the partner is told too.
  if (client->IsLoggedIn()) {
    UserLoggedIn();
  } else if (IClassroomIntegrationManager* partner = otherLoginSystem();
             partner && partner->IsLoggedIn()) {
    ShowPartnerSignedIn();
  } else {
    ShowSignedOut();
  }
}

void TidemarkAccountManager::OnDestroy() {
  if (TidemarkAccounts* client = subscribedTo_.get()) {
    client->onTidemarkUserLoggedIn.UnsubscribeOwner(this);
    client->onTidemarkUserLoggedOut.UnsubscribeOwner(this);
    client->onTidemarkUserDesktopLogInClicked.UnsubscribeOwner(this);
  }
}

void TidemarkAccountManager::ShowSignedIn() {
  SetShown(butLogIn.get(), false);
  SetShown(butLogOut.get(), true);
  SetLabel(butLogOut.get(), LOGOUT_LABEL);
  const TidemarkAccounts* client = tidemarkAccount.get();
  // Visibility here is provisional: UserLoggedIn sets it again from the number of users. The label
  // written here stays.
  if (client && !client->sections.empty()) {
    SetShown(butSwitchClassOrStudent.get(), true);
    SetLabel(butSwitchClassOrStudent.get(), SWITCH_LABEL);
  }
}

void TidemarkAccountManager::ShowSignedOut() {
  SetShown(butLogIn.get(), true);
  SetShown(butLogOut.get(), false);
  SetLabel(butLogOut.get(), "");
  SetShown(butSwitchClassOrStudent.get(), false);
}

void TidemarkAccountManager::ShowPartnerSignedIn() {
  // The other two buttons are left as they are, since this client's own state has not changed.
  SetShown(butLogIn.get(), false);
}

void TidemarkAccountManager::UserLoggedIn() {
  ShowSignedIn();
  if (IClassroomIntegrationManager* partner = otherLoginSystem()) partner->OtherSystemLoggedIn();
  // Switching only makes sense when there is someone else to switch to.
  const TidemarkAccounts* client = tidemarkAccount.get();
  // Must follow ShowSignedIn, which may have just shown the button. GetAllUsers adds at most one
  // teacher to the students, so one student and a teacher make 2 and show it, while a single
  // student without a teacher hides it.
  SetShown(butSwitchClassOrStudent.get(), client && client->GetAllUsers(true).size() > 1);
}

void TidemarkAccountManager::UserLoggedOut() {
  ShowSignedOut();
  if (IClassroomIntegrationManager* partner = otherLoginSystem()) partner->OtherSystemLoggedOut();
}

bool TidemarkAccountManager::IsLoggedIn() const {
  const TidemarkAccounts* client = tidemarkAccount.get();
  return client && client->IsLoggedIn();
}

void TidemarkAccountManager::OtherSystemLoggedIn() {
  ShowPartnerSignedIn();
}

void TidemarkAccountManager::OtherSystemLoggedOut() {
  ShowSignedOut();
}

void TidemarkAccountManager::DisableChangeClassroom() {
  SetShown(butSwitchClassOrStudent.get(), false);
}

void TidemarkAccountManager::DesktopLogInClicked() {
  SetShown(butLogIn.get(), false);
}

void TidemarkAccountManager::ManuallyEnterCode(const platform::InputField& input) {
  TidemarkAccounts* client = tidemarkAccount.get();
  // The reference is empty before Start has run, or when Start found no client, so the client is
  // looked up again for this call.
  if (!client) client = TidemarkAccounts::instance();
  if (client) client->ManuallyEnterCode(input.text());
}

void TidemarkAccountManager::ManuallyEnterCodeFrom(const std::string& inputPath) {
  platform::SceneObject* holder = platform::Settings::Resolve(inputPath, gameObject());
  platform::InputField* input = holder ? holder->GetComponent<platform::InputField>() : nullptr;
  // A path that leads nowhere and an object without an InputField end alike: a warning, and no
  // code submitted.
  if (!input) {
    platform::Log::Warning("TidemarkAccountManager: no input field at '" + inputPath + "'");
    return;
  }
  ManuallyEnterCode(*input);
}

void TidemarkAccountManager::UpdateLoginText(const std::string&) {}
