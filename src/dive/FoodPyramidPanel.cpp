/*
 * Fills and switches a card panel whose parts are all optional: each reference is tested before
 * use, so a scene may leave some out. DisplayPanel sets the texts, level pictures and hint anew on
 * every call, so nothing carries over from the previous card. It also hides the reticle, which
 * stays hidden until HidePanel brings it back, so the two calls belong together.
 */
#include "dive/FoodPyramidPanel.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "session/VRHelper.h"

REEFSCOPE_COMPONENT(FoodPyramidPanel);
REEFSCOPE_HANDLER(FoodPyramidPanel, HidePanel);

void FoodPyramidPanel::Configure(const platform::Settings& s) {
  foodPyramidPanel = s.Has("foodPyramidPanel") ? s.Object("foodPyramidPanel") : &gameObject();
  titleText = s.Get<platform::Text>("titleText");
  contentText = s.Get<platform::Text>("contentText");
  continueText = s.Get<platform::Text>("continueText");
  level1Image = s.Get<platform::Image>("level1Image");
  level2Image = s.Get<platform::Image>("level2Image");
  level3Image = s.Get<platform::Image>("level3Image");
  level4Image = s.Get<platform::Image>("level4Image");
}

bool FoodPyramidPanel::IsVisible() const {
  const platform::SceneObject* panel = foodPyramidPanel.get();
  return panel && panel->activeInHierarchy();
}

// Reads the hint's own switch only, so it can be true while the panel around it is hidden;
// IsVisible also takes the parents into account.
bool FoodPyramidPanel::IsClickToContinueVisible() const {
  const platform::Text* hint = continueText.get();
  return hint && hint->gameObject().activeSelf();
}

std::array<platform::Image*, 4> FoodPyramidPanel::LevelImages() const {
  return {level1Image.get(), level2Image.get(), level3Image.get(), level4Image.get()};
}

void FoodPyramidPanel::DisplayPanel(const std::string& title, const std::string& content, int level,
                                    bool showClickToContinue) {
  VRHelper::HideReticle();
  if (platform::SceneObject* panel = foodPyramidPanel.get()) panel->SetActive(true);
  if (platform::Text* t = titleText.get()) t->text = title;
  if (platform::Text* t = contentText.get()) t->text = content;
  // Level 0 is the whole pyramid; an organism's card picks out its own level only.
  const auto images = LevelImages();
  // Index i holds level i + 1: level 3 enables only images[2], level 0 enables all four, and 5
  // enables none. Each picture is set either way, which clears the last card's pick.
  for (int i = 0; i < 4; ++i)
    if (platform::Image* picture = images[i]) picture->SetEnabled(level == 0 || level == i + 1);
  if (showClickToContinue)
    ShowClickToContinue();
  else
    HideClickToContinue();
}

void FoodPyramidPanel::HidePanel() {
  VRHelper::ShowReticle();
  if (platform::SceneObject* panel = foodPyramidPanel.get()) panel->SetActive(false);
}

void FoodPyramidPanel::ShowClickToContinue() {
  if (platform::Text* hint = continueText.get()) hint->gameObject().SetActive(true);
}

void FoodPyramidPanel::HideClickToContinue() {
  if (platform::Text* hint = continueText.get()) hint->gameObject().SetActive(false);
}
