// The pointer: gaze or mouse ray against colliders and UI, enter/exit/click to the nearest
// receiver, and what blocks it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/input/PointerReticle.h"
#include "platform/input/PointerSystem.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

// Shared log of what the pointer sent, in order. It sits at namespace scope so that listeners
// without captures can write to it, and it outlives a test, hence the clear in SetUp.
std::vector<std::string> events;

class PointerTest : public ::testing::Test {
 protected:
  // Runs after the `engine` member is built, so the camera is made under a live engine. In gaze
  // mode the pointer's ray follows this camera, which starts at the origin looking along +z.
  void SetUp() override {
    events.clear();
    auto& eye = SceneObject::Create("Main Camera");
    eye.SetTag("MainCamera");
    camera = &eye.AddComponent<Camera>();
  }

  void Aim(Vector3 at) { camera->transform().LookAt(at); }
  void Frame() { engine.Tick(1.0f / 60); }
  // Queues a press and a release at once. Input plays one change per frame, so two frames are
  // needed for both to arrive. A new aim or mouse position needs no frame of its own first, since
  // the first frame here also moves the pointer. Without a name, mouse button 0 is used.
  void Click(const char* button = nullptr) {
    if (button)
      Input::SetButton(button, true), Input::SetButton(button, false);
    else
      Input::SetMouseButton(0, true), Input::SetMouseButton(0, false);
    Frame();  // down and click
    Frame();  // up
  }

  // An organism: a ball whose every pointer event is written to `events`.
  static EventTrigger& Organism(const std::string& name, Vector3 at) {
    auto& obj = SceneObject::Create(name);
    obj.transform().localPosition = at;
    // The default ball has a radius of 0.5: one centred at z 5 is hit at z 4.5.
    obj.AddComponent<SphereCollider>();
    auto& trigger = obj.AddComponent<EventTrigger>();
    // Both strings are copied into the listener, because `name` is a reference to the caller's
    // argument and may be gone when the event arrives.
    for (auto [type, what] : {std::pair{EventTriggerType::PointerEnter, "enter"},
                              {EventTriggerType::PointerExit, "exit"},
                              {EventTriggerType::PointerDown, "down"},
                              {EventTriggerType::PointerUp, "up"},
                              {EventTriggerType::PointerClick, "click"}})
      trigger.AddEntry(type,
                       [name, what = std::string(what)] { events.push_back(name + "." + what); });
    return trigger;
  }

  // A world canvas 3 units ahead with one button; returns the button.
  static Button& CanvasWithButton(Vector3 at = {0, 0, 3}) {
    auto& canvas = SceneObject::Create("Canvas");
    canvas.transform().localPosition = at;
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<GraphicRaycaster>();
    canvas.AddComponent<CanvasGroup>();
    auto& obj = SceneObject::Create("Button", &canvas);
    obj.AddComponent<RectTransform>().sizeDelta = {1, 0.5f};
    auto& button = obj.AddComponent<Button>();
    button.onClick.AddListener([] { events.push_back("Button.onClick"); });
    return button;
  }

  Engine engine;
  Camera* camera = nullptr;
};

TEST_F(PointerTest, GazeAcrossTwoOrganismsSendsExitBeforeEnterAndClicksTheOneInView) {
  Organism("Clownfish", {-2, 0, 5});
  Organism("Grouper", {2, 0, 5});
  Frame();  // looking between them: nothing
  Aim({-2, 0, 5});
  Frame();
  Click();
  Aim({2, 0, 5});
  Frame();
  Click("XRI_Right_Trigger");
  Aim({0, 10, 5});
  Frame();
  // Moving from one ball to the other takes a single frame, which sends Clownfish.exit first and
  // Grouper.enter second. The named trigger gives the same down, click, up as the mouse button.
  EXPECT_EQ(events, (std::vector<std::string>{"Clownfish.enter", "Clownfish.down",
                                              "Clownfish.click", "Clownfish.up", "Clownfish.exit",
                                              "Grouper.enter", "Grouper.down", "Grouper.click",
                                              "Grouper.up", "Grouper.exit"}));
  EXPECT_EQ(PointerSystem::CurrentTarget(), nullptr);
}

