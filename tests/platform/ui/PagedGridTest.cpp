// A grid that shows its children a page at a time: where each child sits, which are shown,
// the page buttons and label, turning pages by the buttons' clicks, and keeping the page within
// the pages there are as the children change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Json.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/PagedGrid.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

// Two across, two down: four to a page.
constexpr const char* kScene = R"({"objects": [
  {"name": "List", "children": [
    {"name": "Entries", "components": [
      {"type": "PagedGrid", "columns": 2, "rows": 2, "spacing": [1.0, 0.5],
       "previousButton": "../Back", "nextButton": "../On", "pageLabel": "../Page"}]},
    {"name": "Back", "components": [
      {"type": "Button", "onClick": [{"target": "../Entries", "method": "PreviousPage"}]}]},
    {"name": "On", "components": [
      {"type": "Button", "onClick": [{"target": "../Entries", "method": "NextPage"}]}]},
    {"name": "Page", "components": [{"type": "Text", "text": "stale"}]}]}
]})";

class PagedGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto doc = ParseJson(kScene);
    ASSERT_TRUE(doc);
    SceneManager::RegisterBuilder("List", [doc](Scene& s) { SceneLoader::Build(s, *doc, "List"); });
    SceneManager::LoadScene("List");
    SceneManager::ClearBuilders();
    grid = SceneObject::Find("Entries")->GetComponent<PagedGrid>();
    ASSERT_TRUE(grid);
  }

  void Add(int n) {
    for (int i = 0; i < n; ++i)
      entries.push_back(
          &SceneObject::Create("E" + std::to_string(entries.size()), &grid->gameObject()));
    grid->Layout();
  }
  std::vector<int> Shown() const {
    std::vector<int> out;
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i]->activeSelf()) out.push_back(static_cast<int>(i));
    return out;
  }
  static bool ButtonShown(const char* name) {
    return SceneObject::FindIncludingInactive(name)->activeSelf();
  }
  static std::string Label() {
    return SceneObject::FindIncludingInactive("Page")->GetComponent<Text>()->text;
  }
  static bool Press(const char* name) {
    return SceneObject::FindIncludingInactive(name)->GetComponent<Button>()->Click();
  }

  Engine engine;
  PagedGrid* grid = nullptr;
  std::vector<SceneObject*> entries;
};

TEST_F(PagedGridTest, EachPageFillsTheGridFromTheTopAndTheButtonsTurnThem) {
  Add(9);
  EXPECT_EQ(grid->PageCount(), 3);
  // Rows across, centred on the object; each page starts again at the top left.
  const std::vector<Vector3> slots = {
      {-0.5f, 0, 0}, {0.5f, 0, 0}, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}};
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(entries[i]->transform().localPosition, slots[i % 4]) << "entry " << i;

  struct Step {
    const char* press;  // the button pressed before looking
    int page;
    std::vector<int> shown;
    bool back, on;
    const char* label;
  };
  const std::vector<Step> steps = {
      {nullptr, 0, {0, 1, 2, 3}, false, true, "1 / 3"},
      {"On", 1, {4, 5, 6, 7}, true, true, "2 / 3"},
      {"On", 2, {8}, true, false, "3 / 3"},
      {"Back", 1, {4, 5, 6, 7}, true, true, "2 / 3"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.label);
    if (s.press) {
      EXPECT_TRUE(Press(s.press));
    }
    EXPECT_EQ(grid->Page(), s.page);
    EXPECT_EQ(Shown(), s.shown);
    EXPECT_EQ(ButtonShown("Back"), s.back);
    EXPECT_EQ(ButtonShown("On"), s.on);
    EXPECT_EQ(Label(), s.label);
  }
  // Turning past either end stays on the end page.
  grid->ShowPage(7);
  EXPECT_EQ(grid->Page(), 2);
  grid->ShowPage(-1);
  EXPECT_EQ(grid->Page(), 0);
}

TEST_F(PagedGridTest, WhatOnePageHoldsShowsWholeWithoutPageButtonsOrLabel) {
  Add(4);
  EXPECT_EQ(grid->PageCount(), 1);
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_FALSE(ButtonShown("Back"));
  EXPECT_FALSE(ButtonShown("On"));
  EXPECT_EQ(Label(), "");
  // A fifth makes a second page; going there and losing it again brings the first back.
  Add(1);
  grid->NextPage();
  EXPECT_EQ(Shown(), std::vector<int>{4});
  SceneObject::DestroyImmediate(*entries.back());
  entries.pop_back();
  grid->Layout();
  EXPECT_EQ(grid->Page(), 0);
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_FALSE(ButtonShown("On"));
}

TEST_F(PagedGridTest, AChildOnItsWayOutHoldsNoPlace) {
  Add(6);
  SceneObject::Destroy(*entries[0]);  // gone at the end of the frame
  grid->Layout();
  EXPECT_EQ(grid->PageCount(), 2);
  EXPECT_EQ(entries[1]->transform().localPosition, (Vector3{-0.5f, 0, 0}));
  EXPECT_EQ(entries[5]->transform().localPosition, (Vector3{-0.5f, 0, 0}));
  EXPECT_FALSE(entries[5]->activeSelf());
}

}  // namespace
