// The Google Classroom login panel: its displays, the name it shows, the pasted code, and the
// hand-over with the class-code panel in both directions (or no partner at all).
#include "accounts/GoogleClassroomManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "GoogleFixture.h"
#include "accounts/TidemarkAccountManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/net/FakeTransport.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

using namespace platform;
using accounts_test::GoogleFixture;

namespace {

// The class-code server's answer, given only for /quick_class, so it signs in the class-code
// client and never the Google one.
constexpr const char* kClassAnswer =
    R"({"course":{"id":"1","course_id":"C-1","title":"Reef Lab","owner_id":"t0"},)"
    R"("students":[{"id":"s1","first_name":"Ana","last_name":"Ortiz"},)"
    R"({"id":"s2","first_name":"Kai","last_name":"Nakamura"}],"teachers":[]})";

// The size test has to come first: without it the unsigned subtraction would wrap for a short
// text. "/v1/courses" (11 characters) against "/quick_class" (12) is thus simply no match.
bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// What Google answers: one course taught by the signed-in account.
std::optional<WebResult> GoogleAnswer(const WebRequest& r) {
  WebResult result;
  result.responseCode = 200;
  // The query is cut off before matching, so an address with parameters still matches by its path.
  // Without a '?', find gives npos and substr keeps the whole address.
  const std::string path = r.url().substr(0, r.url().find('?'));
  if (EndsWith(path, "/oauth2/v4/token"))
    result.text = R"({"access_token":"ya29.a","token_type":"Bearer","expires_in":3599})";
  else if (EndsWith(path, "/oauth2/v2/userinfo"))
    result.text = R"({"id":"g-7","name":"Marina Reefton","given_name":"Marina",)"
                  R"("family_name":"Reefton"})";
  else if (EndsWith(path, "/v1/courses"))
    result.text = R"({"courses":[{"id":"c1","name":"Reef Lab","ownerId":"g-7"}]})";
  else if (EndsWith(path, "/quick_class"))
    result.text = kClassAnswer;
  else
    result.text = "{}";  // empty rosters
  return result;
}

// Builds the panels by hand from scene objects. Answers arrive as frames run, so a test calls
// Frames() after a sign-in before it looks at the outcome.
class GoogleClassroomManagerTest : public GoogleFixture {
 protected:
  void SetUp() override { FakeTransport::Install().SetAutoResponder(GoogleAnswer); }

  // The caption goes into a Text on a child object, while the shown flag is set on the button's
  // own object, which is the one Shown() reads.
  static Button& MakeButton(SceneObject& parent, const char* name, const char* caption,
                            bool shown) {
    auto& obj = SceneObject::Create(name, &parent);
    auto& button = obj.AddComponent<Button>();
    SceneObject::Create("Label", &obj).AddComponent<Text>().text = caption;
    obj.SetActive(shown);
    return button;
  }

  // The panel as the menu scene lays it out: only its log-in button shown.
  GoogleClassroomManager& MakeGooglePanel(SceneObject* partner) {
    // The fields must be wired before the first Tick, when the panel sets up its displays. The
    // partner is passed as a scene object and may be null.
    auto& obj = SceneObject::Create("GoogleClassroomManager");
    auto& panel = obj.AddComponent<GoogleClassroomManager>();
    panel.butLogIn = &MakeButton(obj, "GoogleLogInButton", "GOOGLE CLASSROOM", true);
    panel.butLogOut = &MakeButton(obj, "GoogleLogOutButton", "", false);
    panel.butSwitchClassOrStudent = &MakeButton(obj, "GoogleSwitchButton", "", false);
    panel.butDesktopGo = &MakeButton(obj, "GoogleGoButton", "GO", false);
    auto& field = SceneObject::Create("GoogleCodeInput", &obj);
    panel.txtGoogleClassroomCode = &field.AddComponent<InputField>();
    field.SetActive(false);
    panel.otherLoginManager = partner;
    return panel;
  }

  // Leaves otherLoginManager unset: each panel can name the other, so one has to exist first. A
  // test that needs the link back sets it afterwards.
  TidemarkAccountManager& MakeClassCodePanel() {
    auto& obj = SceneObject::Create("TidemarkAccountManager");
    auto& panel = obj.AddComponent<TidemarkAccountManager>();
    panel.butLogIn = &MakeButton(obj, "LogInButton", "LOG IN", true);
    panel.butLogOut = &MakeButton(obj, "LogOutButton", "", false);
    panel.butSwitchClassOrStudent = &MakeButton(obj, "SwitchButton", "", false);
    return panel;
  }

  // Twelve frames have to cover a whole sign-in: the token, the account, the courses and then each
  // roster, asked for one after another.
  void Frames(int n = 12) { engine.RunFrames(n); }