TEST_F(PointerTest, AHitOnAChildGoesToTheNearestParentThatListens) {
  auto& snail = Organism("ConeSnail", {0, 0, 5});
  // With the parent's own collider off, the shell is the one thing the ray can hit, so reaching
  // the snail proves the climb from the hit object to its parent.
  snail.gameObject().GetComponent<SphereCollider>()->SetEnabled(false);
  auto& shell = SceneObject::Create("Shell", &snail.gameObject());
  shell.AddComponent<SphereCollider>();
  Frame();
  EXPECT_EQ(PointerSystem::CurrentTarget(), &snail.gameObject());
  EXPECT_EQ(PointerSystem::CurrentHitObject(), &shell);
  EXPECT_NEAR(PointerSystem::LastHitPoint().z, 4.5f, 1e-4);
  // A disabled trigger is no receiver: the pointer passes it by.
  snail.SetEnabled(false);
  Frame();
  EXPECT_EQ(PointerSystem::CurrentTarget(), nullptr);
  // No exit follows: a trigger that has been disabled gets no event when the pointer leaves it.
  EXPECT_EQ(events, (std::vector<std::string>{"ConeSnail.enter"}));
}

TEST_F(PointerTest, WhatStopsAButtonBeingClicked) {
  struct Case {
    const char* name;
    void (*change)(Button& button);
    bool clicked;
    const char* receiver;  // the object the pointer rests on afterwards
  };
  // The receiver tells two kinds of refusal apart. A button that is not interactable still stops
  // the ray, so the pointer rests on it and the click is lost; when the canvas, raycaster, group
  // or button lets the ray by, it goes on to the fish behind.
  const Case cases[] = {
      {"Nothing", [](Button&) {}, true, "Button"},
      {"RaycasterDisabled",
       [](Button& b) {
         b.gameObject().parent()->GetComponent<GraphicRaycaster>()->SetEnabled(false);
       },
       false, "Fish"},
      {"GroupNotInteractable",
       [](Button& b) {
         b.gameObject().parent()->GetComponent<CanvasGroup>()->interactable = false;
       },
       false, "Button"},
      {"GroupLetsRaysThrough",
       [](Button& b) {
         b.gameObject().parent()->GetComponent<CanvasGroup>()->blocksRaycasts = false;
       },
       false, "Fish"},
      {"CanvasDisabled",
       [](Button& b) { b.gameObject().parent()->GetComponent<Canvas>()->SetEnabled(false); }, false,
       "Fish"},
      {"ButtonHidden", [](Button& b) { b.gameObject().SetActive(false); }, false, "Fish"},
      {"ButtonNotInteractable", [](Button& b) { b.interactable = false; }, false, "Button"},
  };
  for (const Case& c : cases) {
    events.clear();
    Organism("Fish", {0, 0, 8});  // behind the canvas
    Button& button = CanvasWithButton();
    c.change(button);
    Frame();
    Click();
    const bool clicked = std::find(events.begin(), events.end(), "Button.onClick") != events.end();
    EXPECT_EQ(clicked, c.clicked) << c.name;
    ASSERT_TRUE(PointerSystem::CurrentTarget()) << c.name;
    EXPECT_EQ(PointerSystem::CurrentTarget()->name(), c.receiver) << c.name;
    SceneObject::DestroyImmediate(*SceneObject::FindIncludingInactive("Canvas"));
    SceneObject::DestroyImmediate(*SceneObject::Find("Fish"));
  }
}

