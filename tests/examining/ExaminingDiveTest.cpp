// The two-site dive, frame by frame: when observations come, what each site's change looks
// like, what a click may dismiss, and what the dashboard hears.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "SitesFixture.h"
#include "dive/GameManager.h"
#include "dive/InfoPanel.h"
#include "dive/ReefscopeBuoy.h"
#include "dive/TagRewardSFXPlayer.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "session/FaderObject3D.h"

using namespace platform;
using State = PlayerController::GameState;
using Form = std::vector<std::pair<std::string, std::string>>;

namespace {

// Three observations here and two at the other site make the sites end at different times: 3 x 15
// + 15 = 60 s against 2 x 15 + 15 = 45 s.
const sitestest::Site kHealthy{"Tubbataha Reefs", {"Sharks patrol.", "Clams grow.", "Clear."}};
// The last value gives this site the large seaweed, which lets a test see from the scene which
// site is showing.
const sitestest::Site kUnhealthy{"Bolinao Pangasinan", {"Bleached.", "Murky."}, true};

class ExaminingDiveTest : public sitestest::SitesTest {
 protected:
  // Plays the current site, dismissing each observation as it comes, until the state leaves
  // InProgress; the session times at which observations showed.
  std::vector<float> DismissEachObservation() {
    std::vector<float> shownAt;
    // The frame limit ends the loop, and so lets the checks fail, if the site never leaves
    // InProgress.
    for (int i = 0; i < 2000 && Dive().gameState == State::InProgress; ++i) {
      Frame();
      if (ShownTitle().starts_with("Observation #")) {
        // Noted before the click, because the click runs frames of its own and would move the
        // clock on.
        shownAt.push_back(SessionTime());
        Click();
      }
    }
    return shownAt;
  }
  // From the end of the first site to the second site running.
  void EnterTheSecondSite() {
    // A failed ASSERT leaves only this helper, so the calling test goes on and its own checks must
    // show the failure too.
    ASSERT_TRUE(RunUntil([] { return Dive().gameState == State::WaitingToStart; }, 7));
    Click();
    ASSERT_TRUE(RunUntil([] { return Dive().gameState == State::InProgress; }, 4));
  }
  static std::string Field(const Form& form, const std::string& name) {
    for (const auto& [key, value] : form)
      if (key == name) return value;
    // Stands for a missing field, so a failed comparison says so.
    return "(absent)";
  }
  static FaderObject3D& Fader() { return *Object("FaderObject").GetComponent<FaderObject3D>(); }
  static Vector3 Diver() { return Object("Player").transform().position(); }
};

TEST_F(ExaminingDiveTest, ObservationsComeEveryFifteenSecondsAndTheSiteEndsFifteenAfterTheLast) {
  StartDive(kHealthy, kUnhealthy);
  const std::vector<float> shownAt = DismissEachObservation();
  // The times keep to the 15 s grid although each dismissal takes a few frames: the next
  // observation is timed from the session clock, not from the click.
  EXPECT_EQ(shownAt, (std::vector<float>{15, 30, 45}));
  EXPECT_EQ(Dive().gameState, State::Transitioning);
  EXPECT_EQ(SessionTime(), 60.0f) << "the first site ends at 60 s";
  EXPECT_EQ(ShownTitle(), "Nice work!");
  EXPECT_EQ(Panel().contentText->text,
            "Let's head over to the other site and take a look at how those conditions are.");
  // There is no hint to click, because a click does not close this announcement.
  EXPECT_FALSE(Panel().IsClickToContinueVisible());

  const auto forms = FormsTo("/viewedObservation");
  ASSERT_EQ(forms.size(), 3u);
  // The reports come in the order the observations were shown, so index i matches the site's list.
  for (size_t i = 0; i < forms.size(); ++i) {
    EXPECT_EQ(Field(forms[i], "sceneId"), "vrsites");
    EXPECT_EQ(Field(forms[i], "site"), "Tubbataha Reefs");
    EXPECT_EQ(Field(forms[i], "observation"), kHealthy.observations[i]);
    // The player starts at y = -8, and the short clicks that dismiss observations do not make him
    // swim.
    EXPECT_EQ(Field(forms[i], "location"), "(0.0, -8.0, 0.0)") << "where the diver was";
  }
  const auto sounds = Dive().RewardPlayer()->Sources();
  EXPECT_TRUE(sounds.front()->clip && sounds.front()->clip->name == "Reward");
}

TEST_F(ExaminingDiveTest, EachObservationHasItsNumberedPanelWithTheHint) {
  StartDive(kHealthy, kUnhealthy);
  ASSERT_TRUE(RunUntil([] { return !ShownTitle().empty(); }, 16));
  EXPECT_EQ(ShownTitle(), "Observation #1:");
  EXPECT_EQ(Panel().contentText->text, "Sharks patrol.");
  EXPECT_TRUE(Panel().IsClickToContinueVisible());
  EXPECT_FALSE(Panel().image->gameObject().activeSelf());
  // Read late: the second is long due and follows at once.
  Run(20);
  // The clock is at 35 s here and the second observation was due at 30 s, yet it waits while the
  // first is on the panel.
  EXPECT_EQ(ShownTitle(), "Observation #1:") << "stays until dismissed";
  Click();
  Frame();
  EXPECT_EQ(ShownTitle(), "Observation #2:");
  // 15 s to the first observation, 20 s of reading, and 0.375 s for the frames of the click and
  // the one after it.
  EXPECT_EQ(SessionTime(), 35.375f);
}

TEST_F(ExaminingDiveTest, APressDoesNotDismissAnObservationThatAppearedDuringIt) {
  StartDive(kHealthy, kUnhealthy);
  // Stops just short of 15 s, so that the press begins before the observation is there and is
  // still down when it appears.
  ASSERT_TRUE(RunUntil([] { return SessionTime() >= 14.75f; }, 15));
  Input::SetMouseButton(0, true);
  Frame();
  Frame();  // 15 s: the observation appears while the button is still down
  ASSERT_EQ(ShownTitle(), "Observation #1:");
  Input::SetMouseButton(0, false);
  Frame();
  EXPECT_EQ(ShownTitle(), "Observation #1:") << "the student has not read it yet";
  // A full press begun after the observation appeared does dismiss it.
  Click();
  EXPECT_EQ(ShownTitle(), "");
}

// An empty list still gives the site one interval of 15 s before it ends, and nothing is reported
// as viewed. Both sites are empty, so the rule is checked for the change of site and for the end
// of the dive.
TEST_F(ExaminingDiveTest, ASiteWithoutObservationsPassesOnAfterFifteenSeconds) {
  StartDive({"Empty Reef", {}}, {"Emptier Reef", {}});
  EXPECT_TRUE(DismissEachObservation().empty());
  EXPECT_EQ(Dive().gameState, State::Transitioning);
  EXPECT_EQ(SessionTime(), 15.0f);
  EnterTheSecondSite();
  Click();  // the "Dive site:" panel
  EXPECT_TRUE(DismissEachObservation().empty());
  EXPECT_EQ(Dive().gameState, State::Complete);
  // The session clock starts again for the second site; counted through, it would read 30 s.
  EXPECT_EQ(SessionTime(), 15.0f);
  EXPECT_EQ(ReportsTo("/viewedObservation"), 0u);
  EXPECT_EQ(ReportsTo("/vrPointComplete"), 1u);
}

TEST_F(ExaminingDiveTest, TheAnnouncementStaysWhileTheSitesChangeAndTheDiverStillSwims) {
  // Leaving out the first site's observations brings the change after 15 s instead of 60 s.
  StartDive({kHealthy.name, {}}, kUnhealthy);
  ASSERT_TRUE(RunUntil([] { return Dive().gameState == State::Transitioning; }, 16));
  EXPECT_TRUE(Object("Large Seaweed").activeSelf() == false) << "the first site has none";
  Click();
  EXPECT_EQ(ShownTitle(), "Nice work!") << "a click does not dismiss it";

  Camera::main()->transform().SetRotation(Quaternion::Euler(90, 0, 0));  // straight down
  // Long enough for the fade to finish, but short of the switch to the second site, which the wait
  // below still has to reach.
  Run(3.5f);
  EXPECT_EQ(Fader().Alpha(), 1.0f) << "black";
  const Vector3 before = Diver();
  Hold(8);  // the hold counts after 0.3 s: six frames of swimming
  // The first two of the eight frames fall within the 0.3 s that a press needs to become a hold.
  // The other six move the diver at 2 units a second along the view, here downwards.
  EXPECT_NEAR(Diver().y, before.y - 2 * 6 * kStep, 1e-4f) << "down, where the student looks";
  EXPECT_EQ(ShownTitle(), "Nice work!");

  ASSERT_TRUE(RunUntil([] { return Dive().gameState == State::WaitingToStart; }, 3));
  EXPECT_EQ(Dive().WhichDiveSite(), 1);
  EXPECT_TRUE(Panel().IsClickToContinueVisible());
  EXPECT_TRUE(Object("Large Seaweed").activeSelf()) << "shown again for the second site";
  // The seaweed is switched while the view is black, so the student does not see the reef change.
  EXPECT_EQ(Fader().Alpha(), 1.0f) << "still black until the student goes on";
}

TEST_F(ExaminingDiveTest, TheSecondSiteIsTheSameSessionAndItsEndCompletesTheDive) {
  StartDive(kHealthy, kUnhealthy);
  DismissEachObservation();
  ASSERT_TRUE(RunUntil([] { return Dive().gameState == State::WaitingToStart; }, 7));
  Click();
  // The click does not start the site at once: it leaves WaitingToStart for a second Transitioning
  // phase, in which the view clears.
  EXPECT_EQ(Dive().gameState, State::Transitioning) << "the site's preparation";
  EXPECT_EQ(ShownTitle(), "Dive site:  Bolinao Pangasinan");
  EXPECT_EQ(Panel().contentText->text,
            "Let's take a look around and see how the conditions of this dive site are.");
  EXPECT_EQ(Dive().TheBuoy()->StatusText(), "DIVE SITE:\nBolinao\nPangasinan");
  ASSERT_TRUE(RunUntil([] { return Dive().gameState == State::InProgress; }, 4));
  EXPECT_EQ(Fader().Alpha(), 0.0f) << "faded back in";
  EXPECT_EQ(ShownTitle(), "Dive site:  Bolinao Pangasinan") << "until the student dismisses it";
  // The site panel has to go first, because it stays up until clicked and the helper below only
  // clicks observations away.
  Click();

  // The times are counted from the start of this site, as the session clock began again.
  EXPECT_EQ(DismissEachObservation(), (std::vector<float>{15, 30}));
  EXPECT_EQ(Dive().gameState, State::Complete);
  EXPECT_EQ(ShownTitle(), "Back on the boat");
  const auto sites = FormsTo("/viewedObservation");
  // Three from the first site and two from the second, so index 3 is the second site's first
  // report.
  ASSERT_EQ(sites.size(), 5u);
  EXPECT_EQ(Field(sites[3], "site"), "Bolinao Pangasinan");
  EXPECT_EQ(Field(sites[4], "observation"), "Murky.");
  // One play session: started once (after the start panel's report), ended once, completed.
  EXPECT_EQ(ReportsTo("/vrStartDive"), 2u);
  EXPECT_EQ(ReportsTo("/vrEndDive"), 1u);
  EXPECT_EQ(ReportsTo("/vrPointComplete"), 1u);
  Run(13.5f);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "MainMenu");
}

