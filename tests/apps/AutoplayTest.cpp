// The whole game, end to end: the game program plays a class session through its autopilot
// against classroom services started here, and the student's journal holds what happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameProgram.h"

namespace {

using apps_test::GameRun;
using apps_test::Occurrences;
using apps_test::RunGame;

class AutoplayTest : public apps_test::ClassroomTest {};

// Checks the run from two sides: the program's output shows what the autopilot did, and the
// journal shows what reached the classroom service.
TEST_F(AutoplayTest, AStudentSignsInPlaysTheDiveAndTheJournalHoldsIt) {
  const GameRun run = RunGame(Args("--autoplay --player \"Kai Nakamura\""));
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("autopilot: done"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("/taggedOrganism"), std::string::npos) << run.output;
  // The journal of the student who played holds the dive and its tags.
  ASSERT_NO_FATAL_FAILURE(FindKai());
  // Both counters add up comparisons, each giving 0 or 1. `tags` goes by the kind of entry and
  // `dives` by the activity, so a dive with 5 tags, a start and an end gives 5 and 7.
  int tags = 0, dives = 0;
  for (const auto& e : Journal()) {
    tags += e.kind == "taggedOrganism";
    dives += e.activity == "Tag";
  }
  EXPECT_GE(tags, 5) << JournalText();
  EXPECT_GT(dives, tags) << "the dive's start and end are in the journal too";
}

// The diver does nothing, so the dive can end only by its clock. The first positions of both texts
// in the output are compared, which makes the warning come before the end.
TEST_F(AutoplayTest, IdleDiverSeesTheLowOxygenWarningAndTheTimedEnd) {
  const GameRun run = RunGame(Args("--autoplay=idle"));
  ASSERT_EQ(run.status, 0) << run.output;
  const size_t warning = run.output.find("Low oxygen warning!");
  const size_t end = run.output.find("/vrEndDive");
  ASSERT_NE(warning, std::string::npos) << run.output;
  ASSERT_NE(end, std::string::npos) << run.output;
  EXPECT_LT(warning, end);
  // Time ran out: the dive counts as completed, and nothing was tagged.
  EXPECT_NE(run.output.find("/vrPointComplete"), std::string::npos);
  EXPECT_EQ(run.output.find("/taggedOrganism"), std::string::npos);
}

TEST_F(AutoplayTest, TheStudentReadsEveryObservationOfBothSitesIntoTheJournal) {
  const GameRun run = RunGame(Args("--autoplay --player \"Kai Nakamura\""));
  ASSERT_EQ(run.status, 0) << run.output;
  // The demo class dives the INDO-PACIFIC: its healthy site, then its unhealthy one.
  std::ifstream file(std::string(REEFSCOPE_SOURCE_DIR) + "/content/data/DiveSiteSet.json");
  // Picks the region by position, so this index has to follow if the regions in the data file are
  // reordered. Reading the file keeps the test in step with edits to the observations themselves.
  const auto region = nlohmann::json::parse(file)["regionData"][1]["siteData"];
  std::vector<std::string> expected;
  for (const auto& site : region) {
    const std::string name = site["siteName"];
    // The buoy names the site being dived, one word a line.
    std::string buoy = name;
    // The program prints a line break in a text as "|", so a site called "North Reef" is looked
    // for as "DIVE SITE:|North|Reef".
    std::replace(buoy.begin(), buoy.end(), ' ', '|');
    EXPECT_NE(run.output.find("StatusText: DIVE SITE:|" + buoy), std::string::npos) << name;
    for (const auto& observation : site["siteObservations"]) {
      EXPECT_NE(run.output.find("Content: " + observation.get<std::string>()), std::string::npos);
      // Collected site by site in file order, the order in which the entries are expected in the
      // journal.
      expected.push_back("Read an observation at " + name + ": \"" +
                         observation.get<std::string>() + "\"");
    }
  }
  ASSERT_NO_FATAL_FAILURE(FindKai());
  // Each entry ends with a position, which varies. It is cut at the last ", at (", so the same
  // characters inside an observation would do no harm.
  std::vector<std::string> read;
  for (const std::string& text : Entries("viewedObservation"))
    read.push_back(text.substr(0, text.rfind(", at (")));
  // Comparing whole lists makes a missing, repeated or misplaced entry fail, as well as one that
  // names the other site.
  EXPECT_EQ(read, expected) << "one entry per observation, each with its own site";
}

// Both runs use the same game directory, which is not cleared between them; that is how the second
// run comes to remember ZZ9ZZ without being given it.
TEST_F(AutoplayTest, AMistypedCodeRememberedFromAnEarlierRunIsTriedAgainWithTheRightOne) {
  // The mistyped code is stored before the service says it matches no class.
  const GameRun mistyped = RunGame(Args("--autoplay --class-code ZZ9ZZ"));
  EXPECT_EQ(mistyped.status, 1) << mistyped.output;
  EXPECT_NE(mistyped.output.find("the class code ZZ9ZZ matches no class"), std::string::npos)
      << mistyped.output;

  const GameRun run = RunGame(Args("--autoplay"));
  ASSERT_EQ(run.status, 0) << run.output;
  // The positions in the output stand for time: the invalid-code screen, then the click, then the
  // right code being typed.
  const size_t invalid = run.output.find("Title: INVALID VR EXPERIENCE CODE: ZZ9ZZ");
  const size_t again = run.output.find("clicks TRY AGAIN");
  const size_t typed = run.output.find("types the class code REEF5");
  ASSERT_NE(invalid, std::string::npos) << run.output;
  EXPECT_LT(invalid, again);
  EXPECT_LT(again, typed);
  EXPECT_NE(run.output.find("SCIENTIST: "), std::string::npos);
  EXPECT_NE(run.output.find("autopilot: done"), std::string::npos);
  // Each text once, however long the screen stays up.
  EXPECT_EQ(Occurrences(run.output, "Label: TRY AGAIN"), 1u) << run.output;
  EXPECT_EQ(Occurrences(run.output, "Label: CANCEL"), 1u) << run.output;
}

// Case, accents and apostrophes do not count when a name is looked up, so "liam oconnor" finds
// LIAM O'CONNOR. A near miss is refused rather than matched: "Kai Nakamoto" must not pick KAI
// NAKAMURA.
TEST_F(AutoplayTest, PlayerIsFoundAsTheListShowsNamesOrRefusedAtOnce) {
  const struct {
    const char* player;
    int status;
    const char* said;
  } cases[] = {
      {"kai nakamura", 0, "autopilot: picks KAI NAKAMURA"},
      {"ELODIE ABREGO", 0, "autopilot: picks ÉLODIE ÁBREGO"},
      {"liam oconnor", 0, "autopilot: picks LIAM O'CONNOR"},
      {"Kai Nakamoto", 1,
       "there is no \"Kai Nakamoto\" in the class; the list shows ÉLODIE ÁBREGO"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.player);
    // Clears what the previous case stored, so that each run has to sign in and pick its student
    // from the start.
    std::filesystem::remove_all(dir / "game");
    const GameRun run = RunGame(
        Args("--autoplay=idle --max-seconds 20 --player \"" + std::string(c.player) + "\""));
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    if (c.status == 0) {
      // The request for the student's progress serves as the sign that somebody was signed in; the
      // refused name below must not cause it.
      EXPECT_NE(run.output.find("dashboard <- POST /findUserProgress"), std::string::npos);
    } else {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.output.find("/findUserProgress"), std::string::npos) << "nobody signed in";
    }
  }
}

