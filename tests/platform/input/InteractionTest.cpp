// Input edges as the game reads them, and the UI widgets' own rules: buttons and their canvas
// groups, input fields, toggles, and their settings from a scene file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

using namespace platform;

namespace {

// ---- input edges ----

// One frame of a control as the game sees it: went down, held, went up.
struct Seen {
  bool down, held, up;
  bool operator==(const Seen&) const = default;
};

// The two lists run in step: entry n of setsBeforeFrame is sent just before the tick whose reading
// is compared with expected[n]. An empty inner list is a frame in which the driver says nothing,
// so both lists need the same length.
struct EdgeCase {
  const char* name;
  std::vector<std::vector<bool>> setsBeforeFrame;  // driver calls queued before each frame
  std::vector<Seen> expected;                      // what each frame shows
};

// Held is already true in the frame of the press and already false in the frame of the release,
// which is why kDown has two flags set and kUp has one.
constexpr Seen kDown{true, true, false}, kHeld{false, true, false}, kUp{false, false, true},
    kIdle{false, false, false};

// Input shows at most one change of a control per tick and keeps the rest queued. In
// PressAndReleaseBetweenFrames both calls come before frame 0, which shows the press; frame 1
// shows the release although nothing was sent for it. Four queued changes in TapTwiceBetweenFrames
// fill frames 0 to 3, so a fifth frame is needed to see the control idle. Repeating the current
// state makes no edge.
const std::vector<EdgeCase> kEdgeCases = {
    {"PressHoldRelease", {{true}, {}, {}, {false}, {}}, {kDown, kHeld, kHeld, kUp, kIdle}},
    {"PressAndReleaseBetweenFrames", {{true, false}, {}, {}}, {kDown, kUp, kIdle}},
    {"TapTwiceBetweenFrames",
     {{true, false, true, false}, {}, {}, {}, {}},
     {kDown, kUp, kDown, kUp, kIdle}},
    {"HoldingAgainChangesNothing", {{true}, {true}, {true}, {false}}, {kDown, kHeld, kHeld, kUp}},
    {"ReleaseWithoutPressIsNothing", {{false}, {}}, {kIdle, kIdle}},
};

enum class Control { Mouse, Named, Key };

// Set and Read have to pick the same button, name or key for a given Control; otherwise the reader
// would watch something the driver does not touch.
void Set(Control c, bool held) {
  switch (c) {
    case Control::Mouse:
      Input::SetMouseButton(0, held);
      break;
    case Control::Named:
      Input::SetButton("XRI_Right_Trigger", held);
      break;
    case Control::Key:
      Input::SetKey(KeyCode::Escape, held);
      break;
  }
}

Seen Read(Control c) {
  switch (c) {
    case Control::Mouse:
      return {Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0)};
    case Control::Named:
      return {Input::GetButtonDown("XRI_Right_Trigger"), Input::GetButton("XRI_Right_Trigger"),
              Input::GetButtonUp("XRI_Right_Trigger")};
    case Control::Key:
      break;
  }
  return {Input::GetKeyDown(KeyCode::Escape), Input::GetKey(KeyCode::Escape),
          Input::GetKeyUp(KeyCode::Escape)};
}

// Reads the input where game code does: inside Update.
struct InputReader : Component {
  Control control = Control::Mouse;
  std::vector<Seen> seen;
  void Update() override { seen.push_back(Read(control)); }
};

TEST(InputTest, EdgesFollowTheDriverOneEdgePerFrame) {
  for (Control control : {Control::Mouse, Control::Named, Control::Key})
    for (const EdgeCase& c : kEdgeCases) {
      // A new engine for each pair of control and case keeps a held state or a queued change from
      // leaking into the next one.
      Engine engine;
      auto& reader = SceneObject::Create("Reader").AddComponent<InputReader>();
      reader.control = control;
      engine.Tick(0.016f);  // Start runs; the reader reads from the next frame on
      // Drops whatever the warm-up tick recorded, so that seen[0] belongs to setsBeforeFrame[0].
      reader.seen.clear();
      for (const auto& sets : c.setsBeforeFrame) {
        for (bool held : sets) Set(control, held);
        engine.Tick(0.016f);
      }
      ASSERT_EQ(reader.seen.size(), c.expected.size()) << c.name;
      for (size_t f = 0; f < c.expected.size(); ++f)
        EXPECT_EQ(reader.seen[f], c.expected[f])
            << c.name << ", control " << static_cast<int>(control) << ", frame " << f;
    }
}

