// Real frames of the game's own scenes, drawn in a window on a private Xvfb display: the menu
// shows its title and buttons, the Tag dive starts on its start panel, a healthy and an
// unhealthy site colour the far water differently, the boat's start panel is not cut by the
// workbench up close, the fader at full black blacks the frame out, the gamified dive's final
// score shows through its fade, and the menu's VR switch turns on two differing eyes.
#include <gtest/gtest.h>

#include <cmath>

#include "autopilot/ScenePictures.h"
#include "desktop/VirtualDisplay.h"
#include "gamified/PhilippinesGameController.h"
#include "platform/core/Application.h"
#include "platform/core/Find.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/xr/XR.h"
#include "session/FaderObject3D.h"
#include "session/VRHelper.h"
#include "sites/DiveSiteManager.h"

namespace {

constexpr int kWidth = 480, kHeight = 270;

class GameFrames : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    display = new desktop::VirtualDisplay(1024, 768);
    display->Use();
  }
  void SetUp() override {
    if (!display->ok()) GTEST_SKIP() << "no window tests without a display: " << display->error();
    platform::Application::SetContentRoot(std::string(REEFSCOPE_SOURCE_DIR) + "/content");
    std::string error;
    pictures = ScenePictures::Open(kWidth, kHeight, &error);
    ASSERT_TRUE(pictures) << error;
  }
  void TearDown() override { pictures.reset(); }

  // Where a point of the world shows in the frame (pixels from the top left).
  static std::pair<int, int> OnScreen(platform::Vector3 world) {
    const platform::Camera* camera = platform::Camera::main();
    const platform::Vector3 local =
        camera->transform().rotation().Inverse() * (world - camera->transform().position());
    const float t = std::tan(camera->fieldOfView * 0.5f * platform::Mathf::Deg2Rad);
    const float x = local.x / (local.z * t * kWidth / kHeight), y = local.y / (local.z * t);
    return {static_cast<int>((x + 1) / 2 * kWidth), static_cast<int>((1 - y) / 2 * kHeight)};
  }
  static int Brightness(const unsigned char* p) { return (p[0] + p[1] + p[2]) / 3; }
  // How many pixels within `r` of (cx, cy) differ from the frame's corner by more than `by`.
  static int DifferentFromBackground(const render::Picture& p, int cx, int cy, int r, int by) {
    const unsigned char* bg = p.At(2, kHeight - 3);
    int n = 0;
    for (int y = std::max(0, cy - r); y < std::min(kHeight, cy + r); ++y)
      for (int x = std::max(0, cx - r); x < std::min(kWidth, cx + r); ++x) {
        const unsigned char* q = p.At(x, y);
        n += std::abs(q[0] - bg[0]) + std::abs(q[1] - bg[1]) + std::abs(q[2] - bg[2]) > by;
      }
    return n;
  }

  static desktop::VirtualDisplay* display;
  std::unique_ptr<ScenePictures> pictures;
};
desktop::VirtualDisplay* GameFrames::display = nullptr;

TEST_F(GameFrames, TheMenuShowsItsTitleAndButtons) {
  pictures->Begin("MainMenu");
  pictures->Run(6);  // the menu fades in over five seconds
  const render::Picture frame = pictures->Frame();
  const auto [tx, ty] = OnScreen(platform::SceneObject::Find("Title")->transform().position());
  EXPECT_GT(DifferentFromBackground(frame, tx, ty, 20, 24), 30) << "letters where the title is";
  const auto [hx, hy] = OnScreen(platform::SceneObject::Find("HuntButton")->transform().position());
  EXPECT_GT(DifferentFromBackground(frame, hx, hy, 6, 40), 100) << "the hunt button's face";
  const auto [ex, ey] = OnScreen({-1.6f, 0.5f, 2.5f});
  EXPECT_EQ(DifferentFromBackground(frame, ex, ey, 6, 24), 0) << "and nothing where nothing is";
}

TEST_F(GameFrames, TheTagDiveStartsOnItsStartPanel) {
  pictures->Begin("Tag");
  pictures->Run(5);  // the dive fades in from black
  const render::Picture frame = pictures->Frame();
  platform::SceneObject* panel = platform::SceneObject::Find("InfoPanel");
  ASSERT_TRUE(panel);
  const auto [cx, cy] = OnScreen(panel->transform().position());
  // The panel's dark blue face, with white letters on it.
  int face = 0, letters = 0;
  for (int y = cy - 60; y < cy + 60; ++y)
    for (int x = cx - 100; x < cx + 100; ++x) {
      const unsigned char* p = frame.At(x, y);
      face += p[2] > p[0] + 40 && Brightness(p) < 120;
      letters += Brightness(p) > 170;
    }
  EXPECT_GT(face, 6000);
  EXPECT_GT(letters, 150);
}

