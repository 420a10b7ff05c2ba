#pragma once
// A list of coloured buttons made at run time from a template: the menu asks who is playing
// with it, and offers "TRY AGAIN" / "CANCEL" after a code that matched no class. Where the
// content object carries a PagedGrid, the buttons are laid out by it and a list longer than a
// page (a whole class) turns pages; a new list starts on its first page.
//
// Settings: "scrollerContent" (path of the object the buttons go under), "titleText" (path of
// the title's Text), "prefab" (path of the button template, an object with a SelectorButton;
// keep it outside "scrollerContent", typically hidden). The view's back/close button is bound
// to "BackOrCloseClicked".

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "session/SelectorButton.h"

namespace platform {
class SceneObject;
class Text;
}  // namespace platform

/// @brief The list chooser of the menu.
class SelectorView : public platform::Component {
 public:
  platform::Ref<platform::SceneObject> scrollerContent;  ///< where buttons are created
  platform::Ref<platform::Text> titleText;               ///< the title
  platform::Ref<platform::SceneObject> prefab;           ///< the button template
  std::function<void()> clickedBackButton;               ///< run by the back/close button

  /// @brief Removes every button from the list at once.
  void ClearContents();
  /// @brief Adds a button made from `prefab` with `label` in capitals; a click calls `method`
  /// with `clickData`. Returns the new button, or null when there is no template.
  SelectorButton* AddContent(const std::string& label, const std::string& clickData,
                             int buttonNumber, SelectorButton::Response method);
  /// @brief Shows the view titled `title` in capitals.
  void Show(const std::string& title);
  /// @brief Hides the view.
  void Hide();
  /// @brief Runs `clickedBackButton` if set; bound to the back/close button.
  void BackOrCloseClicked();

  /// @brief Reads the content, title and template paths.
  void Configure(const platform::Settings& s) override;
};
