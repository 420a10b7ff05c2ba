/*
 * Fills a list with buttons copied from a template and shows or hides the panel that holds it.
 * AddContent appends one button per call and never removes any, so a list is refilled by calling
 * ClearContents first. A click on an entry goes to the callback given with that entry, while the
 * back button runs one action stored on the view.
 */
#include "session/SelectorView.h"

#include <vector>

#include "platform/base/Log.h"
#include "platform/base/TextCase.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/ui/PagedGrid.h"
#include "platform/ui/Text.h"

REEFSCOPE_COMPONENT(SelectorView);
REEFSCOPE_HANDLER(SelectorView, BackOrCloseClicked);

void SelectorView::Configure(const platform::Settings& s) {
  scrollerContent = s.Object("scrollerContent");
  titleText = s.Get<platform::Text>("titleText");
  prefab = s.Object("prefab");
}

void SelectorView::ClearContents() {
  platform::SceneObject* content = scrollerContent.get();
  if (!content) return;
  // Gathered first, because detaching or destroying a child changes the list being walked.
  std::vector<platform::Ref<platform::SceneObject>> old;
  for (const auto& child : content->children()) old.emplace_back(child.get());
  const bool inFrame = platform::Engine::Exists() && platform::Engine::Current().inFrame();
  for (auto& ref : old) {
    platform::SceneObject* child = ref.get();
    if (!child) continue;
    if (!inFrame) {
      platform::SceneObject::DestroyImmediate(*child);
      continue;
    }
    // During a frame the click that led here may still be running on one of these buttons:
    // take them out of the list and out of sight now, and free them at the end of the frame.
    child->SetActive(false);
    child->SetParent(nullptr, false);
    platform::SceneObject::Destroy(*child);
  }
  // Returns to the first page, since the page last shown may not exist once the list is refilled.
  if (auto* pages = content->GetComponent<platform::PagedGrid>()) pages->ShowPage(0);
}

// Gives null when the content object, the template or the template's SelectorButton is missing, so
// the result needs a check before use.
SelectorButton* SelectorView::AddContent(const std::string& label, const std::string& clickData,
                                         int buttonNumber, SelectorButton::Response method) {
  platform::SceneObject* content = scrollerContent.get();
  platform::SceneObject* original = prefab.get();
  if (!content || !original) {
    platform::Log::Error("SelectorView '" + gameObject().Path() +
                         "' has no button template or no content object to put buttons in");
    return nullptr;
  }
  platform::SceneObject* copy = platform::SceneLoader::Instantiate(*original, content);
  if (!copy) return nullptr;
  copy->transform().localPosition = platform::Vector3::zero();
  copy->transform().localRotation = platform::Quaternion::identity();
  // The template usually waits hidden in the scene; its copies are the visible list.
  copy->SetActive(true);
  auto* button = copy->GetComponent<SelectorButton>();
  if (!button) {
    platform::Log::Error("SelectorView '" + gameObject().Path() + "': the button template '" +
                         original->Path() + "' has no SelectorButton");
    return nullptr;
  }
  // Only the caption is put in capitals; the click data goes through unchanged. The number picks
  // one of four colour pairs and wraps round, so 5 gives the same pair as 1.
  button->SetButton(platform::UpperCase(label), clickData, buttonNumber, std::move(method));
  // Laid out again after every button, so the caller needs no closing call once the list is full.
  if (auto* pages = content->GetComponent<platform::PagedGrid>()) pages->Layout();
  return button;
}

void SelectorView::Show(const std::string& title) {
  if (platform::Text* t = titleText.get()) t->text = platform::UpperCase(title);
  gameObject().SetActive(true);
}

void SelectorView::Hide() {
  gameObject().SetActive(false);
}

void SelectorView::BackOrCloseClicked() {
  // Copied first: the action may replace itself.
  const auto action = clickedBackButton;
  if (action) action();
}