TEST(InputTest, ControlsAreIndependentAndUnknownOnesReadUnpressed) {
  Engine engine;
  // The mouse gets two changes and the key one before the same tick. Each control plays its own
  // changes: tick one shows both presses, tick two shows the mouse's release while the key has
  // nothing left to play and stays held.
  Input::SetMouseButton(0, true);
  Input::SetMouseButton(0, false);
  Input::SetKey(KeyCode::Return, true);
  Input::SetMouseButton(7, true);  // no such button: ignored
  engine.Tick(0.016f);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
  EXPECT_FALSE(Input::GetMouseButton(7));
  EXPECT_FALSE(Input::GetButton("XRI_Left_Trigger"));
  engine.Tick(0.016f);
  // The mouse's queued release does not hold up the key, which stays held.
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_TRUE(Input::GetKey(KeyCode::Return));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
}

TEST(InputTest, ANewEngineStartsWithNothingHeld) {
  {
    Engine engine;
    Input::SetButton("XRI_Left_Trigger", true);
    Input::SetMousePosition({10, 20});
    engine.Tick(0.016f);
    ASSERT_TRUE(Input::GetButton("XRI_Left_Trigger"));
  }
  Engine engine;
  engine.Tick(0.016f);
  EXPECT_FALSE(Input::GetButton("XRI_Left_Trigger"));
  // Dropping the held state must not look like a release to the game.
  EXPECT_FALSE(Input::GetButtonUp("XRI_Left_Trigger"));
  EXPECT_EQ(Input::mousePosition().x, 0);
}

// ---- buttons and canvas groups ----

class WidgetTest : public ::testing::Test {
 protected:
  Engine engine;
};

TEST_F(WidgetTest, ButtonClickHonoursItsOwnFlagAndEveryGroupAbove) {
  // The changes are lambdas without captures, which convert to plain function pointers; what they
  // alter comes in through the parameters. The tree is panel, inner, button, with a CanvasGroup on
  // the first two.
  struct Case {
    const char* name;
    void (*change)(SceneObject& panel, SceneObject& inner, Button& button);
    bool clicks;
  };
  const Case cases[] = {
      {"Plain", [](SceneObject&, SceneObject&, Button&) {}, true},
      {"ButtonNotInteractable",
       [](SceneObject&, SceneObject&, Button& b) { b.interactable = false; }, false},
      {"OuterGroupNotInteractable",
       [](SceneObject& p, SceneObject&, Button&) {
         p.GetComponent<CanvasGroup>()->interactable = false;
       },
       false},
      {"InnerGroupIgnoresTheOuterOne",
       [](SceneObject& p, SceneObject& inner, Button&) {
         p.GetComponent<CanvasGroup>()->interactable = false;
         // The outer group still refuses, but the inner one cuts the button off from groups above
         // it, and its own interactable flag is left on.
         inner.GetComponent<CanvasGroup>()->ignoreParentGroups = true;
       },
       true},
      {"DisabledGroupDoesNotCount",
       [](SceneObject& p, SceneObject&, Button&) {
         p.GetComponent<CanvasGroup>()->interactable = false;
         p.GetComponent<CanvasGroup>()->SetEnabled(false);
       },
       true},
      {"ButtonHidden",
       [](SceneObject&, SceneObject&, Button& b) { b.gameObject().SetActive(false); }, false},
      {"ButtonDisabled", [](SceneObject&, SceneObject&, Button& b) { b.SetEnabled(false); }, false},
  };
  for (const Case& c : cases) {
    auto& panel = SceneObject::Create(c.name);
    panel.AddComponent<CanvasGroup>();
    auto& inner = SceneObject::Create("Inner", &panel);
    inner.AddComponent<CanvasGroup>();
    auto& button = SceneObject::Create("Button", &inner).AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    c.change(panel, inner, button);
    EXPECT_EQ(button.Click(), c.clicks) << c.name;
    EXPECT_EQ(clicks, c.clicks ? 1 : 0) << c.name;
    SceneObject::DestroyImmediate(panel);
  }
}

TEST_F(WidgetTest, GroupsNestForRaysAndOpacity) {
  auto& outer = SceneObject::Create("Menu");
  auto& outerGroup = outer.AddComponent<CanvasGroup>();
  auto& inner = SceneObject::Create("Options", &outer);
  auto& innerGroup = inner.AddComponent<CanvasGroup>();
  auto& leaf = SceneObject::Create("Start", &inner);
  outerGroup.alpha = 0.5f;
  innerGroup.alpha = 0.5f;
  // Opacities multiply down the tree: 0.5 of the outer group times 0.5 of the inner gives 0.25.
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0.25f);
  EXPECT_TRUE(CanvasGroup::BlocksRaycasts(leaf));
  outerGroup.blocksRaycasts = false;
  EXPECT_FALSE(CanvasGroup::BlocksRaycasts(leaf));
  EXPECT_TRUE(CanvasGroup::BlocksRaycasts(SceneObject::Create("Elsewhere")));
}

