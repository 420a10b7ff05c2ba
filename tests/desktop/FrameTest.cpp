// What real frames show, drawn by the renderer into a real window: the fader's black, the two
// eyes of the stereo view, the water's colour in the distance, a missing mesh's magenta box,
// the letters of a text, and repeated meshes drawn in one call.
#include <gtest/gtest.h>

#include "WindowFixture.h"
#include "platform/base/Log.h"
#include "platform/render/Caustics.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Projector.h"
#include "platform/render/UnderwaterEffect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/xr/XR.h"

namespace {

using platform::Color;
using platform::SceneObject;

// A few things in front of the camera, near enough for the two eyes to see them differently.
void MakeReef(WindowTest& t) {
  // The floor is stretched to 20 by 20 m and lies 1.5 m under the eye. The fish at 1.5 m matters
  // most to the stereo test, since nearer things shift more between two eyes than the coral at 3 m
  // does.
  t.MakeMesh("Floor", "SeaFloor", {0, -1.5f, 5}, {0.93f, 0.88f, 0.72f, 1}).transform().localScale =
      {20, 1, 20};
  t.MakeMesh("Coral", "BrainCoral", {-0.6f, -1, 3}, Color::white());
  t.MakeMesh("Fish", "Clownfish", {0.4f, 0, 1.5f}, Color::white());
}

// The test draws one scene twice and changes just the shell's alpha in between. The reef in the
// first frame would light pixels if the shell did not cover it, so a black picture means it was
// hidden and not absent.
TEST_F(WindowTest, TheFaderAtFullBlackGivesABlackFrame) {
  platform::Camera& camera = MakeCamera();
  MakeReef(*this);
  // Parented to the camera at its origin, the shell surrounds the eye wherever the camera stands.
  // At scale 0.6 its walls are 0.3 m away, well before the nearest fish at 1.5 m, so the whole
  // reef lies behind it.
  SceneObject& fader =
      MakeMesh("FaderObject", "InvertedSphere", {0, 0, 0}, {0, 0, 0, 1}, &camera.gameObject());
  fader.transform().localScale = {0.6f, 0.6f, 0.6f};
  const render::Picture black = Frame();
  const unsigned char zero[3] = {0, 0, 0};
  EXPECT_EQ(CountDiffering(black, 0, 0, kWidth, kHeight, zero, 3), 0);
  // Half way through the fade the reef shows through.
  fader.GetComponent<platform::MeshRenderer>()->material()->color = {0, 0, 0, 0.5f};
  // More than 28800 of the 57600 pixels must be over 10 levels away from black. The default
  // background leaves room for that: its blue of 0.47 at half strength is still about 60.
  EXPECT_GT(CountDiffering(Frame(), 0, 0, kWidth, kHeight, zero, 10), kWidth * kHeight / 2);
}

// The stereo switch is static and outlives the fixture's engine, so the test turns it off again
// itself. Left on, it would split the frames of whatever test runs next.
TEST_F(WindowTest, TheStereoViewHasTwoDifferingHalves) {
  MakeCamera();
  MakeReef(*this);
  platform::XRSettings::SetLoadedDevice("cardboard");
  platform::XRSettings::SetEnabled(true);
  const render::Picture stereo = Frame();
  EXPECT_EQ(renderer->stats().eyes, 2);
  int differing = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth / 2; ++x) {
      // Pixel x of the left half is set against x + 160, the same place in the right eye's view.
      // The three channel differences are added before the comparison, so gaps of 12, 10 and 9
      // make 31 and count as one differing pixel.
      const unsigned char* l = stereo.At(x, y);
      const unsigned char* r = stereo.At(x + kWidth / 2, y);
      differing += std::abs(l[0] - r[0]) + std::abs(l[1] - r[1]) + std::abs(l[2] - r[2]) > 30;
    }
  EXPECT_GT(differing, 50) << "each eye sees the reef from its own place";
  // Each half is a whole view of the scene, not half of the flat one.
  const unsigned char* leftCentre = stereo.At(kWidth / 4, kHeight / 2);
  // Columns 80 and 240 are the middles of the two halves. The tolerance of 60 is wide because the
  // eyes may see slightly different things there.
  const unsigned char* rightCentre = stereo.At(3 * kWidth / 4, kHeight / 2);
  EXPECT_NEAR(leftCentre[0], rightCentre[0], 60);
  platform::XRSettings::SetEnabled(false);
  // The comma runs the frame first and drops its picture; the stats read after it are then those
  // of the flat frame and not of the stereo one before.
  EXPECT_EQ((Frame(), renderer->stats().eyes), 1);
}

