#include "session/InputHelper.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace Tidemark {
namespace {

// The primary mouse button comes first, then the controller triggers of the input setup.
constexpr const char* kSelectButtonNames[] = {"XRI_Left_Trigger", "XRI_Right_Trigger",
                                              "XRI_Left_TriggerButton", "XRI_Right_TriggerButton"};

bool AnySelectDown() {
  if (platform::Input::GetMouseButtonDown(0)) return true;
  for (const char* name : kSelectButtonNames)
    if (platform::Input::GetButtonDown(name)) return true;
  return false;
}

bool AnySelectHeld() {
  if (platform::Input::GetMouseButton(0)) return true;
  for (const char* name : kSelectButtonNames)
    if (platform::Input::GetButton(name)) return true;
  return false;
}

bool AnySelectUp() {
  if (platform::Input::GetMouseButtonUp(0)) return true;
  for (const char* name : kSelectButtonNames)
    if (platform::Input::GetButtonUp(name)) return true;
  return false;
}

// A new run starts with nothing pressed.
[[maybe_unused]] const bool kReset = platform::Engine::AddResetHook([] { InputHelper::Reset(); });

}  // namespace

bool InputHelper::isButtonUp = true;
bool InputHelper::isButtonDown = false;
bool InputHelper::isHoldingDown = false;
float InputHelper::clickStartTime = 0;

void InputHelper::CheckInputs() {
  const float now = platform::Time::time();
  isHoldingDown = false;
  if (AnySelectDown()) {
    isButtonDown = true;
    isButtonUp = false;
    clickStartTime = now;
  } else if (AnySelectHeld()) {
    // A button still held keeps the click going even when another one was let go.
    isButtonDown = true;
    isButtonUp = false;
    if (now - clickStartTime > clickTimeSpan) isHoldingDown = true;
  } else if (AnySelectUp()) {
    isButtonDown = false;
    isButtonUp = true;
  }
}

void InputHelper::Reset() {
  isButtonUp = true;
  isButtonDown = false;
  isHoldingDown = false;
  clickStartTime = 0;
}

}  // namespace Tidemark