TEST_F(WidgetTest, ButtonTintFollowsItsState) {
  auto& button = SceneObject::Create("Button").AddComponent<Button>();
  button.colors.normalColor = {1, 0, 0, 1};
  button.colors.highlightedColor = {0, 1, 0, 1};
  button.colors.pressedColor = {0, 0, 1, 1};
  button.colors.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
  EXPECT_EQ(button.currentColor(), (Color{1, 0, 0, 1}));
  // The states pile up without being cleared, which fixes their precedence: pressed beats
  // highlighted, and not interactable beats both.
  button.isHighlighted = true;
  EXPECT_EQ(button.currentColor(), (Color{0, 1, 0, 1}));
  button.isPressed = true;
  EXPECT_EQ(button.currentColor(), (Color{0, 0, 1, 1}));
  button.interactable = false;
  EXPECT_EQ(button.currentColor(), (Color{0.5f, 0.5f, 0.5f, 0.5f}));
}

// ---- input fields and toggles ----

struct CodeBox : Component {
  std::vector<std::string> got;
  void ManuallyEnterCode(const std::string& code) { got.push_back(code); }
};
// Registers the method under the name that scene files use, during static initialization and so
// before a test loads a scene. The constant exists just to make that call, hence maybe_unused.
[[maybe_unused]] const bool kCodeBoxHandler =
    Handlers::Add("ManuallyEnterCode", &CodeBox::ManuallyEnterCode);

TEST_F(WidgetTest, InputFieldKeepsToItsLimitInCharactersAndReportsChanges) {
  auto& obj = SceneObject::Create("CodeInput");
  auto& field = obj.AddComponent<InputField>();
  auto& shown = SceneObject::Create("Text", &obj).AddComponent<Text>();
  field.textComponent = &shown;
  field.characterLimit = 5;
  std::vector<std::string> changes;
  field.onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });

  field.SetText("abc");
  // Three characters are in and the limit is five, so d and é fit and xyz is dropped: five
  // characters in six bytes. The \xA9 escape ends at x because x is no hex digit; a letter from a
  // to f there would be read as part of the escape.
  field.Append("d\xC3\xA9xyz");  // "é" is two bytes but one character
  EXPECT_EQ(field.text(), "abcd\xC3\xA9");
  EXPECT_EQ(shown.text, "abcd\xC3\xA9");
  field.Append("q");  // full: no change, no report
  field.Backspace();  // takes the whole "é"
  EXPECT_EQ(field.text(), "abcd");
  // Three reports for four edits: the shortened append reports once, with the text that was kept.
  EXPECT_EQ(changes, (std::vector<std::string>{"abc", "abcd\xC3\xA9", "abcd"}));
  field.interactable = false;
  field.Append("z");
  EXPECT_EQ(field.text(), "abcd");
}

TEST_F(WidgetTest, TogglesFlipOnClickAndPassTheirStateToBindings) {
  auto& obj = SceneObject::Create("FriendsToggle");
  auto& toggle = obj.AddComponent<Toggle>();
  auto& check = SceneObject::Create("Checkmark", &obj).AddComponent<Image>();
  toggle.graphic = &check;
  std::vector<bool> seen;
  toggle.onValueChanged.AddListener([&](const bool& on) { seen.push_back(on); });
  toggle.OnPointerClick();
  EXPECT_FALSE(toggle.isOn());
  EXPECT_FALSE(check.enabled());
  toggle.SetIsOn(false);  // no change, no report
  toggle.interactable = false;
  toggle.OnPointerClick();
  EXPECT_FALSE(toggle.isOn());
  // One report in all: setting the same value and clicking while not interactable both stay
  // silent.
  EXPECT_EQ(seen, std::vector<bool>{false});
}

// ---- settings from a scene file ----

