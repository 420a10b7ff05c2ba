/*
 * Configure takes the settings, Start shows and logs the message, then starts a coroutine that
 * waits before loading the return scene. Settings that arrive after Start would miss the label and
 * the log.
 */
#include "StandInActivity.h"

#include "platform/base/Log.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/ui/Text.h"

REEFSCOPE_COMPONENT(StandInActivity);

void StandInActivity::Configure(const platform::Settings& s) {
  if (s.Has("text")) text = s.Get<platform::Text>("text");
  message = s.String("message", message);
  seconds = s.Float("seconds", seconds);
  returnScene = s.String("returnScene", returnScene);
}

void StandInActivity::Start() {
  if (!text) text = GetComponentInChildren<platform::Text>(true);
  // With no Text found the label is skipped; the log line and the return still happen.
  if (platform::Text* label = text.get()) label->text = message;
  platform::Log::Info(message);
  StartCoroutine(ReturnAfterDelay());
}

platform::Routine StandInActivity::ReturnAfterDelay() {
  co_await platform::WaitForSeconds{seconds};
  platform::SceneManager::LoadScene(returnScene);
}
