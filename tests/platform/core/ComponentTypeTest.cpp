// What the engine learns once per component class: which types a component can be found as,
// and which frame steps it has. Finding and stepping must give what they gave when every
// component was asked every time.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

using namespace platform;

namespace {

// Shared by the components below, which append to it as they are stepped. A test that reads it
// clears it first, since entries from earlier tests stay.
std::vector<std::string> calls;

struct Listener {
  virtual ~Listener() = default;
};
struct Organism : Component {};
// Listener is no Component, so it is a separate base part of a Fish at its own address. Finding a
// fish as a Listener therefore needs a real cast and not just the component's pointer.
struct Fish : Organism, Listener {};
struct Clownfish : Fish {};
struct Coral : Component {};

TEST(ComponentTypeTest, AComponentIsFoundAsItsClassItsBasesAndItsInterfaces) {
  Engine engine;
  auto& reef = SceneObject::Create("Reef");
  auto& coral = reef.AddComponent<Coral>();
  auto& nemo = reef.AddComponent<Clownfish>();
  // Asked in turn, so that what one class learns cannot answer for another.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(reef.GetComponent<Coral>(), &coral);
    EXPECT_EQ(reef.GetComponent<Organism>(), &nemo);
    EXPECT_EQ(reef.GetComponent<Fish>(), &nemo);
    EXPECT_EQ(reef.GetComponent<Clownfish>(), &nemo);
    // The cast gives the address of the Listener part, which is what the search must return.
    EXPECT_EQ(reef.GetComponent<Listener>(), static_cast<Listener*>(&nemo));
    // Both components match here; the one added first wins.
    EXPECT_EQ(reef.GetComponent<Component>(), &coral);
    EXPECT_EQ(reef.GetComponents<Component>().size(), 2u);
    EXPECT_FALSE(coral.Is<Organism>());
    EXPECT_TRUE(nemo.Is<Listener>());
  }
  // Matching goes from a class up to its bases and not down: a plain Fish is no Clownfish, even
  // after a Clownfish was found as a Fish above.
  auto& plain = SceneObject::Create("Sand").AddComponent<Fish>();
  EXPECT_EQ(plain.gameObject().GetComponent<Clownfish>(), nullptr);
  EXPECT_EQ(plain.gameObject().GetComponent<Fish>(), &plain);
}

// A base that asks, while it is being taken apart, what its object is.
struct Shell : Component {
  std::function<void(Shell&)> onGone;
  // By the time this body runs, the derived part has been destroyed and the object's dynamic type
  // is Shell. Members are destroyed after the body, so onGone can still be called.
  ~Shell() override {
    if (onGone) onGone(*this);
  }
};
struct Snail : Shell {};

TEST(ComponentTypeTest, WhatAHalfDestroyedComponentSeesOfItselfIsNotLearntForItsClass) {
  Engine engine;
  // Starts as true, so the test also fails if the callback never runs.
  bool sawSnail = true;
  {
    auto& obj = SceneObject::Create("Cone");
    obj.AddComponent<Snail>().onGone = [&](Shell& s) { sawSnail = s.Is<Snail>(); };
    SceneObject::DestroyImmediate(obj);
  }
  EXPECT_FALSE(sawSnail) << "the snail part was already gone";
  // Had the answer given during destruction been kept for the whole class, this intact snail would
  // not be found as a Snail.
  auto& next = SceneObject::Create("Cone").AddComponent<Snail>();
  EXPECT_TRUE(next.Is<Snail>());
  EXPECT_EQ(next.gameObject().GetComponent<Snail>(), &next);
}

struct Updates : Component {
  void Update() override { calls.push_back("Updates.Update"); }
};
struct LateOnly : Component {
  void LateUpdate() override { calls.push_back("LateOnly.LateUpdate"); }
};
struct Everything : Component {
  void FixedUpdate() override { calls.push_back("Everything.FixedUpdate"); }
  void Update() override { calls.push_back("Everything.Update"); }
  void LateUpdate() override { calls.push_back("Everything.LateUpdate"); }
};
struct Hidden : Component {
 private:
  // Access is checked where a name is used, not in virtual dispatch, so a call through Component
  // still reaches this override.
  void Update() override { calls.push_back("Hidden.Update"); }
};
struct Inherits : Updates {};
struct Nothing : Component {};

TEST(ComponentTypeTest, EachClassIsSteppedOnlyForTheStepsItHas) {
  // No engine is made here: the steps are known from the class alone, without an instance.
  EXPECT_FALSE(ComponentType::Of<Nothing>().hasUpdate());
  EXPECT_FALSE(ComponentType::Of<Nothing>().hasFixedUpdate());
  EXPECT_FALSE(ComponentType::Of<LateOnly>().hasUpdate());
  EXPECT_TRUE(ComponentType::Of<LateOnly>().hasLateUpdate());
  EXPECT_TRUE(ComponentType::Of<Hidden>().hasUpdate()) << "a private override still counts";
  EXPECT_TRUE(ComponentType::Of<Inherits>().hasUpdate()) << "so does an inherited one";
  EXPECT_FALSE(ComponentType::Of<Inherits>().hasLateUpdate());
}