  // Reads the object's own flag, not its parents', and needs a component that is set.
  static bool Shown(const Component* c) { return c->gameObject().activeSelf(); }
  static std::string Label(const Ref<Button>& b) { return b->label()->text; }
};

TEST_F(GoogleClassroomManagerTest, ThePanelsHandTheSignInOverBothWays) {
  auto& classCode = AddClient(false);
  GoogleClassroom& google = AddGoogle();
  TidemarkAccountManager& tidemark = MakeClassCodePanel();
  GoogleClassroomManager& panel = MakeGooglePanel(&tidemark.gameObject());
  // Closes the circle between the two panels, before the first Tick so that both start with their
  // partner known.
  tidemark.otherLoginManager = &panel.gameObject();
  engine.Tick(1.0f / 60);
  EXPECT_EQ(panel.otherLoginSystem(), &tidemark);
  EXPECT_TRUE(Shown(panel.butLogIn.get()));
  EXPECT_TRUE(Shown(tidemark.butLogIn.get()));

  classCode.ReceivedCode("ab3cd");
  Frames();
  EXPECT_FALSE(Shown(panel.butLogIn.get())) << "the class signed in: no Google log-in";
  EXPECT_FALSE(Shown(panel.butLogOut.get()));
  // No frames run between the sign-out and the check: the panel must react within the LogOut call
  // itself.
  classCode.LogOut();
  EXPECT_TRUE(Shown(panel.butLogIn.get())) << "and back once the class signed out";

  google.ManuallyEnterCode("4/pasted");
  Frames();
  ASSERT_TRUE(google.IsLoggedIn());
  EXPECT_FALSE(Shown(tidemark.butLogIn.get()));
  EXPECT_TRUE(Shown(panel.butLogOut.get()));
  EXPECT_EQ(Label(panel.butLogOut), "<size=9>LOGOUT:</size>\nMarina Reefton")
      << "the courses of this sign-in were not read yet when it was announced";
  EXPECT_TRUE(Shown(panel.butSwitchClassOrStudent.get()));
  EXPECT_EQ(Label(panel.butSwitchClassOrStudent), "SWITCH CLASS OR USER");
  google.LogOutOfGoogleClassroom();
  EXPECT_TRUE(Shown(tidemark.butLogIn.get()));
  EXPECT_TRUE(Shown(panel.butLogIn.get()));
  EXPECT_FALSE(Shown(panel.butLogOut.get()));
  // The name is cleared as well as hidden, so the next account never starts with the last one's
  // label.
  EXPECT_EQ(Label(panel.butLogOut), "");
}

TEST_F(GoogleClassroomManagerTest, ATeacherOfAHeldCourseIsShownByFamilyName) {
  GoogleClassroom& google = AddGoogle();
  GoogleClassroomManager& panel = MakeGooglePanel(nullptr);
  engine.Tick(1.0f / 60);
  google.ManuallyEnterCode("4/first");
  Frames();
  // The second label depends on this course being held. Its ownerId "g-7" equals the account's id
  // "g-7", which makes the account its teacher; with no course held the label would be the full
  // name, "Marina Reefton".
  ASSERT_EQ(google.sections.size(), 1u);
  // Signing in again while the first sign-in's courses are held: the account teaches one.
  google.ManuallyEnterCode("4/again");
  Frames();
  EXPECT_EQ(Label(panel.butLogOut), "<size=9>LOGOUT:</size>\nTeacher: Reefton");
}

TEST_F(GoogleClassroomManagerTest, APastedCodeGoesOutAndThePartnerSigningInHidesTheField) {
  GoogleClassroom& google = AddGoogle();
  TidemarkAccountManager& tidemark = MakeClassCodePanel();
  GoogleClassroomManager& panel = MakeGooglePanel(&tidemark.gameObject());
  engine.Tick(1.0f / 60);

  panel.GoogleClassroomDesktopLogInClicked();
  EXPECT_FALSE(Shown(panel.butLogIn.get()));
  EXPECT_TRUE(Shown(panel.txtGoogleClassroomCode.get()));
  EXPECT_TRUE(Shown(panel.butDesktopGo.get()));

  panel.txtGoogleClassroomCode->SetText("4/0AbPasted");
  // Called directly, as this class-code panel has no link back. The field is hidden and emptied,
  // so an unfinished code does not linger.
  panel.OtherSystemLoggedIn();
  EXPECT_FALSE(Shown(panel.txtGoogleClassroomCode.get()));
  EXPECT_EQ(panel.txtGoogleClassroomCode->text(), "");
  EXPECT_TRUE(Shown(panel.butDesktopGo.get())) << "the partner's sign-in leaves the go button";

  // The go button's binding names no field: the panel's own is exchanged.
  panel.txtGoogleClassroomCode->SetText("4/0AbPasted");
  // Invoked by handler name, the way a scene binding reaches the panel. The request is out before
  // any frame runs, which is why the transport can be read at once.
  ASSERT_TRUE(Handlers::Invoke(panel.gameObject(), "ManuallyEnterCode"));
  const auto& sent = static_cast<FakeTransport&>(Http::Transport()).Requests();
  ASSERT_FALSE(sent.empty());
  // The slash is escaped to %2F, so "code=" (5), "4%2F" (4) and "0AbPasted" (9) make exactly 18
  // characters. The parameters after them are left out of the check.
  EXPECT_EQ(sent.back()->body().substr(0, 18), "code=4%2F0AbPasted");
  Frames();
  EXPECT_TRUE(google.IsLoggedIn());
  EXPECT_FALSE(Shown(panel.butDesktopGo.get()));
}

TEST_F(GoogleClassroomManagerTest, WithoutAPartnerThePanelWorksAlone) {
  GoogleClassroom& google = AddGoogle();
  GoogleClassroomManager& panel = MakeGooglePanel(nullptr);
  // Set before the first Tick, to show that the panel's start decides the display and hides a
  // log-out button the scene had left on.
  panel.butLogOut->gameObject().SetActive(true);  // whatever the scene left shown
  engine.Tick(1.0f / 60);
  EXPECT_EQ(panel.otherLoginSystem(), nullptr);
  EXPECT_TRUE(Shown(panel.butLogIn.get()));
  EXPECT_FALSE(Shown(panel.butLogOut.get()));
  google.ManuallyEnterCode("4/pasted");
  Frames();
  EXPECT_TRUE(panel.IsLoggedIn());
  google.LogOutOfGoogleClassroom();
  EXPECT_TRUE(Shown(panel.butLogIn.get()));
}

}  // namespace
