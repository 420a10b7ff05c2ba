#pragma once
// Loading and unloading scenes by name: single or additive, at once or in the background with
// activation held back (progress stops at 0.9 until activation is allowed).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Event.h"
#include "platform/core/Scene.h"

namespace platform {

/// @brief How a load treats the scenes already loaded.
enum class LoadSceneMode { Single, Additive };

/// @brief A scene load or unload in progress.
class AsyncOperation {
 public:
  /// @brief 0 to 0.9 while loading, 0.9 while activation is held back, 1 when done.
  [[nodiscard]] float progress() const noexcept { return progress_; }
  [[nodiscard]] bool isDone() const noexcept { return done_; }
  /// @brief Whether the loaded scene may replace or join the others. Default true.
  bool allowSceneActivation = true;
  [[nodiscard]] const std::string& sceneName() const noexcept { return name_; }
  /// @brief True when the scene could not be found or read, or its file refused to load.
  [[nodiscard]] bool failed() const noexcept { return failed_; }

 private:
  friend class SceneManager;
  std::string name_;
  LoadSceneMode mode_ = LoadSceneMode::Single;
  bool unload_ = false;
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
  int framesLoading_ = 0;
  std::function<void(Scene&)> build_;
};

/// @brief The loaded scenes. Static operations on the current engine.
class SceneManager {
 public:
  /// @brief Builds a scene in code instead of from a content file (tests, generated scenes).
  using Builder = std::function<void(Scene&)>;
  static void RegisterBuilder(const std::string& name, Builder builder);
  static void ClearBuilders();
  /// @brief True when a scene of this name can be loaded.
  [[nodiscard]] static bool CanLoad(const std::string& name);

  /// @brief Loads now when no frame is running, else at the end of the current frame.
  static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  /// @brief Loads in the background over the next frames.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  /// @brief Unloads a scene at the end of the frame.
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

  /// @brief The scene new objects go to. Do not store the reference across frames.
  [[nodiscard]] static Scene& GetActiveScene();
  static void SetActiveScene(Scene& scene);
  [[nodiscard]] static Scene* GetSceneByName(const std::string& name);
  /// @brief Loaded scenes in load order, not counting the persistent one.
  [[nodiscard]] static std::vector<Scene*> LoadedScenes();
  [[nodiscard]] static int sceneCount();
  /// @brief The loaded scene at `index` in load order (0 to `sceneCount` - 1), or null.
  /// Do not store the pointer across frames.
  [[nodiscard]] static Scene* GetSceneAt(int index);

  /// @brief Raised after a scene has been loaded and its objects have had Awake and OnEnable.
  static Event<Scene&, LoadSceneMode>& sceneLoaded();
  /// @brief Raised before a scene's objects are destroyed by an unload.
  static Event<Scene&>& sceneUnloaded();

  /// @brief Advances background loads, runs deferred loads and unloads.
  static void StepLoads(EngineKey);
  static void ApplyPending();
  static void Reset();

 private:
  static Scene& DoLoad(const std::string& name, LoadSceneMode mode, const Builder& build);
  static void DoUnload(Scene& scene);
};

}  // namespace platform
