// The desktop controls: the mouse turns the gaze (pitch clamped), the left button and the
// space bar are the select button, Escape is the back key and frees the mouse, and typed keys
// (or the gaze on a drawn key) reach the open in-world keyboard. Events are SDL's own.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "WindowFixture.h"
#include "desktop/DesktopInput.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualKeyboard.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "render/KeyboardKeys.h"

namespace {

using platform::Input;

// The events are built by hand and passed straight to Handle, never through SDL's queue, so a test
// decides exactly which event falls before which tick. These helpers fill in just the fields named
// and leave the rest zero.
SDL_Event Motion(int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  return e;
}
SDL_Event Button(bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  return e;
}
SDL_Event Key(SDL_Keycode k, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = k;
  return e;
}
SDL_Event Typed(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // Text longer than the event's fixed array is cut to fit and still ends in a null.
  std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
  return e;
}

class InputTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // A skip in the base SetUp returns from that function alone, so this one would carry on and
    // use a window that was never opened.
    if (IsSkipped()) return;
    input = std::make_unique<desktop::DesktopInput>(window->sdl(), true);
  }
  void TearDown() override {
    // The input was built on the window's SDL handle, so it goes before the base destroys that
    // window.
    input.reset();
    WindowTest::TearDown();
  }
  void Send(const SDL_Event& e) { input->Handle(e); }
  std::unique_ptr<desktop::DesktopInput> input;
};

// Handle takes the motion and ApplyGaze puts it on the camera, so it has to run before each
// reading. At 100 pixels for 15 degrees, the first 200 make a yaw of 30.
TEST_F(InputTest, TheMouseTurnsTheGazeAndThePitchStopsShortOfStraightUp) {
  platform::Camera& camera = MakeCamera();
  Send(Motion(200, 0));
  input->ApplyGaze();
  EXPECT_NEAR(camera.transform().eulerAngles().y, 200 * desktop::DesktopInput::kDegreesPerPixel,
              0.01f);
  Send(Motion(0, 100));  // the mouse moved towards the player: the view looks down
  input->ApplyGaze();
  EXPECT_NEAR(camera.transform().eulerAngles().x, 15, 0.01f);
  // The pitch would go from 15 to 15 - 750 = -735 degrees, far past the limit. It stops at minus
  // kPitchLimit, which eulerAngles reports as 360 minus the limit.
  Send(Motion(0, -5000));
  input->ApplyGaze();
  EXPECT_NEAR(camera.transform().eulerAngles().x, 360 - desktop::DesktopInput::kPitchLimit, 0.01f);
}

TEST_F(InputTest, TheLeftButtonAndTheSpaceBarAreTheSelectButton) {
  MakeCamera();
  Send(Button(true));
  engine->Tick(1.0f / 60);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // The space bar goes down before the mouse button comes up, so the select button is held by one
  // or the other throughout. The release is reported in the frame after the last of them is let
  // go.
  Send(Key(SDLK_SPACE, true));  // both held: one select button
  Send(Button(false));
  engine->Tick(1.0f / 60);
  EXPECT_TRUE(Input::GetMouseButton(0)) << "the space bar still holds it";
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  Send(Key(SDLK_SPACE, false));
  engine->Tick(1.0f / 60);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, EscapeIsTheBackKeyAndFreesTheMouseAndAClickTakesItBackWithoutSelecting) {
  MakeCamera();
  ASSERT_TRUE(input->captured());
  Send(Key(SDLK_ESCAPE, true));
  engine->Tick(1.0f / 60);
  EXPECT_TRUE(Input::GetKeyDown(platform::KeyCode::Escape));
  EXPECT_FALSE(input->captured());
  Send(Key(SDLK_ESCAPE, false));
  // Had this motion counted, the yaw at the end would be 45 degrees and not 0.
  Send(Motion(300, 0));  // a free mouse does not turn the view
  Send(Button(true));
  Send(Button(false));
  engine->Tick(1.0f / 60);
  EXPECT_TRUE(input->captured());
  EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "the click that came back was not a select";
  input->ApplyGaze();
  EXPECT_NEAR(platform::Camera::main()->transform().eulerAngles().y, 0, 0.01f);
}

TEST_F(InputTest, TypedKeysAndGazedKeysReachTheOpenInWorldKeyboard) {
  MakeCamera();
  platform::SceneObject& canvas = platform::SceneObject::Create("KeyboardCanvas");
  canvas.transform().localPosition = {0, 0, 2};
  canvas.AddComponent<platform::Canvas>();
  canvas.AddComponent<platform::RectTransform>().sizeDelta = {1.2f, 0.5f};
  platform::SceneObject& fieldObject = platform::SceneObject::Create("ClassCodeInput");
  auto& field = fieldObject.AddComponent<platform::InputField>();
  std::string lastKey;
  auto keyboard = std::make_unique<platform::ScriptedKeyboard>();
  // The raw pointer is taken before the move empties the unique_ptr; the installed keyboard owns
  // the object from then on.
  platform::ScriptedKeyboard* scripted = keyboard.get();
  platform::VirtualKeyboard::Install(std::move(keyboard));
  scripted->Open(&canvas, &field, platform::KeyboardLayout::Alphanumeric,
                 {[&](const std::string& k) { lastKey = k; }, nullptr, nullptr});
  // The field goes from "re" to "rex" and back to "re". The space press adds no character, since
  // text arrives through SDL's text input events, and so the gazed key makes it "reF".
  Send(Typed("re"));
  Send(Typed("x"));
  Send(Key(SDLK_BACKSPACE, true));
  Send(Key(SDLK_SPACE, true));  // typing, not selecting, while the keyboard is open
  engine->Tick(1.0f / 60);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  // Aim the gaze at the drawn "F" key and click.
  const platform::Vector2 size = render::KeyboardSize(canvas);
  // The key rectangles are measured from the canvas's middle. The canvas stands unrotated at (0,
  // 0, 2), so a key's own x and y serve as world coordinates once z is 2.
  for (const render::KeyboardKey& k : render::KeyboardKeysFor(size.x, size.y))
    if (k.send == "F")
      platform::Camera::main()->transform().LookAt({(k.x0 + k.x1) / 2, (k.y0 + k.y1) / 2, 2});
  engine->Tick(1.0f / 60);
  Send(Button(true));
  // No tick comes between the click and this check: the key is typed while Handle runs.
  EXPECT_EQ(field.text(), "reF");
  Send(Key(SDLK_RETURN, true));
  EXPECT_EQ(lastKey, platform::VirtualKeyboard::kEnter);
  // The open keyboard's callback refers to the local lastKey, so a fresh keyboard takes its place
  // before that variable goes out of scope.
  platform::VirtualKeyboard::Install(std::make_unique<platform::ScriptedKeyboard>());
}

}  // namespace

namespace {

// Hears what the headset's app would: focus and pause as the window comes and goes.
class AppWatcher : public platform::Component {
 public:
  std::vector<std::string> heard;
  void OnApplicationFocus(bool focus) override { heard.push_back(focus ? "focus" : "blur"); }
  void OnApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
};

SDL_Event Window(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

TEST_F(InputTest, TheWindowComingAndGoingReachesTheGameAsFocusAndPause) {
  auto& watcher = platform::SceneObject::Create("Watcher").AddComponent<AppWatcher>();
  engine->Tick(1.0f / 60);
  for (Uint8 what : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED,
                     SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED})
    Send(Window(what));
  // Focus and pause are separate signals: losing focus gives a blur without a pause, and
  // minimizing adds the pause. The list also fixes their order, each event bringing one call.
  EXPECT_EQ(watcher.heard, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
}

}  // namespace
