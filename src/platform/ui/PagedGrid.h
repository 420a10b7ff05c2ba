#pragma once
// Lays the children of its object out in a grid, row by row down from the object's origin, and
// shows one page of them at a time, so that a long list (a class of forty on the member
// selector) turns pages within its backdrop instead of running past it. Children beyond the
// shown page are hidden; the previous and next buttons are shown only where there is a page to
// turn to, and the page label reads "2 / 3" while there is more than one page.
//
// Settings: "columns" (1), "rows" (rows on a page, 4), "spacing" ([0, 0.12]: from one centre
// to the next, x across and y down), "previousButton", "nextButton" (paths of the objects whose
// buttons are bound to "PreviousPage" and "NextPage"), "pageLabel" (path of a Text). Whoever
// adds or removes children calls `Layout` (or `ShowPage`) afterwards.

#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {

class SceneObject;
class Text;

/// @brief A grid of the object's children, shown a page at a time.
class PagedGrid : public Component {
 public:
  int columns = 1;                  ///< entries across a row
  int rows = 4;                     ///< rows on a page
  Vector2 spacing{0, 0.12f};        ///< between neighbours' centres: x across, y down
  Ref<SceneObject> previousButton;  ///< turns back; hidden on the first page
  Ref<SceneObject> nextButton;      ///< turns on; hidden on the last page
  Ref<Text> pageLabel;              ///< "2 / 3"; empty while one page holds everything

  /// @brief Entries on a full page.
  [[nodiscard]] int PageSize() const noexcept;
  /// @brief Pages the children fill; 1 when there are none.
  [[nodiscard]] int PageCount() const;
  /// @brief The shown page, from 0.
  [[nodiscard]] int Page() const noexcept { return page_; }

  /// @brief Shows page `page` (kept within the pages there are).
  void ShowPage(int page);
  /// @brief Shows the next page, if there is one; bound to the next button.
  void NextPage();
  /// @brief Shows the previous page, if there is one; bound to the previous button.
  void PreviousPage();
  /// @brief Places every child, shows the current page's and hides the rest, and sets the page
  /// buttons and label.
  void Layout();

  void Configure(const Settings& s) override;

 private:
  int page_ = 0;
};

}  // namespace platform