TEST_F(PointerTest, ButtonsLightUpUnderThePointerAndTellTheirHandlers) {
  struct HoverText : Component, PointerHandler {
    void OnPointerEnter() override { events.push_back("hover.enter"); }
    void OnPointerExit() override { events.push_back("hover.exit"); }
  };
  Button& button = CanvasWithButton();
  button.gameObject().AddComponent<HoverText>();
  Frame();
  EXPECT_TRUE(button.isHighlighted);
  Input::SetMouseButton(0, true);
  Frame();
  EXPECT_TRUE(button.isPressed);
  Input::SetMouseButton(0, false);
  Frame();
  EXPECT_FALSE(button.isPressed);
  Aim({0, 5, 3});
  Frame();
  EXPECT_FALSE(button.isHighlighted);
  EXPECT_EQ(events, (std::vector<std::string>{"hover.enter", "Button.onClick", "hover.exit"}));
  // Hidden while lit, it comes back unlit once the pointer has moved away.
  Aim({0, 0, 3});
  Frame();
  button.gameObject().SetActive(false);
  Aim({0, 5, 3});
  Frame();
  button.gameObject().SetActive(true);
  // No frame runs after SetActive(true), so the highlight has to be gone without help from a
  // further pointer update.
  EXPECT_FALSE(button.isHighlighted);
}

TEST_F(PointerTest, UiInFrontOfAColliderWinsAndAColliderInFrontOfUiWins) {
  Organism("Fish", {0, 0, 5});
  CanvasWithButton({0, 0, 3});
  Frame();
  EXPECT_EQ(PointerSystem::CurrentTarget()->name(), "Button");
  // The nearest hit wins, whatever its kind. The fish's surface is at z 4.5: the canvas at 3 lies
  // in front of it, and at 7 behind it.
  SceneObject::Find("Canvas")->transform().localPosition = {0, 0, 7};
  Frame();
  EXPECT_EQ(PointerSystem::CurrentTarget()->name(), "Fish");
}

TEST_F(PointerTest, EntriesMayBeAddedAndRemovedWhileTheSceneRuns) {
  // A hunting spot: its hunt starts on the first pointer entry only.
  auto& spot = SceneObject::Create("HuntingSpot");
  spot.transform().localPosition = {0, 0, 5};
  spot.AddComponent<SphereCollider>();
  auto& trigger = spot.AddComponent<EventTrigger>();
  trigger.AddEntry(EventTriggerType::PointerExit, [] { events.push_back("exit"); });
  // The listener needs its own id, which AddEntry returns after the listener has been made.
  // Capturing `hunt` by reference solves that: the id is in place before a frame can run the call.
  uint64_t hunt = 0;
  hunt = trigger.AddEntry(EventTriggerType::PointerEnter, [&] {
    events.push_back("hunt");
    EXPECT_TRUE(trigger.RemoveEntry(hunt));  // from inside its own call
    trigger.AddEntry(EventTriggerType::PointerClick, [] { events.push_back("click"); });
  });
  // Pass 0 enters, giving hunt, and leaves, giving exit. Pass 1 enters with no enter entry left,
  // so just the second exit is added. The loop ends aimed at the spot again, ready for the click
  // entry that the hunt added.
  for (int pass = 0; pass < 2; ++pass) {
    Frame();
    Aim({0, 10, 5});
    Frame();
    Aim({0, 0, 5});
  }
  Frame();
  Click();
  EXPECT_EQ(events, (std::vector<std::string>{"hunt", "exit", "exit", "click"}));
  EXPECT_EQ(trigger.RemoveEntries(EventTriggerType::PointerExit), 1u);
  EXPECT_FALSE(trigger.Has(EventTriggerType::PointerEnter));
}