// Both sites go through the same lambda, so the two readings differ by the colour passed in and
// nothing else in the scene.
TEST_F(WindowTest, TheFarWaterTakesTheCamerasWaterColour) {
  // The dive site manager sets the background from the site's water colour; two sites, two
  // colours in the distance.
  auto farPixel = [&](Color background) {
    platform::Camera& camera = MakeCamera(background);
    auto& water = camera.gameObject().AddComponent<platform::UnderwaterEffect>();
    water.muddinessColor = background;
    MakeMesh("Floor", "SeaFloor", {0, -2, 20}, {0.9f, 0.9f, 0.8f, 1}).transform().localScale = {
        200, 1, 200};
    const render::Picture p = Frame();
    // Row 2 is near the top of the picture, above the horizon of a level camera, so the floor 2 m
    // below cannot reach it. The channels are copied into an array because the picture ends with
    // the lambda.
    const unsigned char* top = p.At(kWidth / 2, 2);
    return std::array<int, 3>{top[0], top[1], top[2]};
  };
  const Color healthy{0.034f, 0.088f, 0.11f, 1}, murky{0.09f, 0.1f, 0.04f, 1};
  const auto a = farPixel(healthy);
  // Emptied before the next assignment, which would otherwise construct the second engine while
  // the first one was still alive.
  engine.reset();
  engine = std::make_unique<platform::Engine>();
  const auto b = farPixel(murky);
  // The healthy colour comes to about 9, 22 and 28 in bytes, and the murky red to about 23. With 3
  // levels of slack the reds still cannot meet, so red alone tells the two sites apart.
  EXPECT_NEAR(a[0], healthy.r * 255, 3);
  EXPECT_NEAR(a[1], healthy.g * 255, 3);
  EXPECT_NEAR(a[2], healthy.b * 255, 3);
  EXPECT_NEAR(b[0], murky.r * 255, 3);
  EXPECT_NE(a, b);
}

TEST_F(WindowTest, AMissingMeshIsAMagentaBoxAndAWarningNamingItsFile) {
  // The capture starts before anything names the mesh, so a warning given at any point from here
  // on is counted.
  platform::LogCapture log;
  MakeCamera();
  MakeMesh("Kraken", "NoSuchKraken", {0, 0, 3}, {0.2f, 0.6f, 0.2f, 1});
  const render::Picture p = Frame();
  // The material asks for green, about 51, 153, 51 before any lighting. Strong red and blue with
  // little green therefore cannot be the object's own colour.
  const unsigned char* centre = p.At(kWidth / 2, kHeight / 2);
  EXPECT_GT(centre[0], 100);
  EXPECT_LT(centre[1], 60);
  EXPECT_GT(centre[2], 100);
  EXPECT_TRUE(log.Contains("content/meshes/NoSuchKraken.glb")) << "the warning names the file";
  Frame();
  size_t warnings = 0;
  // A line adds one if it holds the name at all, however often the name occurs in it, so the total
  // is a number of log lines.
  for (const auto& l : log.Lines()) warnings += l.text.find("NoSuchKraken") != std::string::npos;
  EXPECT_EQ(warnings, 1u) << "warned once, not every frame";
}

