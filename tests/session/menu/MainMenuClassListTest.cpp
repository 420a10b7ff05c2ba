// A whole class on the member list: forty students and their teacher are offered a page at a
// time within the selector's backdrop, each entry coloured by its place in the list, and any of
// them, the last included, is picked by gaze and click after turning the pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "MenuFixture.h"
#include "platform/ui/RectTransform.h"
#include "session/SelectorButton.h"

using namespace platform;
using namespace menutest;

namespace {

const std::string kBackdrop = std::string(kSelector) + "/Backdrop";
const std::string kNextPage = std::string(kSelector) + "/NextPageButton";
const std::string kPreviousPage = std::string(kSelector) + "/PreviousPageButton";
const std::string kPageLabel = std::string(kSelector) + "/PageLabel";

// Forty students whose last names sort in the order made, and a teacher who sorts last.
std::vector<Member> ClassOfForty() {
  std::vector<Member> students;
  for (int i = 1; i <= 40; ++i) {
    char n[8];
    std::snprintf(n, sizeof n, "%02d", i);
    students.push_back({std::string("s") + n, "Kai", std::string("Reef") + n});
  }
  return students;
}

// An element's rectangle in the selector's own plane (nothing in it is turned or scaled).
struct Box {
  float x0, y0, x1, y1;
};
bool Inside(const Box& in, const Box& out) {
  return in.x0 >= out.x0 && in.x1 <= out.x1 && in.y0 >= out.y0 && in.y1 <= out.y1;
}
bool Overlap(const Box& a, const Box& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

class MainMenuClassListTest : public MenuTest {
 protected:
  static Box BoxOf(SceneObject& element) {
    Vector3 at{0, 0, 0};
    for (SceneObject* o = &element; o && o != Find(kSelector); o = o->parent()) {
      EXPECT_EQ(o->transform().localScale, Vector3::one()) << o->Path();
      at = at + o->transform().localPosition;
    }
    const Rect r = element.GetComponent<RectTransform>()->rect();
    return {at.x + r.x, at.y + r.y, at.x + r.x + r.width, at.y + r.y + r.height};
  }
  // What the student sees of the list: captions of the shown entries.
  static std::vector<std::string> ShownCaptions() {
    std::vector<std::string> out;
    for (SceneObject* e : Entries())
      if (e->activeInHierarchy()) out.push_back(e->GetComponentInChildren<Text>(true)->text);
    return out;
  }
  // Every shown entry, the title, the back button and the page controls lie within the
  // backdrop, and none lies over another.
  static void ExpectAllWithinTheBackdrop() {
    std::vector<std::pair<std::string, Box>> shown;
    for (SceneObject* e : Entries())
      if (e->activeInHierarchy()) shown.emplace_back(e->Path(), BoxOf(*e));
    for (const std::string& path : {std::string(kSelectorTitle), std::string(kSelectorBack),
                                    kNextPage, kPreviousPage, kPageLabel})
      if (Shown(path)) shown.emplace_back(path, BoxOf(*Find(path)));
    const Box backdrop = BoxOf(*Find(kBackdrop));
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_TRUE(Inside(shown[i].second, backdrop)) << shown[i].first;
      for (size_t j = i + 1; j < shown.size(); ++j)
        EXPECT_FALSE(Overlap(shown[i].second, shown[j].second))
            << shown[i].first << " and " << shown[j].first;
    }
  }
};

TEST_F(MainMenuClassListTest, AClassOfFortyIsOfferedAPageAtATimeAndItsLastNameIsPicked) {
  AddClass("big40", ClassAnswer("C-40", "Whole Class", ClassOfForty(), {{"t1", "Zia", "Zuma"}}));
  SetProgress(ProgressAnswer("L1", "U-40", "EASTERN PACIFIC", {1, 1, 1, 1}, {0, 0, 0, 0}));
  Launch();
  ASSERT_TRUE(Click(kLogIn));
  Type("BIG40");
  ASSERT_TRUE(WaitFor([] { return Shown(kSelector); }));

  // All forty-one, in list order and coloured by position, whatever page they are on.
  const std::vector<std::string> captions = EntryCaptions();
  ASSERT_EQ(captions.size(), 41u);
  EXPECT_EQ(captions.front(), "KAI REEF01");
  EXPECT_EQ(captions[39], "KAI REEF40");
  EXPECT_EQ(captions.back(), "ZIA ZUMA");
  for (size_t i = 0; i < Entries().size(); ++i)
    EXPECT_EQ(Entries()[i]->GetComponent<Button>()->colors.normalColor,
              SelectorButton::normalColors[i % 4])
        << i;

  // Sixteen to a page: three pages, turned by gaze and click.
  const struct {
    const char* turn;  // the page button clicked first
    size_t first, count;
    const char* label;
  } pages[] = {{nullptr, 0, 16, "1 / 3"},
               {kNextPage.c_str(), 16, 16, "2 / 3"},
               {kNextPage.c_str(), 32, 9, "3 / 3"},
               {kPreviousPage.c_str(), 16, 16, "2 / 3"},
               {kNextPage.c_str(), 32, 9, "3 / 3"}};
  for (const auto& page : pages) {
    SCOPED_TRACE(page.label);
    if (page.turn) {
      ASSERT_TRUE(Click(page.turn));
    }
    EXPECT_EQ(ShownCaptions(), std::vector<std::string>(
                                   captions.begin() + static_cast<long>(page.first),
                                   captions.begin() + static_cast<long>(page.first + page.count)));
    EXPECT_EQ(TextAt(kPageLabel), page.label);
    EXPECT_EQ(Shown(kPreviousPage), page.first > 0);
    EXPECT_EQ(Shown(kNextPage), page.first + page.count < captions.size());
    ExpectAllWithinTheBackdrop();
  }

  ASSERT_TRUE(ClickEntry("KAI REEF40"));
  ASSERT_TRUE(WaitFor([&] { return !ProgressRequests().empty(); }));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(ProgressRequests()[0].Fields()[0], (FormField{"userId", "s40"}));
  EXPECT_EQ(TextAt(kUserName), "CLASS: Whole Class\n   SCIENTIST: Kai Reef40");

  // Offered again, the list starts on its first page.
  ASSERT_TRUE(Click(kSwitch));
  EXPECT_EQ(ShownCaptions().front(), "KAI REEF01");
  EXPECT_EQ(TextAt(kPageLabel), "1 / 3");
}

TEST_F(MainMenuClassListTest, AShortListShowsWholeWithoutPageControls) {
  AddClass("ab3cd",
           ClassAnswer("C-17", "Reef Lab", {{"s1", "Zoë", "Ortiz"}, {"s2", "Ana", "Ábrego"}}, {}));
  Launch();
  ASSERT_TRUE(Click(kLogIn));
  Type("AB3CD");
  ASSERT_TRUE(WaitFor([] { return Shown(kSelector); }));
  EXPECT_EQ(ShownCaptions(), (std::vector<std::string>{"ANA ÁBREGO", "ZOË ORTIZ"}));
  EXPECT_FALSE(Shown(kNextPage));
  EXPECT_FALSE(Shown(kPreviousPage));
  EXPECT_EQ(TextAt(kPageLabel), "");
  ExpectAllWithinTheBackdrop();
}

}  // namespace
