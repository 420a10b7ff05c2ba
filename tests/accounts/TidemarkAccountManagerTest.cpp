// The class-code login panel: its three displays, the switch button's rule, and the partner
// panel it keeps informed (or does without).
#include "accounts/TidemarkAccountManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ClientFixture.h"
#include "platform/net/FakeTransport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

using namespace platform;
using accounts_test::ClientFixture;

namespace {

// A partner panel that notes what it is told.
class FakePartner : public Component, public IClassroomIntegrationManager {
 public:
  // Set by the tests themselves. The two callbacks below only write to `heard`, so what the panel
  // learns by asking and what it is told can be set apart.
  bool loggedIn = false;
  std::vector<std::string> heard;
  bool IsLoggedIn() const override { return loggedIn; }
  void OtherSystemLoggedIn() override { heard.push_back("in"); }
  void OtherSystemLoggedOut() override { heard.push_back("out"); }
};

// Builds a JSON array of `count` members. The separator goes before each entry but the first, so a
// count of 0 gives a valid "[]". Members(2, "s") gives the ids "s0" and "s1" with the last names
// "L0" and "L1".
std::string Members(int count, const char* prefix) {
  std::string out = "[";
  for (int i = 0; i < count; ++i)
    out += std::string(i ? "," : "") + R"({"id":")" + prefix + std::to_string(i) +
           R"(","first_name":"F","last_name":"L)" + std::to_string(i) + R"("})";
  return out + "]";
}

// The answer holds a course whatever the counts are, so a case without a class has to spell out
// its own JSON.
std::string ClassAnswer(int students, int teachers) {
  return R"({"course":{"id":"1","course_id":"C-1","title":"Reef Lab","owner_id":"t0"},)"
         R"("students":)" +
         Members(students, "s") + R"(,"teachers":)" + Members(teachers, "t") + "}";
}

class TidemarkAccountManagerTest : public ClientFixture {
 protected:
  void SetUp() override {
    transport = &FakeTransport::Install();
    // The responder reads `answer` when it is called, not when it is installed, so a test has to
    // set `answer` before it submits a code.
    transport->SetAutoResponder([this](const WebRequest&) -> std::optional<WebResult> {
      WebResult r;
      r.responseCode = 200;
      r.text = answer;
      return r;
    });
  }

  // The caption sits on a child object's Text, because Label() reads it back through the button's
  // label().
  static Button& MakeButton(SceneObject& parent, const char* name, const char* caption) {
    auto& obj = SceneObject::Create(name, &parent);
    auto& button = obj.AddComponent<Button>();
    SceneObject::Create("Label", &obj).AddComponent<Text>().text = caption;
    return button;
  }

  // The panel as the menu scene lays it out: log-in shown, log-out and switch hidden.
  TidemarkAccountManager& MakePanel(SceneObject* partner = nullptr) {
    auto& obj = SceneObject::Create("TidemarkAccountManager");
    // The component is added before its buttons and partner are assigned. They have to be in place
    // by the first Tick, so tests build the panel first and tick afterwards.
    auto& panel = obj.AddComponent<TidemarkAccountManager>();
    panel.butLogIn = &MakeButton(obj, "LogInButton", "LOG IN");
    panel.butLogOut = &MakeButton(obj, "LogOutButton", "");
    panel.butSwitchClassOrStudent = &MakeButton(obj, "SwitchButton", "SWITCH SCIENTIST");
    panel.butLogOut->gameObject().SetActive(false);
    panel.butSwitchClassOrStudent->gameObject().SetActive(false);
    panel.otherLoginManager = partner;
    return panel;
  }

  // Stores the answer before submitting, since the responder replies with whatever is there. The
  // client announces the sign-in in one frame and the class data in the next; four frames leave
  // room for both.
  void SignIn(TidemarkAccounts& client, std::string classAnswer) {
    answer = std::move(classAnswer);
    client.ReceivedCode("ab3cd");
    for (int i = 0; i < 4; ++i) engine.Tick(1.0f / 60);
  }

  // Looks at the object's own flag, which is the one the panel switches.
  static bool Shown(const Ref<Button>& b) { return b->gameObject().activeSelf(); }
  static std::string Label(const Ref<Button>& b) { return b->label()->text; }

