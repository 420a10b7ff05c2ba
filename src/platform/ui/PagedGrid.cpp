/*
 * Arranges an object's children in a grid and activates just those on the current page. Page turns
 * change the page number and then run Layout, which brings it into range, places the children and
 * updates the buttons and label. Children awaiting destruction are left out of both the count and
 * the placing.
 */
#include "platform/ui/PagedGrid.h"

#include <algorithm>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/ui/Text.h"

namespace platform {

REEFSCOPE_COMPONENT(PagedGrid);
REEFSCOPE_HANDLER(PagedGrid, NextPage);
REEFSCOPE_HANDLER(PagedGrid, PreviousPage);

namespace {

// Children on their way out (destroyed at the end of this frame) hold no place.
int Entries(const SceneObject& obj) {
  int n = 0;
  for (const auto& child : obj.children()) n += !child->destroyPending();
  return n;
}

}  // namespace

void PagedGrid::Configure(const Settings& s) {
  columns = std::max(1, s.Int("columns", columns));
  rows = std::max(1, s.Int("rows", rows));
  spacing = s.Vec2("spacing", spacing);
  if (s.Has("previousButton")) previousButton = s.Object("previousButton");
  if (s.Has("nextButton")) nextButton = s.Object("nextButton");
  if (s.Has("pageLabel")) pageLabel = s.Get<Text>("pageLabel");
}

int PagedGrid::PageSize() const noexcept {
  // The fields are public and may be set to 0 after Configure, so they are raised to 1 again;
  // PageCount and Layout divide by this.
  return std::max(1, columns) * std::max(1, rows);
}

int PagedGrid::PageCount() const {
  // Rounds up: 9 entries at 4 a page give (9 + 3) / 4 = 3 pages.
  return std::max(1, (Entries(gameObject()) + PageSize() - 1) / PageSize());
}

void PagedGrid::ShowPage(int page) {
  page_ = page;
  Layout();
}

void PagedGrid::NextPage() {
  ShowPage(page_ + 1);
}

void PagedGrid::PreviousPage() {
  ShowPage(page_ - 1);
}

void PagedGrid::Layout() {
  const int pages = PageCount();
  // Catches a turn past either end, and a page that vanished because children were removed.
  page_ = std::clamp(page_, 0, pages - 1);
  const int across = std::max(1, columns), size = PageSize();
  const float firstColumn = -0.5f * static_cast<float>(across - 1);
  int index = 0;
  for (const auto& child : gameObject().children()) {
    // Must skip the same children as Entries, or the indices would disagree with the page count.
    if (child->destroyPending()) continue;
    // Every page fills from the top row, in the order the children were added.
    const int slot = index % size;
    // Centres the columns on the origin: 3 across gives -1, 0 and 1. With 2 columns and 2 rows,
    // index 5 is slot 1 of page 1, at column 0.5, row 0.
    const float column = firstColumn + static_cast<float>(slot % across);
    const float row = static_cast<float>(slot / across);
    child->transform().localPosition = {column * spacing.x, -row * spacing.y, 0};
    child->SetActive(index / size == page_);
    ++index;
  }
  if (SceneObject* back = previousButton.get()) back->SetActive(page_ > 0);
  if (SceneObject* next = nextButton.get()) next->SetActive(page_ < pages - 1);
  if (Text* label = pageLabel.get())
    label->text = pages > 1 ? std::to_string(page_ + 1) + " / " + std::to_string(pages) : "";
}

}  // namespace platform
