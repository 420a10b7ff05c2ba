// What the engine's callers promise, checked in debug builds: a reference reached through after
// its target is gone, a component with no object, an object outside every scene, the engine
// asked for while none runs, a second engine. Release builds compile the checks away.
#include <gtest/gtest.h>

#include <functional>

#include "platform/base/Assert.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

using namespace platform;

namespace {

struct Beacon : Component {
  int pings = 0;
};

TEST(RefTest, ReachingThroughADestroyedOrMissingTargetStopsNamingTheType) {
  if (!kAssertsOn) GTEST_SKIP() << "checks are compiled out of this build";
  Engine engine;
  Beacon& beacon = SceneObject::Create("Beacon").AddComponent<Beacon>();
  Ref<Beacon> ref(&beacon);
  Ref<SceneObject> object(&beacon.gameObject());
  ref->pings = 1;  // alive: no check fires
  SceneObject::DestroyImmediate(beacon.gameObject());
  EXPECT_FALSE(ref);  // asking is always allowed
  EXPECT_DEATH(ref->pings = 2,
               "Ref<\\(anonymous namespace\\)::Beacon> dereferenced after its target was "
               "destroyed");
  EXPECT_DEATH((*object).SetName("x"),
               "Ref<platform::SceneObject> dereferenced after its target was destroyed");
  EXPECT_DEATH(Ref<Beacon>()->pings = 3,
               "Ref<\\(anonymous namespace\\)::Beacon> dereferenced "
               "with no target");
}

TEST(PreconditionTest, BrokenPromisesOfTheEngineStopWithTheirMessage) {
  if (!kAssertsOn) GTEST_SKIP() << "checks are compiled out of this build";
  const struct {
    const char* name;
    std::function<void()> act;
    const char* message;
  } cases[] = {
      {"engine asked for while none runs", [] { Engine::Current().Tick(0.1f); },
       "the engine was asked for while none is running"},
      {"a second engine",
       [] {
         Engine first;
         Engine second;
       },
       "a second engine was created while one is running"},
      {"a missing engine system",
       [] {
         Engine engine;
         engine.AddSystem(nullptr);
       },
       "an engine system added that does not exist"},
      {"a component on no object", [] { Beacon().gameObject().SetActive(false); },
       "a component used before it was added to an object"},
      {"an object outside every scene", [] { (void)SceneObject("Drifter").scene().name(); },
       "scene object 'Drifter' belongs to no scene"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DEATH(c.act(), c.message);
  }
}

}  // namespace