TEST_F(PointerTest, AReceiverDestroyedOrHiddenWhilePointedAtIsForgottenSafely) {
  auto& fish = Organism("Fish", {0, 0, 5});
  // Added after the entry that records the click, and Destroy waits until the frame ends, so
  // Fish.click is still logged.
  fish.AddEntry(EventTriggerType::PointerClick, [&] { SceneObject::Destroy(fish.gameObject()); });
  Frame();
  Input::SetMouseButton(0, true);
  Frame();  // the click destroys the fish at the end of this frame, the button still held
  // `fish` is a dangling reference from here on, so the object is looked up by name.
  EXPECT_EQ(SceneObject::Find("Fish"), nullptr);
  Input::SetMouseButton(0, false);
  Frame();  // the up has no one to go to
  EXPECT_EQ(PointerSystem::CurrentTarget(), nullptr);

  auto& other = Organism("Wrasse", {0, 0, 6});
  Frame();
  other.gameObject().SetActive(false);
  Frame();
  EXPECT_EQ(PointerSystem::CurrentTarget(), nullptr);
  other.gameObject().SetActive(true);
  Frame();
  // A destroyed or hidden receiver is sent no exit, and the fish gets no up either. Shown again
  // under a still pointer, the Wrasse counts as newly entered, hence its second enter.
  EXPECT_EQ(events, (std::vector<std::string>{"Fish.enter", "Fish.down", "Fish.click",
                                              "Wrasse.enter", "Wrasse.enter"}));
}

TEST_F(PointerTest, MouseModeCastsThroughTheMouseAndReachesScreenCanvases) {
  Camera::screenWidth = 1000;
  Camera::screenHeight = 500;
  auto& screen = SceneObject::Create("Screen Canvas");
  screen.AddComponent<Canvas>().renderMode = RenderMode::ScreenSpace;
  screen.AddComponent<GraphicRaycaster>();
  auto& quit = SceneObject::Create("Quit", &screen);
  // Screen canvases are laid out in pixels. Centred on (900, 450) and 100 by 50 in size, the
  // button covers x 850 to 950 and y 425 to 475: (920, 440) is on it, (700, 440) beside it.
  quit.transform().localPosition = {900, 450, 0};
  quit.AddComponent<RectTransform>().sizeDelta = {100, 50};
  quit.AddComponent<Button>().onClick.AddListener([] { events.push_back("quit"); });
  Organism("Fish", {0, 0, 5});

  PointerSystem::SetMode(PointerMode::Mouse);
  Input::SetMousePosition({500, 250});  // the middle of the view: the fish
  Frame();
  EXPECT_EQ(PointerSystem::CurrentTarget()->name(), "Fish");
  // Click follows without a frame between, so its first frame sends the fish its exit and then
  // presses Quit. The fish gets no down or click.
  Input::SetMousePosition({920, 440});
  Click();
  EXPECT_EQ(events, (std::vector<std::string>{"Fish.enter", "Fish.exit", "quit"}));
  Input::SetMousePosition({700, 440});  // beside the button, and off the fish
  Frame();
  EXPECT_EQ(PointerSystem::CurrentTarget(), nullptr);
  Camera::screenWidth = 1920;
  Camera::screenHeight = 1080;
}

struct MenuController : Component {
  std::vector<std::string> started;
  void ClickHandler_StartDive(const std::string& scene) { started.push_back(scene); }
};
[[maybe_unused]] const bool kStartDive =
    Handlers::Add("ClickHandler_StartDive", &MenuController::ClickHandler_StartDive);