TEST_F(WidgetTest, WidgetsReadTheirSceneSettings) {
  // LogOut names its target by path and stands before CodeInput in the file, so a binding has to
  // reach an object listed later. The target "." is the object that holds the binding, here
  // CodeInput with its CodeBox.
  const auto doc = ParseJson(R"({"objects": [
    {"name": "Screen Canvas", "components": [{"type": "Canvas", "renderMode": "screen"},
                                             {"type": "GraphicRaycaster"}],
     "children": [
      {"name": "LogOut", "components": [
        {"type": "RectTransform", "sizeDelta": [160, 30], "pivot": [0, 1]},
        {"type": "CanvasGroup", "alpha": 0, "blocksRaycasts": false},
        {"type": "Button", "interactable": false,
         "colors": {"normalColor": [0.97, 0.38, 0.15], "highlightedColor": [1, 0.56, 0.29, 0.5],
                    "fadeDuration": 0.25},
         "onClick": [{"target": "Screen Canvas/CodeInput", "method": "ManuallyEnterCode",
                      "arg": "abcde"}]}],
       "children": [{"name": "Label", "components": [
         {"type": "Text", "text": "<size=9>LOGOUT</size>", "fontSize": 9}]}]},
      {"name": "CodeInput", "components": [
        {"type": "CodeBox"},
        {"type": "InputField", "characterLimit": 5, "text": "abcdefg",
         "onEndEdit": [{"target": ".", "method": "ManuallyEnterCode"}]}]}
     ]}]})");
  ASSERT_TRUE(doc);
  ComponentRegistry::Add<CodeBox>("CodeBox");
  SceneManager::RegisterBuilder("Menu",
                                [&](Scene& s) { SceneLoader::Build(s, *doc, "Menu.json"); });
  SceneManager::LoadScene("Menu");
  // The builder refers to the local `doc`, so it is removed before the test ends. By then
  // LoadScene has already built the scene, as the lookups below rely on.
  SceneManager::ClearBuilders();

  SceneObject* logout = SceneObject::Find("LogOut");
  ASSERT_TRUE(logout);
  EXPECT_EQ(SceneObject::Find("Screen Canvas")->GetComponent<Canvas>()->renderMode,
            RenderMode::ScreenSpace);
  // The pivot [0, 1] puts the origin at the left edge and the top: x is 0 times 160, and y is -1
  // times 30, so the rectangle runs from -30 up to 0.
  const Rect r = logout->GetComponent<RectTransform>()->rect();
  EXPECT_FLOAT_EQ(r.x, 0);
  EXPECT_FLOAT_EQ(r.y, -30);
  EXPECT_FLOAT_EQ(r.width, 160);
  EXPECT_FALSE(CanvasGroup::BlocksRaycasts(*logout));
  auto* button = logout->GetComponent<Button>();
  EXPECT_FALSE(button->interactable);
  // Three numbers in the file leave alpha at 1; the highlighted colour gives a fourth and gets
  // 0.5.
  EXPECT_EQ(button->colors.normalColor, (Color{0.97f, 0.38f, 0.15f, 1}));
  EXPECT_EQ(button->colors.highlightedColor.a, 0.5f);
  EXPECT_FLOAT_EQ(button->colors.fadeDuration, 0.25f);
  EXPECT_FLOAT_EQ(button->colors.colorMultiplier, 1);
  ASSERT_TRUE(button->label());
  EXPECT_EQ(button->label()->text, "<size=9>LOGOUT</size>");  // markup kept as text

  auto* code = SceneObject::Find("CodeInput");
  auto* field = code->GetComponent<InputField>();
  EXPECT_EQ(field->text(), "abcde");
  // The file switched the button off; left that way, Click would be refused and `got` would hold
  // one entry.
  button->interactable = true;
  button->Click();   // a fixed argument
  field->EndEdit();  // no argument: the field's text
  EXPECT_EQ(code->GetComponent<CodeBox>()->got, (std::vector<std::string>{"abcde", "abcde"}));
}

TEST_F(WidgetTest, BadWidgetSettingsNameTheFileAndObject) {
  // Three settings are bad, one on each component: an unknown render mode, a colour given as a
  // word and an unknown event. The PointerClick entry is well formed and names no target, which is
  // no error.
  const auto doc = ParseJson(R"({"objects": [{"name": "Buoy", "components": [
    {"type": "Canvas", "renderMode": "sideways"},
    {"type": "Button", "colors": {"normalColor": "red"}},
    {"type": "EventTrigger", "triggers": [
      {"event": "PointerHover", "calls": []},
      {"event": "PointerClick", "calls": [{"method": "ManuallyEnterCode"}]}]}
  ]}]})");
  ASSERT_TRUE(doc);
  LogCapture log;
  SceneManager::RegisterBuilder("Dive",
                                [&](Scene& s) { SceneLoader::Build(s, *doc, "Dive.json"); });
  SceneManager::LoadScene("Dive");
  SceneManager::ClearBuilders();
  // One error for each bad setting: the loader goes on after a bad value instead of giving up on
  // the object.
  EXPECT_EQ(log.Count(LogLevel::Error), 3u);
  for (const char* fragment : {"renderMode", "normalColor", "PointerHover"}) {
    bool found = false;
    for (const auto& line : log.Lines())
      found = found || (line.text.find(fragment) != std::string::npos &&
                        line.text.find("Dive.json: object 'Buoy'") != std::string::npos);
    EXPECT_TRUE(found) << fragment;
  }
  // The good entry is kept.
  auto* trigger = SceneObject::Find("Buoy")->GetComponent<EventTrigger>();
  ASSERT_EQ(trigger->triggers.size(), 1u);
  EXPECT_EQ(trigger->triggers[0].eventID, EventTriggerType::PointerClick);
}

}  // namespace
