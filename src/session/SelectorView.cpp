#include "session/SelectorView.h"

#include <cctype>
#include <vector>

#include "platform/base/Log.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/ui/Text.h"

REEFSCOPE_COMPONENT(SelectorView);
REEFSCOPE_HANDLER(SelectorView, BackOrCloseClicked);

namespace {

// The capital of a Latin letter from U+00E0 to U+017F (the accented letters of roster names);
// the letter itself when it has none.
char32_t LatinCapital(char32_t c) {
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
  if (c == 0xFF) return 0x178;
  if (c == 0x131) return U'I';
  if (c == 0x17F) return U'S';
  const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
  const bool evenUpper = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
  if (oddUpper && c % 2 == 0) return c - 1;
  if (evenUpper && c % 2 == 1) return c - 1;
  return c;
}

// Names in capitals as the list shows them: ASCII and accented Latin letters alike, so
// "josé" reads "JOSÉ". Other bytes pass through untouched.
std::string Upper(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
      out += static_cast<char>(std::toupper(b0));
      continue;
    }
    if ((b0 & 0xE0) == 0xC0 && i + 1 < text.size() &&
        (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
      const char32_t c = (static_cast<char32_t>(b0 & 0x1F) << 6) |
                         (static_cast<unsigned char>(text[i + 1]) & 0x3F);
      const char32_t u = LatinCapital(c);
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

}  // namespace

void SelectorView::Configure(const platform::Settings& s) {
  scrollerContent = s.Object("scrollerContent");
  titleText = s.Get<platform::Text>("titleText");
  prefab = s.Object("prefab");
}

void SelectorView::ClearContents() {
  platform::SceneObject* content = scrollerContent.get();
  if (!content) return;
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
}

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
  button->SetButton(Upper(label), clickData, buttonNumber, std::move(method));
  return button;
}

void SelectorView::Show(const std::string& title) {
  if (platform::Text* t = titleText.get()) t->text = Upper(title);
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