TEST_F(PointerTest, AButtonInASceneFileIsClickedByLookingAtItAndPressing) {
  ComponentRegistry::Add<MenuController>("MenuController");
  const auto root = std::filesystem::path(::testing::TempDir()) / "pointer-content";
  std::filesystem::create_directories(root / "scenes");
  // The unnamed stream is destroyed at the end of this statement, which closes the file, so the
  // scene is complete on disk before it is loaded.
  std::ofstream(root / "scenes" / "Menu.json") << R"({"objects": [
    {"name": "Player", "position": [0, 1.6, 0], "rotation": [0, 30, 0], "tag": "MainCamera",
     "components": [{"type": "Camera"}],
     "children": [{"name": "ReticlePointer", "components": [{"type": "PointerReticle"}]}]},
    {"name": "Menu", "components": [{"type": "MenuController"}]},
    {"name": "Button Canvas", "position": [1, 1.6, 1.7320508], "rotation": [0, 30, 0],
     "components": [{"type": "Canvas", "renderMode": "world"}, {"type": "GraphicRaycaster"}],
     "children": [
       {"name": "DiveButton", "components": [
         {"type": "RectTransform", "sizeDelta": [0.6, 0.2]},
         {"type": "Button", "onClick": [{"target": "Menu", "method": "ClickHandler_StartDive",
                                         "arg": "Tag"}]}],
        "children": [{"name": "Text", "components": [{"type": "Text", "text": "TAG DIVE"}]}]}]}
  ]})";
  // The content root is shared by the whole program, so the old one goes back as soon as the scene
  // is loaded.
  const std::string before = Application::contentRoot();
  Application::SetContentRoot(root.string());
  SceneManager::LoadScene("Menu");
  Application::SetContentRoot(before);

  Frame();
  EXPECT_EQ(PointerSystem::CurrentTarget(), SceneObject::Find("DiveButton"));
  // The player looks 30 degrees to the side from the same height. Two units along that line lie at
  // x = 2 sin 30 = 1 and z = 2 cos 30 = 1.7320508, where the file puts the canvas, so the hit
  // distance is 2.
  EXPECT_NEAR(PointerSystem::LastHitDistance(), 2, 1e-3);
  Click();
  auto* menu = SceneObject::Find("Menu")->GetComponent<MenuController>();
  EXPECT_EQ(menu->started, std::vector<std::string>{"Tag"});
  auto* reticle = SceneObject::Find("ReticlePointer")->GetComponent<PointerReticle>();
  EXPECT_TRUE(reticle->pointing);
  EXPECT_NEAR(reticle->hitDistance, 2, 1e-3);
}

}  // namespace

namespace {

// The pointer keeps the elements it can reach between frames: every change of the scene that
// decides what it reaches must still be seen at the next frame.
TEST_F(PointerTest, WhatThePointerReachesFollowsTheSceneAsItChanges) {
  auto& canvas = SceneObject::Create("Panel");
  canvas.transform().localPosition = {0, 0, 3};
  canvas.AddComponent<Canvas>();
  auto& raycaster = canvas.AddComponent<GraphicRaycaster>();
  auto& group = canvas.AddComponent<CanvasGroup>();
  // Two elements on one plane; the one made later is drawn on top, whenever it learnt to listen.
  auto& back = SceneObject::Create("Back", &canvas);
  back.AddComponent<RectTransform>().sizeDelta = {1, 1};
  auto& front = SceneObject::Create("Front", &canvas);
  front.AddComponent<RectTransform>().sizeDelta = {1, 1};
  auto& bare = SceneObject::Create("Elsewhere");
  // Runs exactly one frame before reading, so a change noticed a frame late fails its step.
  auto target = [&] {
    Frame();
    SceneObject* t = PointerSystem::CurrentTarget();
    return t ? t->name() : std::string("nothing");
  };
  // The steps build on each other and their order matters, unlike the separate cases in the tables
  // above. Front wins over Back although Back starts to listen later, because Front was created
  // later. Destroying Back leaves its reference dangling, so that step comes last. The changes
  // capture local objects, which takes std::function instead of a plain function pointer.
  const struct {
    const char* change;
    std::function<void()> apply;
    const char* target;
  } steps[] = {
      {"no element listens", [] {}, "nothing"},
      {"the front one listens", [&] { front.AddComponent<EventTrigger>(); }, "Front"},
      {"the back one listens too", [&] { back.AddComponent<Button>(); }, "Front"},
      {"rays pass the group", [&] { group.blocksRaycasts = false; }, "nothing"},
      {"rays stop again", [&] { group.blocksRaycasts = true; }, "Front"},
      {"the front one hidden", [&] { front.SetActive(false); }, "Back"},
      {"the front one shown", [&] { front.SetActive(true); }, "Front"},
      {"the raycaster off", [&] { raycaster.SetEnabled(false); }, "nothing"},
      {"the raycaster on", [&] { raycaster.SetEnabled(true); }, "Front"},
      {"the front one taken off the canvas", [&] { front.SetParent(&bare, true); }, "Back"},
      {"the back one destroyed", [&] { SceneObject::DestroyImmediate(back); }, "nothing"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.change);
    step.apply();
    EXPECT_EQ(target(), step.target);
  }
}

}  // namespace
