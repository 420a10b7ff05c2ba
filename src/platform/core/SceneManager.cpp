/*
 * Keeps the engine's list of loaded scenes and changes it by name. A request is first turned into
 * a build function, so a scene that can't be built is refused before a loaded one is touched.
 * Outside a frame LoadScene acts at once; other accepted requests join one pending queue, which
 * StepLoads advances by a frame and ApplyPending empties from the front through DoLoad and
 * DoUnload. The queue, the builders and the two events are shared static state, while the scenes
 * and the active scene belong to the current engine.
 */
#include "platform/core/SceneManager.h"

#include <algorithm>
#include <map>

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"

namespace platform {
namespace {

// Reset empties the queue and both events but keeps the builders; ClearBuilders removes those.
struct LoaderState {
  std::map<std::string, SceneManager::Builder> builders;
  std::vector<std::shared_ptr<AsyncOperation>> pending;  // background loads and deferred work
  Event<Scene&, LoadSceneMode> loaded;
  Event<Scene&> unloaded;
};
// Made on the first call, so a builder can be registered during static initialisation in another
// file.
LoaderState& State() {
  static LoaderState s;
  return s;
}

// Background loads take a few frames before they reach 0.9, as a real loader would.
constexpr int kFramesToLoad = 3;

}  // namespace

void SceneManager::RegisterBuilder(const std::string& name, Builder builder) {
  State().builders[name] = std::move(builder);
}
void SceneManager::ClearBuilders() {
  State().builders.clear();
}

// True here means a builder or a file exists, not that the load will succeed: a file with mistakes
// is only refused when MakeBuild reads it.
bool SceneManager::CanLoad(const std::string& name) {
  return State().builders.count(name) || SceneLoader::Exists(name);
}

Scene& SceneManager::DoLoad(const std::string& name, LoadSceneMode mode, const Builder& build) {
  Engine& e = Engine::Current();
  if (mode == LoadSceneMode::Single) {
    // The pointers are copied first because DoUnload erases from the list walked here.
    std::vector<Scene*> old;
    for (auto& s : e.scenes({})) old.push_back(s.get());
    for (Scene* s : old) DoUnload(*s);
  }
  e.scenes({}).push_back(std::make_unique<Scene>(name));
  SceneObject::ShapeChanged({});
  Scene& scene = *e.scenes({}).back();
  // Set before `build` runs, so a parentless SceneObject::Create inside a builder lands in the new
  // scene on a single load. On an additive load it lands in the scene that was already active.
  if (mode == LoadSceneMode::Single || !e.activeScene({})) e.activeScene({}) = &scene;
  // Objects are made first and woken after, so every Awake can find the whole scene.
  build(scene);
  for (SceneObject* root : scene.GetRootGameObjects())
    if (Object::IsAlive(root->handle())) root->RunAwakeAndEnable({});
  State().loaded.Raise(scene, mode);
  return scene;
}

// Handlers of the unload event run first and still find the objects intact; TearDown then calls
// the components' OnDisable and OnDestroy, and the memory goes last.
void SceneManager::DoUnload(Scene& scene) {
  Engine& e = Engine::Current();
  State().unloaded.Raise(scene);
  scene.loaded_ = false;
  for (SceneObject* root : scene.GetRootGameObjects()) root->TearDown();
  auto& list = e.scenes({});
  auto it = std::find_if(list.begin(), list.end(), [&](auto& s) { return s.get() == &scene; });
  // Holds the scene until this function returns, so its objects are freed only after the list and
  // the active scene have stopped referring to it.
  std::unique_ptr<Scene> dying;
  if (it != list.end()) {
    dying = std::move(*it);
    list.erase(it);
  }
  SceneObject::ShapeChanged({});
  if (e.activeScene({}) == &scene) e.activeScene({}) = list.empty() ? nullptr : list.front().get();
}

namespace {
// How scene `name` is built, or empty (with the reason logged) when it can't be.
SceneManager::Builder MakeBuild(const std::string& name) {
  auto& b = State().builders;
  // A registered builder wins over a file of the same name. It is returned as a copy, so a queued
  // load still works after ClearBuilders.
  if (auto it = b.find(name); it != b.end()) return it->second;
  auto doc = SceneLoader::Read(name);
  if (!doc) {
    // A file with mistakes refuses to load: the scenes stay as they are.
    Log::Error("Scene '" + name + "' couldn't be loaded: " +
               (SceneLoader::Exists(name) ? SceneLoader::PathOf(name) + " has mistakes"
                                          : std::string("no scene of that name")));
    return {};
  }
  // The file is read and checked when the load is requested; the lambda shares the prepared
  // description and keeps it alive until the build runs.
  return [doc, path = SceneLoader::PathOf(name)](Scene& scene) {
    SceneLoader::BuildPrepared(scene, doc, path);
  };
}
}  // namespace

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  auto build = MakeBuild(name);
  if (!build) return;
  if (!Engine::Current().inFrame()) {
    DoLoad(name, mode, build);
    return;
  }
  // During a frame the load must wait, since a single load would tear down objects whose own code
  // may be making this call.
  auto op = std::make_shared<AsyncOperation>();
  op->name_ = name;
  op->mode_ = mode;
  op->build_ = std::move(build);
  op->framesLoading_ = kFramesToLoad;  // ready at once: it runs at the end of this frame
  op->progress_ = 0.9f;
  State().pending.push_back(op);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name,
                                                             LoadSceneMode mode) {
  auto op = std::make_shared<AsyncOperation>();
  op->name_ = name;
  op->mode_ = mode;
  op->build_ = MakeBuild(name);
  if (!op->build_) {
    // A refused load is done at once and never queued, with progress still 0, so a caller waiting
    // on `isDone` has to look at `failed` too.
    op->failed_ = true;
    op->done_ = true;
    return op;
  }
  State().pending.push_back(op);
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  op->name_ = name;
  op->unload_ = true;
  op->progress_ = 0.9f;
  op->framesLoading_ = kFramesToLoad;
  if (!GetSceneByName(name)) {
    op->failed_ = true;
    op->done_ = true;
    return op;
  }
  State().pending.push_back(op);
  return op;
}

