#include "desktop/DesktopInput.h"

#include "platform/core/Engine.h"

#include <SDL.h>

#include <string>

#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/PointerSystem.h"
#include "platform/input/VirtualKeyboard.h"
#include "platform/render/Camera.h"
#include "render/KeyboardKeys.h"

namespace desktop {
namespace {

using platform::KeyCode;

KeyCode KeyOf(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  switch (k) {
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_RETURN:
      return KeyCode::Return;
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    default:
      return KeyCode::None;
  }
}

// The in-world keyboard, when it is open and takes typed keys.
platform::ScriptedKeyboard* OpenKeyboard() {
  platform::ScriptedKeyboard* k = platform::ScriptedKeyboard::Active();
  return k && k->IsOpen() ? k : nullptr;
}

}  // namespace

DesktopInput::DesktopInput(SDL_Window* window, bool playerControls)
    : window_(window), player_(playerControls) {
  SDL_StartTextInput();
  if (player_) Capture(true);
}

DesktopInput::~DesktopInput() {
  SDL_StopTextInput();
  if (captured_) SDL_SetRelativeMouseMode(SDL_FALSE);
}

void DesktopInput::Capture(bool on) {
  if (!player_) return;
  // Relative mode hides the cursor and keeps it in the window; where the system refuses it
  // (a virtual display may), the motion still arrives and turns the view.
  SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
  captured_ = on;
  if (!on) {
    mouseHeld_ = spaceHeld_ = false;
    SetSelect();
  }
}

void DesktopInput::SetSelect() {
  platform::Input::SetMouseButton(0, mouseHeld_ || spaceHeld_);
}

void DesktopInput::TypeText(const char* utf8) {
  platform::ScriptedKeyboard* keyboard = OpenKeyboard();
  if (!keyboard) return;
  const std::string text(utf8);
  for (size_t i = 0; i < text.size();) {
    size_t n = 1;
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0xF0)
      n = 4;
    else if (c >= 0xE0)
      n = 3;
    else if (c >= 0xC0)
      n = 2;
    keyboard->PressKey(text.substr(i, n));
    i += n;
  }
}

// The game hears the window come and go as a headset's app hears focus and pause: focus as the
// window gains and loses it, pause as it is minimised and restored. A minimised window arms the
// deep-link listener, and the focus that follows reads the launch address; a redirect that
// reaches a game already running comes through the launch socket instead.
void DesktopInput::TellTheGame(uint8_t windowEvent) {
  if (!platform::Engine::Exists()) return;
  platform::Engine& engine = platform::Engine::Current();
  switch (windowEvent) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      engine.NotifyApplicationFocus(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      engine.NotifyApplicationFocus(false);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      engine.NotifyApplicationPause(true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      engine.NotifyApplicationPause(false);
      break;
    default:
      break;
  }
}

bool DesktopInput::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Capture(false);
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) return true;
      TellTheGame(e.window.event);
      break;
    case SDL_MOUSEMOTION:
      if (player_ && captured_) {
        turnX_ += static_cast<float>(e.motion.xrel);
        turnY_ += static_cast<float>(e.motion.yrel);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (!player_ || e.button.button != SDL_BUTTON_LEFT) break;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (!captured_) {
        // The click that brings the player back only captures the mouse.
        if (down) Capture(true);
        break;
      }
      mouseHeld_ = down;
      if (down)
        if (platform::ScriptedKeyboard* keyboard = OpenKeyboard(); keyboard && keyboard->canvas())
          if (const render::KeyboardKey* key =
                  render::KeyAt(*keyboard->canvas(), platform::PointerSystem::LastRay()))
            keyboard->PressKey(key->send);
      SetSelect();
      break;
    }
    case SDL_TEXTINPUT:
      if (player_) TypeText(e.text.text);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      const SDL_Keycode k = e.key.keysym.sym;
      if (k == SDLK_F11 && down && !e.key.repeat) toggleFullscreen_ = true;
      if (!player_) break;
      platform::ScriptedKeyboard* keyboard = OpenKeyboard();
      if (down && keyboard && k == SDLK_BACKSPACE)
        keyboard->PressKey(platform::VirtualKeyboard::kBackspace);
      if (down && keyboard && (k == SDLK_RETURN || k == SDLK_KP_ENTER) && !e.key.repeat)
        keyboard->PressKey(platform::VirtualKeyboard::kEnter);
      if (k == SDLK_ESCAPE && down) Capture(false);
      if (e.key.repeat) break;
      if (const KeyCode code = KeyOf(k); code != KeyCode::None) platform::Input::SetKey(code, down);
      // The space bar selects, unless it is typing a space on the in-world keyboard.
      if (k == SDLK_SPACE && (!keyboard || !down) && (captured_ || !down)) {
        spaceHeld_ = down;
        SetSelect();
      }
      break;
    }
    default:
      break;
  }
  return false;
}

void DesktopInput::ApplyGaze() {
  if (turnX_ == 0 && turnY_ == 0) return;
  platform::Camera* camera = platform::Camera::main();
  if (camera) {
    platform::Transform& t = camera->transform();
    const platform::Vector3 e = t.localEulerAngles();
    float pitch = e.x > 180 ? e.x - 360 : e.x;
    pitch = platform::Mathf::Clamp(pitch + turnY_ * kDegreesPerPixel, -kPitchLimit, kPitchLimit);
    t.SetLocalEulerAngles({pitch, e.y + turnX_ * kDegreesPerPixel, 0});
  }
  turnX_ = turnY_ = 0;
}

}  // namespace desktop