// Ends normally after its one second, but has to say once why nothing moves and which option would
// change that.
TEST_F(AutoplayTest, WithoutTheAutopilotTheProgramSaysWhyNothingHappens) {
  const GameRun run = RunGame(Args("--max-seconds 1"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Occurrences(run.output, "No window and no --autoplay"), 1u) << run.output;
  EXPECT_NE(run.output.find("Add --autoplay to let the autopilot"), std::string::npos);
}

TEST_F(AutoplayTest, BadOptionsAreRefusedClearly) {
  // Passed without Args(), so the program gets nothing but the bad option. Status 2 sets wrong
  // usage apart from the 1 of an autopilot that failed.
  const GameRun run = RunGame("--platform moon");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("--platform takes desktop, android or web"), std::string::npos);
}

TEST_F(AutoplayTest, OnTheBoatEveryInstrumentReadsTheRegionsWaterAndIsJournalledOnce) {
  const GameRun run = RunGame(Args("--autoplay --player \"Kai Nakamura\""));
  ASSERT_EQ(run.status, 0) << run.output;
  // The demo class studies the INDO-PACIFIC: its boat site's water.
  for (const char* reading :
       {"The water is 29 °C", "The water's pH is 8.1", "The water's salinity is 34 ppt",
        "The water has 6.3 mg/L of dissolved oxygen.",
        "The water is very clear and deep blue; you can see the reef far below the boat.",
        "Checking item before the dive."})
    EXPECT_NE(run.output.find(reading), std::string::npos) << reading << "\n" << run.output;
  ASSERT_NO_FATAL_FAILURE(FindKai());
  // A multiset keeps duplicates, so an instrument that is journalled twice fails the comparison; a
  // plain set would hide it.
  std::multiset<std::string> examined;
  bool completed = false;
  for (const auto& e : Journal()) {
    // Keeps the text before the first comma, which names the instrument and leaves out the details
    // after it.
    if (e.kind == "viewedBoatEquipment") examined.insert(e.text.substr(0, e.text.find(',')));
    // Once one entry matches, the flag stays set through the remaining ones.
    completed |= e.activity == "Boat" && e.text.find("Completed") != std::string::npos;
  }
  const std::multiset<std::string> expected = {"Examined the Thermometer",
                                               "Examined the pH Meter",
                                               "Examined the Refractometer",
                                               "Examined the Turbidity Tube",
                                               "Examined the Dissolved Oxygen Meter",
                                               "Examined the Scuba Tank",
                                               "Examined the Water Sample Bottles"};
  EXPECT_EQ(examined, expected);
  EXPECT_TRUE(completed);
}

}  // namespace