// With three frames to load, successive calls give progress 0.3, 0.6 and 0.9. Loads waiting behind
// a held one advance as well.
void SceneManager::StepLoads(EngineKey) {
  for (auto& op : State().pending) {
    if (op->unload_ || op->framesLoading_ >= kFramesToLoad) continue;
    ++op->framesLoading_;
    // Exactly 0.9 once loaded, so that a caller's "progress >= 0.9" sees the load as ready.
    op->progress_ = op->framesLoading_ >= kFramesToLoad
                        ? 0.9f
                        : 0.9f * static_cast<float>(op->framesLoading_) / kFramesToLoad;
  }
}

void SceneManager::ApplyPending() {
  auto& pending = State().pending;
  // Loads finish in the order they were started; one held back holds back those after it.
  while (!pending.empty()) {
    // The shared pointer is copied and the entry erased before any scene code runs: an Awake or an
    // event handler may queue another load, which can reallocate the vector.
    auto op = pending.front();
    if (op->framesLoading_ < kFramesToLoad || (!op->unload_ && !op->allowSceneActivation)) break;
    pending.erase(pending.begin());
    if (op->unload_) {
      // Looked up again by name, because a load ahead in the queue may have unloaded the scene
      // already; the operation then still ends as done.
      if (Scene* s = GetSceneByName(op->name_)) DoUnload(*s);
    } else {
      DoLoad(op->name_, op->mode_, op->build_);
    }
    op->progress_ = 1;
    op->done_ = true;
  }
}

void SceneManager::Reset() {
  State().pending.clear();
  State().loaded.Clear();
  State().unloaded.Clear();
}

// Never returns null, but may add a scene to the list as a side effect, without raising the loaded
// event.
Scene& SceneManager::GetActiveScene() {
  Engine& e = Engine::Current();
  if (!e.activeScene({})) {
    // A program that has loaded nothing yet still has somewhere to put objects.
    e.scenes({}).push_back(std::make_unique<Scene>("Untitled"));
    SceneObject::ShapeChanged({});
    e.activeScene({}) = e.scenes({}).back().get();
  }
  return *e.activeScene({});
}

// The persistent scene is ignored, so new root objects don't end up there by default.
void SceneManager::SetActiveScene(Scene& scene) {
  if (!scene.isPersistent()) Engine::Current().activeScene({}) = &scene;
}

// The same scene can be loaded additively twice; the one loaded first is then found.
Scene* SceneManager::GetSceneByName(const std::string& name) {
  if (!Engine::Exists()) return nullptr;
  for (auto& s : Engine::Current().scenes({}))
    if (s->name() == name) return s.get();
  return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() {
  std::vector<Scene*> out;
  if (!Engine::Exists()) return out;
  for (auto& s : Engine::Current().scenes({})) out.push_back(s.get());
  return out;
}

int SceneManager::sceneCount() {
  return Engine::Exists() ? static_cast<int>(Engine::Current().scenes({}).size()) : 0;
}

Scene* SceneManager::GetSceneAt(int index) {
  if (!Engine::Exists() || index < 0) return nullptr;
  auto& scenes = Engine::Current().scenes({});
  return static_cast<size_t>(index) < scenes.size() ? scenes[index].get() : nullptr;
}

Event<Scene&, LoadSceneMode>& SceneManager::sceneLoaded() {
  return State().loaded;
}
Event<Scene&>& SceneManager::sceneUnloaded() {
  return State().unloaded;
}

}  // namespace platform