TEST_F(ExaminingDiveTest, TheStartPanelAndTheBuoyNameTheSite) {
  Load(kHealthy, kUnhealthy);
  EXPECT_EQ(ShownTitle(), "Dive site:  Tubbataha Reefs") << "the first frame";
  RunToStartPanel();
  EXPECT_EQ(ShownTitle(), std::string(kStartTitle) + " Tubbataha Reefs");
  // The buoy breaks the name at its space to fit it on separate lines.
  EXPECT_EQ(Dive().TheBuoy()->StatusText(), "DIVE SITE:\nTubbataha\nReefs");
  EXPECT_TRUE(Dive().hideReticleUnlessLookingUp);
  // The scene's controller is found under its own kind, and the lookup for the other kind of dive
  // gives null.
  EXPECT_EQ(GameManager::ExaminingPlayerController(), &Dive());
  EXPECT_EQ(GameManager::DiveAndTagPlayerController(), nullptr);

  // A press starts the dive on its first frame; held on, it swims.
  Camera::main()->transform().SetRotation(Quaternion::Euler(0, 90, 0));
  const Vector3 before = Diver();
  Hold(4);
  EXPECT_EQ(Dive().gameState, State::InProgress);
  // Of the four frames held, the first two are still too short for a hold, so two frames of
  // swimming at 2 units a second remain.
  EXPECT_NEAR(Diver().x, before.x + 2 * 2 * kStep, 1e-4f);
}

TEST_F(ExaminingDiveTest, QuittingWhileTheSitesChangeEndsTheDiveForGood) {
  StartDive({kHealthy.name, {}}, kUnhealthy);
  ASSERT_TRUE(RunUntil([] { return Dive().gameState == State::Transitioning; }, 16));
  // The buoy's menu is opened and the dive is quit from it while the change is under way. It must
  // stop the pending change as well as end the dive.
  Dive().ClickHandler_Buoy();
  Dive().ClickHandler_BuoyQuit();
  // Longer than the change of site takes, so a change that was still pending would have happened
  // by now.
  Run(8);
  EXPECT_EQ(Dive().gameState, State::Complete);
  EXPECT_EQ(Dive().WhichDiveSite(), 0) << "the second site never came";
  EXPECT_EQ(ReportsTo("/vrEndDive"), 1u);
  // A dive that was quit is reported as ended but not as completed.
  EXPECT_EQ(ReportsTo("/vrPointComplete"), 0u);
  Run(6);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "MainMenu");
}

}  // namespace