TEST(ComponentTypeTest, StepsRunInTheOrderComponentsWereAddedWhateverStepsTheyHave) {
  Engine engine;
  auto& a = SceneObject::Create("A");
  a.AddComponent<LateOnly>();
  a.AddComponent<Nothing>();
  a.AddComponent<Everything>();
  SceneObject::Create("B").AddComponent<Updates>();
  SceneObject::Create("C").AddComponent<Hidden>();
  SceneObject::Create("D").AddComponent<Inherits>();
  // Made where its class is not known at compile time: it is stepped for everything.
  struct Unknown : Component {
    void Update() override { calls.push_back("Unknown.Update"); }
  };
  SceneObject::Create("E").Attach(std::make_unique<Unknown>());
  calls.clear();
  // One fixed step's worth of time, so that FixedUpdate runs exactly once in this frame.
  engine.Tick(Time::fixedDeltaTime());
  // Each phase passes over all the components before the next begins. LateOnly was added first,
  // yet comes after every Update. The second "Updates.Update" comes from Inherits, which runs the
  // override of its base.
  EXPECT_EQ(calls, (std::vector<std::string>{"Everything.FixedUpdate", "Everything.Update",
                                             "Updates.Update", "Hidden.Update", "Updates.Update",
                                             "Unknown.Update", "LateOnly.LateUpdate",
                                             "Everything.LateUpdate"}));
}

TEST(ComponentTypeTest, ComponentsLeavingFrameAfterFrameLeaveTheOthersTheirTurns) {
  Engine engine;
  // Takes one object a frame, at the end of that frame.
  struct Eater : Component {
    std::vector<Ref<SceneObject>> prey;
    void Update() override {
      calls.push_back("Eater.Update");
      // Once the prey has run out, the eater still records its own turn but takes nothing more.
      if (prey.empty()) return;
      // The reference is tested before use, because the prey may have gone some other way. Destroy
      // waits for the end of the frame, so the prey still gets its remaining turns in this one.
      if (prey.front()) SceneObject::Destroy(*prey.front());
      prey.erase(prey.begin());
    }
  };
  auto& eater = SceneObject::Create("Eel").AddComponent<Eater>();
  auto& shrimp = SceneObject::Create("Shrimp");
  shrimp.AddComponent<Updates>();
  auto& crab = SceneObject::Create("Crab");
  crab.AddComponent<Everything>();
  SceneObject::Create("Ray").AddComponent<Updates>();
  eater.prey = {&shrimp, &crab};
  calls.clear();
  for (int frame = 0; frame < 3; ++frame) engine.Tick(0.001f);  // no fixed step yet
  // Frame one steps all four objects and ends with the shrimp gone. In frame two the crab still
  // gets its Update and LateUpdate before it goes too. In frame three only the eel and the ray are
  // left, and the ray hasn't lost a turn to either removal.
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "Eater.Update", "Updates.Update", "Everything.Update", "Updates.Update",
                       "Everything.LateUpdate",                                //
                       "Eater.Update", "Everything.Update", "Updates.Update",  //
                       "Everything.LateUpdate",                                //
                       "Eater.Update", "Updates.Update"}));
}

// Every change of shape a walk of the scenes can see, each followed by a search that must see
// it although the search before it was answered from what an earlier walk found.
TEST(ComponentTypeTest, FindingByTypeSeesEveryChangeOfTheScenes) {
  Engine engine;
  // The scene brings one Clownfish, which a search for Fish must count as well.
  SceneManager::RegisterBuilder(
      "Reef", [](Scene& s) { SceneObject::CreateIn(s, "Anemone").AddComponent<Clownfish>(); });
  auto& school = SceneObject::Create("School");
  auto& first = SceneObject::Create("First", &school).AddComponent<Fish>();
  auto& second = SceneObject::Create("Second", &school);
  second.AddComponent<Fish>();
  auto& cave = SceneObject::Create("Cave");
  cave.SetActive(false);
  // The steps build on each other, so their order matters. `shown` is the count among visible
  // objects, `all` includes the hidden ones.
  const struct {
    const char* change;
    std::function<void()> apply;
    size_t shown, all;
  } steps[] = {
      {"nothing yet", [] {}, 2, 2},
      {"a fish added", [&] { cave.AddComponent<Fish>(); }, 2, 3},
      {"the cave shown", [&] { cave.SetActive(true); }, 3, 3},
      {"a fish swims into the hidden cave",
       [&] {
         // The second fish is hidden by its new parent alone. Only the first still shows, while
         // all three exist: first, second and the cave's own.
         cave.SetActive(false);
         second.SetParent(&cave);
       },
       1, 3},
      {"a fish destroyed", [&] { SceneObject::Destroy(first); }, 0, 2},
      {"a scene loaded beside", [] { SceneManager::LoadScene("Reef", LoadSceneMode::Additive); }, 1,
       3},
      {"the cave destroyed", [&] { SceneObject::DestroyImmediate(cave); }, 1, 1},
  };
  // No frame runs between the steps. The destroyed fish must therefore drop out of the search as
  // soon as Destroy is called, although its removal waits for the end of a frame. Destroying the
  // cave takes its own fish and the second one with it, which leaves the loaded scene's Clownfish.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.change);
    step.apply();
    EXPECT_EQ(FindObjectsOfType<Fish>().size(), step.shown);
    EXPECT_EQ(FindObjectsOfType<Fish>(true).size(), step.all);
  }
  // Builders are registered by name with SceneManager, so "Reef" is removed before another test
  // can load it.
  SceneManager::ClearBuilders();
}

}  // namespace
