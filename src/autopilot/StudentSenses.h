#pragma once
// What the autopilot can see and do, as a student can: read the shown texts and buttons, turn
// the head, press and release the select button, press keys of the in-world keyboard.

#include <functional>
#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Routine.h"

namespace platform {
class Button;
class SceneObject;
}  // namespace platform

namespace autopilot {

/// @brief The label a student reads on a button: its first shown text.
[[nodiscard]] std::string LabelOf(const platform::Button& button);
/// @brief Buttons a student could click now: shown, interactable, not faded out.
[[nodiscard]] std::vector<platform::Button*> ClickableButtons();
/// @brief The first clickable button whose label satisfies `match` (labels compared as shown).
[[nodiscard]] platform::Button* FindButton(const std::function<bool(const std::string&)>& match);
/// @brief True when some shown text contains `fragment`.
[[nodiscard]] bool SeesText(const std::string& fragment);
/// @brief The shown text of the object named `name`, or empty.
[[nodiscard]] std::string TextOf(const std::string& objectName);
/// @brief The name of the scene the student is in.
[[nodiscard]] std::string CurrentScene();
/// @brief `s` in capitals, as the member list and its titles show names.
[[nodiscard]] std::string Upper(const std::string& s);
/// @brief The text the student sees in the shown text box (the class-code box), or empty.
[[nodiscard]] std::string TypedText();

/// @brief Turns the head so that the gaze points at `world`.
void LookAt(platform::Vector3 world);
/// @brief Turns the head to a direction (degrees: pitch down positive, yaw right positive).
void LookToward(float pitch, float yaw);
/// @brief Holds or releases the select button (the trigger / mouse button).
void HoldSelect(bool held);

/// @brief Presses and releases the select button: one click.
platform::Routine Click();
/// @brief Aims at `target` until the pointer rests on it, then clicks; `ok` tells whether it did.
platform::Routine AimAndClick(platform::SceneObject& target, bool& ok);
/// @brief Waits until `condition` holds or `seconds` of game time pass; `ok` tells which.
platform::Routine WaitFor(std::function<bool()> condition, float seconds, bool& ok);

}  // namespace autopilot
