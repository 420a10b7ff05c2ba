/*
 * Shows and hides a text panel together with the gaze reticle, which is visible only when the
 * panel has given it back. DisplayPanel sets both texts and switches the hint and picture on every
 * call, so a warning without a picture also removes the one shown before. Hiding leaves the texts
 * and switches as they were.
 */
#include "dive/InfoPanel.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "session/VRHelper.h"

REEFSCOPE_COMPONENT(InfoPanel);
REEFSCOPE_HANDLER(InfoPanel, HidePanel);

namespace {

// Switches the whole object carrying the part, not just the component; a reference that is not set
// is skipped.
template <class T>
void SetShown(const platform::Ref<T>& part, bool shown) {
  if (T* p = part.get()) p->gameObject().SetActive(shown);
}

}  // namespace

void InfoPanel::Configure(const platform::Settings& s) {
  infoPanel = s.Has("infoPanel") ? s.Object("infoPanel") : &gameObject();
  titleText = s.Get<platform::Text>("titleText");
  contentText = s.Get<platform::Text>("contentText");
  continueText = s.Get<platform::Text>("continueText");
  image = s.Get<platform::Image>("image");
}

bool InfoPanel::IsVisible() const {
  const platform::SceneObject* panel = infoPanel.get();
  return panel && panel->activeInHierarchy();
}

// The hint's own switch survives hiding the panel, so this can be true while IsVisible is false.
bool InfoPanel::IsClickToContinueVisible() const {
  const platform::Text* hint = continueText.get();
  return hint && hint->gameObject().activeSelf();
}

void InfoPanel::DisplayPanel(const std::string& title, const std::string& content,
                             bool showClickToContinue, bool showImage) {
  if (platform::SceneObject* panel = infoPanel.get()) panel->SetActive(true);
  VRHelper::HideReticle();
  if (platform::Text* t = titleText.get()) t->text = title;
  if (platform::Text* t = contentText.get()) t->text = content;
  if (showClickToContinue)
    ShowClickToContinue();
  else
    HideClickToContinue();
  if (showImage)
    ShowImage();
  else
    HideImage();
}

void InfoPanel::HidePanel() {
  if (platform::SceneObject* panel = infoPanel.get()) panel->SetActive(false);
  VRHelper::ShowReticle();
}

void InfoPanel::ShowClickToContinue() {
  SetShown(continueText, true);
}
void InfoPanel::HideClickToContinue() {
  SetShown(continueText, false);
}
void InfoPanel::ShowImage() {
  SetShown(image, true);
}
void InfoPanel::HideImage() {
  SetShown(image, false);
}