  FakeTransport* transport = nullptr;
  std::string answer;
};

// The rule is at least two people to choose from, students and teacher together: 1 + 1 shows the
// button, 1 + 0 does not. A code that matches no class still counts as signed in, so log-out shows
// there too.
TEST_F(TidemarkAccountManagerTest, SwitchButtonShowsOnlyWithSomeoneElseToSwitchTo) {
  const struct {
    const char* name;
    std::string answer;
    bool switchShown;
  } cases[] = {
      {"two students", ClassAnswer(2, 0), true},
      {"one student and a teacher", ClassAnswer(1, 1), true},
      {"one student", ClassAnswer(1, 0), false},
      {"one teacher", ClassAnswer(0, 1), false},
      {"no such class", R"({"course":false,"students":[],"teachers":[]})", false},
  };
  // Without automatic login the only requests are those made by SignIn.
  TidemarkAccounts& client = AddClient(false);
  TidemarkAccountManager& panel = MakePanel();
  engine.Tick(1.0f / 60);
  // One client and one panel serve all cases, so the button has to go away again when a class of
  // two is followed by a class of one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SignIn(client, c.answer);
    EXPECT_FALSE(Shown(panel.butLogIn));
    EXPECT_TRUE(Shown(panel.butLogOut));
    EXPECT_EQ(Label(panel.butLogOut), "<size=9>LOGOUT</size>");
    EXPECT_EQ(Shown(panel.butSwitchClassOrStudent), c.switchShown);
  }
}

// The first frame has to bring the buttons into the signed-out state by itself, and a null partner
// must not get in the way of signing in or out.
TEST_F(TidemarkAccountManagerTest, PanelWithoutPartnerStartsSignedOutAndFollowsTheClient) {
  TidemarkAccounts& client = AddClient(false);
  TidemarkAccountManager& panel = MakePanel();
  panel.butLogOut->gameObject().SetActive(true);  // whatever the scene left shown
  engine.Tick(1.0f / 60);
  EXPECT_EQ(panel.otherLoginSystem(), nullptr);
  EXPECT_TRUE(Shown(panel.butLogIn));
  EXPECT_FALSE(Shown(panel.butLogOut));
  EXPECT_EQ(Label(panel.butLogOut), "");
  EXPECT_FALSE(Shown(panel.butSwitchClassOrStudent));
  EXPECT_FALSE(panel.IsLoggedIn());

  SignIn(client, ClassAnswer(3, 1));
  EXPECT_TRUE(panel.IsLoggedIn());
  // No frame runs between this call and the checks: the panel changes its buttons from within
  // LogOut().
  client.LogOut();
  EXPECT_TRUE(Shown(panel.butLogIn));
  EXPECT_FALSE(Shown(panel.butLogOut));
  EXPECT_FALSE(Shown(panel.butSwitchClassOrStudent));
}

TEST_F(TidemarkAccountManagerTest, PartnerIsToldOfSignInAndOutAndHidesOurLogIn) {
  TidemarkAccounts& client = AddClient(false);
  auto& partnerObject = SceneObject::Create("GoogleClassroomManager");
  auto& partner = partnerObject.AddComponent<FakePartner>();
  partner.loggedIn = true;
  TidemarkAccountManager& panel = MakePanel(&partnerObject);
  engine.Tick(1.0f / 60);
  // The partner is signed in: only our log-in button goes.
  EXPECT_EQ(panel.otherLoginSystem(), &partner);
  EXPECT_FALSE(Shown(panel.butLogIn));
  EXPECT_FALSE(Shown(panel.butLogOut));

  // The partner's `loggedIn` stays true here, so the button's return shows that the panel goes by
  // the call it receives.
  panel.OtherSystemLoggedOut();
  EXPECT_TRUE(Shown(panel.butLogIn));
  panel.OtherSystemLoggedIn();
  EXPECT_FALSE(Shown(panel.butLogIn));

  // Drops whatever was heard during start-up, so that the list below holds just this sign-in and
  // sign-out.
  partner.heard.clear();
  SignIn(client, ClassAnswer(2, 0));
  client.LogOut();
  EXPECT_EQ(partner.heard, (std::vector<std::string>{"in", "out"}));
}

}  // namespace
