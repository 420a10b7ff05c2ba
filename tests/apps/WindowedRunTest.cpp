// The game program in a window on a private Xvfb display: screenshots of an autopilot's run
// show the menu, the dive's start panel and, after the first tag, the organism's card; where
// no window or no OpenGL 3.3 can be had the autopilot plays headless and finishes all the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "GameProgram.h"
#include "desktop/VirtualDisplay.h"
#include "render/FrameCapture.h"
#include "server/ClassroomServer.h"

namespace {

namespace fs = std::filesystem;

apps_test::CommandRun Play(const std::string& env, const std::string& args) {
  // No sound card is needed: SDL's silent device stands in.
  return apps_test::RunCommand("env SDL_AUDIODRIVER=dummy " + env + " " +
                               std::string(REEFSCOPE_BINARY_DIR) + "/reefscope " + args);
}

// The run's clock at the first transcript line containing `fragment`, or -1.
float TimeOf(const std::string& transcript, const std::string& fragment) {
  const size_t at = transcript.find(fragment);
  if (at == std::string::npos) return -1;
  const size_t open = transcript.rfind('[', at);
  return open == std::string::npos ? -1 : std::stof(transcript.substr(open + 1));
}

class WindowedRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display = new desktop::VirtualDisplay(1024, 768); }
  void SetUp() override {
    if (!display->ok()) GTEST_SKIP() << "no window tests without a display: " << display->error();
    dir = fs::temp_directory_path() /
          ("reefscope-window-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    services = apps_test::StartDemoServices(dir);
    ASSERT_TRUE(services);
  }
  void TearDown() override {
    if (services) services->Stop();
    fs::remove_all(dir);
  }
  std::string Args(const std::string& data, const std::string& extra) const {
    return "--accounts-url " + services->AccountsUrl() + " --dashboard-url " +
           services->DashboardUrl() + " --data-dir " + (dir / data).string() + " " + extra;
  }
  std::string Display() const { return "DISPLAY=" + display->name(); }

  static desktop::VirtualDisplay* display;
  fs::path dir;
  std::unique_ptr<server::ClassroomServer> services;
};
desktop::VirtualDisplay* WindowedRun::display = nullptr;

int Bright(const render::Picture& p, int x0, int y0, int x1, int y1, int above) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const unsigned char* q = p.At(x, y);
      n += (q[0] + q[1] + q[2]) / 3 > above;
    }
  return n;
}

TEST_F(WindowedRun, ScreenshotsOfTheAutopilotsRunShowTheMenuTheStartPanelAndTheCard) {
  // A headless run of the same student first, for the moments to picture: the autopilot's
  // clock is the same fixed step in both.
  const apps_test::CommandRun headless =
      Play("", Args("first", "--headless --autoplay --max-seconds 90"));
  const float choose = TimeOf(headless.output, "autopilot: chooses");
  const float start = TimeOf(headless.output, "autopilot: clicks to start the dive");
  const float tagged = TimeOf(headless.output, "/taggedOrganism");
  ASSERT_GT(choose, 0) << headless.output;
  ASSERT_GT(start, choose) << headless.output;
  ASSERT_GT(tagged, start) << headless.output;

  const std::string menu = (dir / "menu.png").string(), panel = (dir / "start.png").string(),
                    card = (dir / "card.png").string();
  const apps_test::CommandRun windowed =
      Play(Display(),
           Args("second", "--autoplay --vsync off --window 480x270 --max-seconds " +
                              std::to_string(tagged + 2) + " --screenshot " + menu + " --at " +
                              std::to_string(choose - 0.3f) + " --screenshot " + panel + " --at " +
                              std::to_string(start - 0.2f) + " --screenshot " + card + " --at " +
                              std::to_string(tagged + 1.0f)));
  ASSERT_EQ(windowed.output.find("running headless"), std::string::npos) << windowed.output;
  for (const auto& f : {menu, panel, card})
    ASSERT_TRUE(fs::exists(f)) << f << "\n" << windowed.output;

  // The menu: light button captions across the middle band, dark water above the title.
  const render::Picture m = render::ReadPng(menu);
  ASSERT_EQ(m.width, 480);
  EXPECT_GT(Bright(m, 150, 110, 400, 150, 150), 40);
  EXPECT_EQ(Bright(m, 0, 0, 480, 30, 150), 0);
  // The start panel and the card: a large blue panel in the middle with light letters on it
  // (the dive is still fading in from black when the student clicks to start).
  for (const auto& f : {panel, card}) {
    const render::Picture p = render::ReadPng(f);
    int face = 0, sum = 0;
    for (int y = 80; y < 190; ++y)
      for (int x = 140; x < 340; ++x) {
        const unsigned char* q = p.At(x, y);
        face += q[2] > q[0] + 15;
        sum += (q[0] + q[1] + q[2]) / 3;
      }
    EXPECT_GT(face, 12000) << f;
    const int mean = sum / (110 * 200);
    EXPECT_GT(Bright(p, 110, 60, 370, 200, mean + 35), 150) << f << " has no letters on its panel";
  }
  // The card names the organism just tagged: its title is not the start panel's.
  EXPECT_NE(render::ReadPng(panel).rgba, render::ReadPng(card).rgba);
}

TEST_F(WindowedRun, WithoutAWindowOrOpenGL33TheAutopilotPlaysHeadlessAndFinishes) {
  const struct {
    const char* env;
    const char* says;
  } cases[] = {{"MESA_GL_VERSION_OVERRIDE=3.0", "OpenGL"}, {"DISPLAY=:9999", "no display"}};
  for (const auto& c : cases) {
    const std::string env =
        std::string(c.env).rfind("DISPLAY", 0) == 0 ? c.env : Display() + " " + c.env;
    const apps_test::CommandRun run = Play(env, Args(c.env + 8, "--autoplay --vsync off"));
    EXPECT_EQ(run.status, 0) << c.env << "\n" << run.output;
    EXPECT_NE(run.output.find("running headless"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("autopilot: done"), std::string::npos) << run.output;
  }
}

}  // namespace
