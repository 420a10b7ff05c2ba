// The frame loop's promises: lifecycle order, deferred destruction, references that notice
// destruction, and finding objects.
#include <gtest/gtest.h>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

using namespace platform;

namespace {

// Filled by every Recorder in the order the engine calls them; the fixture empties it before each
// test.
std::vector<std::string> calls;

// Writes each lifecycle call down as "id.Method", so that one list shows the order both within a
// component and between several.
struct Recorder : Component {
  std::string id;
  explicit Recorder(std::string i = "r") : id(std::move(i)) {}
  void Awake() override { calls.push_back(id + ".Awake"); }
  void OnEnable() override { calls.push_back(id + ".OnEnable"); }
  void Start() override { calls.push_back(id + ".Start"); }
  void Update() override { calls.push_back(id + ".Update"); }
  void LateUpdate() override { calls.push_back(id + ".LateUpdate"); }
  void OnDisable() override { calls.push_back(id + ".OnDisable"); }
  void OnDestroy() override { calls.push_back(id + ".OnDestroy"); }
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { calls.clear(); }
  // Each test gets a fixture of its own, and so a fresh engine with its own scenes and clock.
  Engine engine;
};

TEST_F(EngineTest, LifecycleRunsAwakeEnableThenStartBeforeFirstUpdate) {
  auto& obj = SceneObject::Create("Diver");
  obj.AddComponent<Recorder>("a");
  obj.AddComponent<Recorder>("b");
  // On a visible object Awake and OnEnable run inside AddComponent, so "a" is finished with both
  // before "b" exists. Start waits for the first frame.
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  calls.clear();
  engine.Tick(0.016f);
  // The frame goes phase by phase: everyone starts, then everyone updates, then everyone updates
  // late.
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update",
                                             "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(EngineTest, DeactivationDisablesAndReactivationDoesNotAwakeAgain) {
  auto& obj = SceneObject::Create("Fish");
  auto& child = SceneObject::Create("Fin", &obj);
  child.AddComponent<Recorder>("fin");
  calls.clear();
  obj.SetActive(false);
  // Only the parent was switched off; the child counts as inactive through it and is told so at
  // once.
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_EQ(calls, std::vector<std::string>{"fin.OnDisable"});
  engine.Tick(0.016f);
  EXPECT_EQ(calls.size(), 1u);  // no Start or Update while hidden
  obj.SetActive(true);
  engine.Tick(0.016f);
  // The list carries on from before. No frame ran before the object was hidden, so Start was still
  // owed and comes now, before the first Update, while Awake is not repeated.
  EXPECT_EQ(calls, (std::vector<std::string>{"fin.OnDisable", "fin.OnEnable", "fin.Start",
                                             "fin.Update", "fin.LateUpdate"}));
}

TEST_F(EngineTest, ComponentAddedToHiddenObjectAwakesWhenShown) {
  auto& obj = SceneObject::Create("Card");
  obj.SetActive(false);
  obj.AddComponent<Recorder>("c");
  // Not even Awake runs while the object is hidden; both calls come later, inside SetActive(true).
  EXPECT_TRUE(calls.empty());
  obj.SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
}

struct SelfDestroyer : Component {
  // Asks for its own object's end in the middle of the update pass, when the components after it
  // have yet to take their turns.
  void Update() override { SceneObject::Destroy(gameObject()); }
};

TEST_F(EngineTest, DestroyTakesEffectAtEndOfFrameAndRefsReadMissing) {
  auto& obj = SceneObject::Create("Popup");
  obj.AddComponent<SelfDestroyer>();
  auto& rec = obj.AddComponent<Recorder>("p");
  Ref<SceneObject> ref(&obj);
  Ref<Recorder> recRef(&rec);
  calls.clear();
  engine.Tick(0.016f);
  // The recorder after the destroyer still got its Update and LateUpdate in that frame.
  EXPECT_EQ(calls, (std::vector<std::string>{"p.Start", "p.Update", "p.LateUpdate", "p.OnDisable",
                                             "p.OnDestroy"}));
  // After the frame `obj` and `rec` refer to destroyed objects, so only the Refs may still be
  // asked.
  EXPECT_FALSE(ref);
  EXPECT_FALSE(recRef);
  EXPECT_EQ(SceneObject::Find("Popup"), nullptr);
}

TEST_F(EngineTest, DestroyImmediateRemovesAtOnce) {
  auto& obj = SceneObject::Create("Old");
  obj.AddComponent<Recorder>("o");
  Ref<SceneObject> ref(&obj);
  SceneObject::DestroyImmediate(obj);
  EXPECT_FALSE(ref);
  engine.Tick(0.016f);
  // A frame has run since the removal, and OnDestroy is still the last call: nothing reached the
  // component afterwards.
  EXPECT_EQ(calls.back(), "o.OnDestroy");
}

TEST_F(EngineTest, FindingByNameTagAndHiddenObjects) {
  auto& a = SceneObject::Create("Player");
  a.SetTag("Player");
  auto& b = SceneObject::Create("Hidden", &a);
  b.SetActive(false);
  EXPECT_EQ(SceneObject::Find("Player"), &a);
  EXPECT_EQ(SceneObject::FindWithTag("Player"), &a);
  // Find passes over hidden objects. FindIncludingInactive and FindChild don't, so each of them
  // still gives `b`.
  EXPECT_EQ(SceneObject::Find("Hidden"), nullptr);
  EXPECT_EQ(SceneObject::FindIncludingInactive("Hidden"), &b);
  EXPECT_EQ(a.FindChild("Hidden"), &b);
  EXPECT_EQ(b.Path(), "Player/Hidden");
}

TEST_F(EngineTest, SurvivingObjectsOutliveSingleSceneLoads) {
  SceneManager::RegisterBuilder("A", [](Scene& s) { SceneObject::CreateIn(s, "InA"); });
  SceneManager::RegisterBuilder("B", [](Scene& s) { SceneObject::CreateIn(s, "InB"); });
  SceneManager::LoadScene("A");
  auto& keeper = SceneObject::Create("Keeper");
  // Moves the object out of scene "A" into the persistent scene. Without this, loading "B" would
  // remove it together with "InA".
  SceneObject::DontDestroyOnLoad(keeper);
  SceneManager::LoadScene("B");
  EXPECT_EQ(SceneObject::Find("InA"), nullptr);
  EXPECT_NE(SceneObject::Find("InB"), nullptr);
  EXPECT_EQ(SceneObject::Find("Keeper"), &keeper);
  EXPECT_TRUE(keeper.scene().isPersistent());
  SceneManager::ClearBuilders();
}

TEST_F(EngineTest, BackgroundLoadWaitsAtNineTenthsUntilAllowed) {
  SceneManager::RegisterBuilder("Menu", [](Scene& s) { SceneObject::CreateIn(s, "Menu"); });
  SceneManager::RegisterBuilder("Tag", [](Scene& s) { SceneObject::CreateIn(s, "Reef"); });
  SceneManager::LoadScene("Menu");
  auto op = SceneManager::LoadSceneAsync("Tag");
  // Set before any frame runs, so that the load can't finish before it is told to wait.
  op->allowSceneActivation = false;
  engine.RunFrames(30);
  EXPECT_GE(op->progress(), 0.9f) << "ready: callers wait for 0.9 or more";
  // The check above rules out a value a hair below 0.9, which this tolerant comparison would let
  // through; this one rules out progress beyond 0.9.
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_NE(SceneObject::Find("Menu"), nullptr);
  op->allowSceneActivation = true;
  // A single frame is enough to finish the load, because everything but the switch of scenes was
  // ready.
  engine.Tick(0.016f);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(SceneObject::Find("Menu"), nullptr);
  EXPECT_NE(SceneObject::Find("Reef"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Tag");
  SceneManager::ClearBuilders();
}

TEST_F(EngineTest, TimeScaleStopsGameClockButNotRealClock) {
  engine.RunFrames(10, 0.1f);
  EXPECT_NEAR(Time::time(), 1.0f, 1e-4);
  Time::SetTimeScale(0);
  // Ten frames of 0.1 s pass on the real clock only: it goes from 1 s to 2 s while game time stays
  // at 1 s. Paused frames are counted too, hence 20.
  engine.RunFrames(10, 0.1f);
  EXPECT_NEAR(Time::time(), 1.0f, 1e-4);
  EXPECT_NEAR(Time::unscaledTime(), 2.0f, 1e-4);
  EXPECT_EQ(Time::frameCount(), 20);
}

}  // namespace
