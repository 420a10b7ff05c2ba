// What lies over what in a real frame: see-through meshes and floating canvases are drawn far
// to near, so a panel inside the fader's shell shows over it while everything beyond goes
// black; what the camera carries (panels, the hands) is drawn over the reef, nearer over
// farther, and still under the fader.
#include <gtest/gtest.h>

#include "WindowFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

using platform::Color;
using platform::SceneObject;

constexpr unsigned char kBlack[3] = {0, 0, 0};
constexpr unsigned char kGreen[3] = {0, 204, 0};
constexpr unsigned char kRed[3] = {204, 0, 0};

// A canvas at `position` (under `parent`, if any) showing a `width` x `height` plain picture.
SceneObject& MakePanel(const std::string& name, platform::Vector3 position, float width,
                       float height, Color color, SceneObject* parent = nullptr) {
  SceneObject& canvas = SceneObject::Create(name, parent);
  canvas.transform().localPosition = position;
  canvas.AddComponent<platform::Canvas>();
  SceneObject& face = SceneObject::Create("Face", &canvas);
  face.AddComponent<platform::RectTransform>().sizeDelta = {width, height};
  face.AddComponent<platform::Image>().color = color;
  return canvas;
}

class DrawOrder : public WindowTest {
 protected:
  // The fader's shell around the eye, in a material that fades, at `alpha`.
  SceneObject& MakeFader(platform::Camera& camera, float alpha) {
    SceneObject& fader = MakeMesh("FaderObject", "InvertedSphere", {0, 0, 0}, {0, 0, 0, alpha},
                                  &camera.gameObject());
    fader.transform().localScale = {0.6f, 0.6f, 0.6f};  // 0.3 m to its walls
    fader.GetComponent<platform::MeshRenderer>()->material()->transparent = true;
    return fader;
  }
  static void SetFade(SceneObject& fader, float alpha) {
    fader.GetComponent<platform::MeshRenderer>()->material()->color = {0, 0, 0, alpha};
  }
  // Pixels of a small square around (x, y) that are not `rgb`.
  static int Off(const render::Picture& p, int x, int y, const unsigned char* rgb) {
    return CountDiffering(p, x - 4, y - 4, x + 4, y + 4, rgb, 6);
  }
};

TEST_F(DrawOrder, AScoreInsideTheFadersShellShowsThroughTheWholeFadeAndAllBeyondGoesBlack) {
  platform::Camera& camera = MakeCamera();
  MakeMesh("Floor", "SeaFloor", {0, -1.5f, 5}, {0.93f, 0.88f, 0.72f, 1}).transform().localScale = {
      20, 1, 20};
  // The final score floats 0.25 m ahead, inside the 0.3 m shell; a sign stands in the reef.
  MakePanel("RestartOptions", {0, 0, 0.25f}, 0.1f, 0.06f, {0, 0.8f, 0, 1});
  MakePanel("Score Sign", {1.2f, 0, 3}, 0.6f, 0.6f, {0.8f, 0, 0, 1});
  SceneObject& fader = MakeFader(camera, 1);
  const int cx = kWidth / 2, cy = kHeight / 2;
  const int signX = kWidth / 2 + 60;  // the sign's middle, 1.2 m right at 3 m ahead
  for (float alpha : {1.0f, 0.75f, 0.5f}) {
    SCOPED_TRACE(alpha);
    SetFade(fader, alpha);
    const render::Picture p = Frame();
    EXPECT_EQ(Off(p, cx, cy, kGreen), 0) << "the score is not dimmed by the shell behind it";
    const unsigned char* sign = p.At(signX, cy);
    EXPECT_NEAR(sign[0], 204 * (1 - alpha), 6) << "the sign beyond the shell is faded with it";
  }
  SetFade(fader, 1);
  const render::Picture black = Frame();
  // The score covers some 60 x 38 pixels in the middle; nothing around it is lit.
  const int x0 = cx - 36, x1 = cx + 36, y0 = cy - 24, y1 = cy + 24;
  EXPECT_EQ(CountDiffering(black, 0, 0, kWidth, y0, kBlack, 3) +
                CountDiffering(black, 0, y1, kWidth, kHeight, kBlack, 3) +
                CountDiffering(black, 0, y0, x0, y1, kBlack, 3) +
                CountDiffering(black, x1, y0, kWidth, y1, kBlack, 3),
            0)
      << "at full black only the score is lit";
}

TEST_F(DrawOrder, WhatTheCameraCarriesShowsOverANearWorkbenchAndWorldPanelsDoNot) {
  platform::Camera& camera = MakeCamera({0, 0, 0, 1});
  // A bench 1 m ahead fills the middle of the view; behind it, at 1.8 m, a card the camera
  // holds (left) and a sign standing in the world (right).
  MakeMesh("Workbench", "Cube", {0, 0, 1}, {0.2f, 0.2f, 0.9f, 1}).transform().localScale = {3, 2,
                                                                                            0.1f};
  MakePanel("InfoPanel", {-0.4f, 0, 1.8f}, 0.5f, 0.5f, {0, 0.8f, 0, 1}, &camera.gameObject());
  MakePanel("Score Sign", {0.4f, 0, 1.8f}, 0.5f, 0.5f, {0.8f, 0, 0, 1});
  // The diver's hands, also carried, hold something up before the card's upper part.
  MakeMesh("Hands", "Cube", {-0.133f, 0.06f, 0.6f}, {0.9f, 0.9f, 0.1f, 1}, &camera.gameObject())
      .transform()
      .localScale = {0.05f, 0.05f, 0.05f};
  const int left = kWidth / 2 - 35, right = kWidth / 2 + 45, cy = kHeight / 2;
  const render::Picture p = Frame();
  EXPECT_EQ(Off(p, left, cy + 10, kGreen), 0) << "the card is over the bench";
  EXPECT_GT(Off(p, right, cy, kRed), 50) << "the sign stays behind it";
  EXPECT_GT(p.At(right, cy)[2], 100) << "the bench's blue shows where the sign is";
  const unsigned char* hands = p.At(left, cy - 15);
  EXPECT_TRUE(hands[0] > 100 && hands[1] > 100 && hands[2] < 60)
      << "the hands are over the card: " << int(hands[0]) << " " << int(hands[1]) << " "
      << int(hands[2]);
  // The fade still blacks the held card out: it lies beyond the shell.
  MakeFader(camera, 1);
  EXPECT_EQ(CountDiffering(Frame(), 0, 0, kWidth, kHeight, kBlack, 3), 0);
}

}  // namespace