TEST_F(GameFrames, TheBoatsStartPanelShowsOverTheWorkbenchUpClose) {
  pictures->Begin("Boat");
  pictures->Run(4);
  // At the bench, looking down at the instruments: the bench top lies nearer than the panel.
  platform::SceneObject::Find("Player")->transform().localPosition = {0, 0, 0.15f};
  platform::Camera::main()->transform().SetLocalEulerAngles({35, 0, 0});
  pictures->Run(0.1f);
  const render::Picture frame = pictures->Frame();
  platform::SceneObject* panel = platform::SceneObject::Find("InfoPanel");
  ASSERT_TRUE(panel);
  const auto [cx, cy] = OnScreen(panel->transform().position());
  // The panel's lower half, where the bench top would cut it: its blue face and white letters.
  int face = 0, letters = 0;
  for (int y = cy; y < cy + 60; ++y)
    for (int x = cx - 100; x < cx + 100; ++x) {
      const unsigned char* p = frame.At(x, y);
      face += p[2] > p[0] + 40 && Brightness(p) < 120;
      letters += Brightness(p) > 170;
    }
  EXPECT_GT(face, 8000) << "the panel's blue face, not the bench's wood";
  EXPECT_GT(letters, 100);
}

TEST_F(GameFrames, AHealthyAndAnUnhealthySiteColourTheFarWaterDifferently) {
  pictures->Begin("MainMenu");  // the site managers live from the menu on
  pictures->Run(0.5f);
  platform::SceneManager::LoadScene("Tag");
  pictures->Run(2);
  auto farWater = [&](int site) {
    DiveSiteManager::ChangeToRegionAndSite(0, site);
    pictures->Run(0.5f);
    const render::Picture frame = pictures->Frame();
    const unsigned char* p = frame.At(kWidth / 2, 2);
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  const auto healthy = farWater(0), unhealthy = farWater(1);
  const platform::Color bg = platform::Camera::main()->backgroundColor;
  EXPECT_NEAR(unhealthy[2], bg.b * 255, 12) << "the far pixels are the site's water";
  EXPECT_GT(std::abs(healthy[0] - unhealthy[0]) + std::abs(healthy[1] - unhealthy[1]) +
                std::abs(healthy[2] - unhealthy[2]),
            6);
}

TEST_F(GameFrames, TheFaderAtFullBlackBlacksTheDiveOut) {
  pictures->Begin("Tag");
  pictures->Run(3);
  // The dive's fade-in is over and the shell put away; the end of a dive fades it back in.
  platform::SceneObject* shell = platform::SceneObject::FindIncludingInactive("FaderObject");
  ASSERT_TRUE(shell);
  auto* fader = shell->GetComponent<FaderObject3D>();
  ASSERT_TRUE(fader);
  fader->FadeTo(1, 0.1f);
  pictures->Run(0.3f);
  const render::Picture frame = pictures->Frame();
  int lit = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) lit += Brightness(frame.At(x, y)) > 3;
  EXPECT_EQ(lit, 0);
}

TEST_F(GameFrames, TheFinalScoreShowsThroughTheGameOversFadeWhileTheReefGoesBlack) {
  pictures->Begin("PhilippinesMenu");
  pictures->Run(3);
  auto* game = platform::FindObjectOfType<Bluecrest::PhilippinesGameController>();
  ASSERT_TRUE(game);
  game->ClickHandler_StartPhilippines();
  pictures->Run(8);  // the chest opens and the reef loads beside the menu
  game->ClickHander_Begin();
  pictures->Run(1);
  game->ClickHandler_BuoyQuit();
  // Nearly through the fader's 2 s fade, with the panel fading in over 5 s.
  pictures->Run(1.9f);
  const render::Picture frame = pictures->Frame();
  platform::SceneObject* score = platform::SceneObject::Find("FinalScore");
  ASSERT_TRUE(score);
  const auto [cx, cy] = OnScreen(score->transform().position());
  int letters = 0, lit = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool onPanel = std::abs(x - cx) < kWidth / 3 && std::abs(y - cy) < kHeight / 3;
      (onPanel ? letters : lit) += Brightness(frame.At(x, y)) > 60;
    }
  EXPECT_GT(letters, 150) << "the final score's letters, over the shell behind them";
  EXPECT_EQ(lit, 0) << "and the reef beyond the shell all but black";
}

TEST_F(GameFrames, TheMenusVRSwitchShowsTwoDifferingEyesAndSwitchesBack) {
  pictures->Begin("MainMenu");
  pictures->Run(6);
  auto* toggle = platform::SceneObject::Find("ToggleVRButton")->GetComponent<platform::Button>();
  ASSERT_TRUE(toggle->Click());
  pictures->Run(0.2f);
  ASSERT_TRUE(platform::XRSettings::enabled());
  EXPECT_TRUE(VRHelper::IsGoogleCardboard()) << "the desktop's viewer is a phone-style viewer";
  const render::Picture stereo = pictures->Frame();
  EXPECT_EQ(pictures->renderer().stats().eyes, 2);
  int differing = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth / 2; ++x) {
      const unsigned char* l = stereo.At(x, y);
      const unsigned char* r = stereo.At(x + kWidth / 2, y);
      differing += std::abs(l[0] - r[0]) + std::abs(l[1] - r[1]) + std::abs(l[2] - r[2]) > 30;
    }
  EXPECT_GT(differing, 20);
  ASSERT_TRUE(toggle->Click());
  pictures->Run(0.2f);
  EXPECT_FALSE(platform::XRSettings::enabled());
  EXPECT_FLOAT_EQ(platform::Camera::main()->aspect, static_cast<float>(kWidth) / kHeight);
  (void)pictures->Frame();
  EXPECT_EQ(pictures->renderer().stats().eyes, 1);
}

}  // namespace