TEST_F(WindowTest, AMissingSpriteIsDrawnBlankInItsColourAndWarnedAboutOnce) {
  platform::LogCapture log;
  MakeCamera({0, 0, 0, 1});
  SceneObject& canvas = SceneObject::Create("Canvas");
  // A black background and a picture 1 by 0.5 m straight ahead at 2 m put the middle pixel inside
  // the picture, with nothing else to colour it.
  canvas.transform().localPosition = {0, 0, 2};
  canvas.AddComponent<platform::Canvas>();
  SceneObject& picture = SceneObject::Create("Picture", &canvas);
  picture.AddComponent<platform::RectTransform>().sizeDelta = {1.0f, 0.5f};
  auto& image = picture.AddComponent<platform::Image>();
  image.sprite = "NoSuchPicture";
  image.color = {0, 0.8f, 0, 1};
  const render::Picture p = Frame();
  // The second frame's picture is dropped; it is drawn so that a warning repeated per frame would
  // bring the count below to 2.
  Frame();
  const unsigned char* centre = p.At(kWidth / 2, kHeight / 2);
  EXPECT_NEAR(centre[1], 204, 3);
  EXPECT_LT(centre[0], 3);
  size_t warnings = 0;
  for (const auto& l : log.Lines())
    warnings += l.text.find("content/sprites/NoSuchPicture.png") != std::string::npos;
  EXPECT_EQ(warnings, 1u);
}

TEST_F(WindowTest, ATextsLettersAreDrawnInItsRectangleAndAGroupFadesThem) {
  MakeCamera({0, 0, 0, 1});
  SceneObject& canvas = SceneObject::Create("Canvas");
  canvas.transform().localPosition = {0, 0, 2};
  canvas.AddComponent<platform::Canvas>();
  // The group sits on the canvas and the text on a child, so the last check also shows that its
  // alpha reaches down the hierarchy.
  auto& group = canvas.AddComponent<platform::CanvasGroup>();
  SceneObject& title = SceneObject::Create("Title", &canvas);
  title.AddComponent<platform::RectTransform>().sizeDelta = {1.2f, 0.3f};
  auto& text = title.AddComponent<platform::Text>();
  text.text = "<b>REEFSCOPE</b>";
  text.fontSize = 30;
  text.color = Color::white();
  const unsigned char black[3] = {0, 0, 0};
  const render::Picture shown = Frame();
  // The rectangle spans the middle of the view; the letters light pixels there and only there.
  const int lit = CountDiffering(shown, kWidth / 4, kHeight * 2 / 5, kWidth * 3 / 4,
                                 kHeight * 3 / 5, black, 60);
  // At 2 m the rectangle of 1.2 by 0.3 is some 90 by 23 pixels, which fits in the searched area of
  // 160 by 36. The tolerance of 60 leaves out the faint edges of letters.
  EXPECT_GT(lit, 200);
  EXPECT_EQ(CountDiffering(shown, 0, 0, kWidth, kHeight / 4, black, 60), 0);
  // REEFSCOPE has nine letters, so more than 8 needs the whole word. The count has to be read
  // before the next frame is drawn.
  EXPECT_GT(renderer->stats().glyphs, 8);
  group.alpha = 0;
  // The tolerance drops from 60 to 10 here, so even a dim remainder of the letters would fail.
  EXPECT_EQ(CountDiffering(Frame(), 0, 0, kWidth, kHeight, black, 10), 0);
}

TEST_F(WindowTest, AButtonIsTintedByItsHoverAndPressedColours) {
  MakeCamera({0, 0, 0, 1});
  SceneObject& canvas = SceneObject::Create("Canvas");
  canvas.transform().localPosition = {0, 0, 2};
  canvas.AddComponent<platform::Canvas>();
  SceneObject& b = SceneObject::Create("Button", &canvas);
  b.AddComponent<platform::RectTransform>().sizeDelta = {1.0f, 0.5f};
  b.AddComponent<platform::Image>();
  auto& button = b.AddComponent<platform::Button>();
  button.colors.normalColor = {1, 1, 1, 1};
  button.colors.highlightedColor = {0.5f, 0.5f, 0.5f, 1};
  button.colors.pressedColor = {0.2f, 0.2f, 0.2f, 1};
  // Each call draws a new frame, so a flag set just before it is already in the colour returned.
  // The temporary picture lives until the end of the expression, long enough for the pixel to be
  // read.
  auto centre = [&] { return static_cast<int>(Frame().At(kWidth / 2, kHeight / 2)[0]); };
  const int normal = centre();
  button.isHighlighted = true;
  const int hover = centre();
  // The highlight stays on, so this also tests which colour wins. Pressed alone gives 0.2 * 255 =
  // 51; both tints multiplied would give about 26 and fail.
  button.isPressed = true;
  const int pressed = centre();
  EXPECT_GT(normal, 240);
  EXPECT_NEAR(hover, 128, 4);
  EXPECT_NEAR(pressed, 51, 4);
}

TEST_F(WindowTest, RepeatedMeshesAreOneInstancedDrawAndUploadOnce) {
  MakeCamera();
  // Four rows of six: number 13 stands at x = 13 % 6 - 3 = -2 and z = 4 + 13 / 6 = 6, with the
  // division in whole numbers. MakeMesh gives each its own material, so the single draw expected
  // below has to span 24 material objects of equal colour.
  for (int i = 0; i < 24; ++i)
    MakeMesh("Seaweed " + std::to_string(i), "Seaweed",
             {static_cast<float>(i % 6) - 3, -1, 4.0f + i / 6}, Color::white());
  MakeMesh("Coral", "BrainCoral", {0, -1, 6}, Color::white());
  Frame();
  const int uploads = renderer->meshes().uploads();
  Frame();
  Frame();
  // The stats describe one frame: after three frames the count is still 24 + 1, not 75. The upload
  // count does run on from frame to frame, which is why it is compared with its value after the
  // first.
  EXPECT_EQ(renderer->stats().meshInstances, 25);
  EXPECT_EQ(renderer->stats().meshBatches, 2) << "one draw per mesh, however many show it";
  EXPECT_EQ(renderer->meshes().uploads(), uploads) << "uploaded on first sight, not per frame";
  EXPECT_EQ(uploads, 2);
}

TEST_F(WindowTest, ALineIsDrawnThroughItsPoints) {
  MakeCamera({0, 0, 0, 1});
  SceneObject& trail = SceneObject::Create("Snail Trail");
  auto& line = trail.AddComponent<platform::LineRenderer>();
  // The peak, 0.5 m up at 4 m, lands some 19 pixels above the middle row 90. The line thus stays
  // in the band of rows 60 to 120 searched below, and the strip from row 135 down must be empty.
  line.SetPositions({{-2, 0, 4}, {0, 0.5f, 4}, {2, 0, 4}});
  line.startWidth = line.endWidth = 0.1f;
  const unsigned char black[3] = {0, 0, 0};
  const render::Picture p = Frame();
  EXPECT_GT(CountDiffering(p, 0, kHeight / 3, kWidth, kHeight * 2 / 3, black, 60), 300);
  EXPECT_EQ(CountDiffering(p, 0, kHeight * 3 / 4, kWidth, kHeight, black, 60), 0);
}

TEST_F(WindowTest, TheCausticsRippleOverTheFloorWithTheSitesBrightness) {
  // A positive pitch looks down, so the sand fills much of the view and the light falling on it
  // weighs in the sum.
  MakeCamera().transform().SetEulerAngles({50, 0, 0});
  MakeMesh("Sand", "SeaFloor", {0, -3, 3}, {0.5f, 0.5f, 0.45f, 1}).transform().localScale = {30, 1,
                                                                                             30};
  SceneObject& light = SceneObject::Create("Caustics");
  light.transform().localPosition = {0, 5, 0};
  auto material = std::make_shared<platform::Material>("Caustics");
  // Zero brightness gives the baseline picture. The projector is handed this same shared material,
  // so the later SetFloat changes what it casts without touching the component.
  material->SetFloat("_Brightness", 0.0f);
  light.AddComponent<platform::Projector>().material = material;
  light.AddComponent<platform::Caustics>();
  auto sum = [](const render::Picture& p) {
    long s = 0;
    for (unsigned char c : p.rgba) s += c;
    return s;
  };
  const render::Picture dark = Frame();
  material->SetFloat("_Brightness", 0.8f);
  const render::Picture lit = Frame();
  // Spread over 57600 pixels, 100000 is less than two levels a pixel, so the light may be faint or
  // patchy but has to add up.
  EXPECT_GT(sum(lit), sum(dark) + 100000) << "the brightness the site sets lights the floor";
  // These ticks draw nothing; with the one inside Frame they make seven, about 0.12 s, for the
  // pattern to move on. The brightness is unchanged since the lit picture, so a difference comes
  // from the movement.
  for (int i = 0; i < 6; ++i) engine->Tick(1.0f / 60);
  EXPECT_NE(Frame().rgba, lit.rgba) << "and the light moves with the caustics' frames";
}

}  // namespace
