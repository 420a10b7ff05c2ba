#pragma once
// Data assets by name: materials, clips, mixers, animation controllers and the game's own data
// (dive-site set, boat-site set). An asset lives in content/data/<name>.json as a JSON object
// whose "kind" names its loader:
//
//   {"kind": "Material", "color": [1, 1, 1, 1], "floats": {"_Brightness": 0.43}}
//
// Each kind has one loader, added with `AddLoader`; the game adds loaders for its own types. A
// type may also be listed in a catalogue file, one entry per name (audio clips are listed as
// {"clips": {"Reward": 0.8}} in content/data/audio.json). Loaded assets are cached by type and
// name and shared by everyone who loads them; tests put assets in with `Register`.
//
// A missing or broken file logs an error naming the file and gives null, never an exception.
// The cache (loaded and registered assets) is emptied when a new engine starts; loaders and
// catalogues stay. Main thread only.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>

#include "platform/base/Json.h"
#include "platform/core/Settings.h"

namespace platform {

/// @brief What a loader throws to refuse a malformed asset; the store logs it with the file.
struct AssetError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// @brief The typed, cached store of data assets.
class Assets {
 public:
  /// @brief Makes an asset from its JSON; `source` names the file (for messages).
  template <class T>
  using Loader = std::function<std::shared_ptr<T>(const Json&, const std::string& source)>;

  /// @brief Adds the loader of files whose "kind" is `kind`, producing a T.
  template <class T>
  static bool AddLoader(const std::string& kind, Loader<T> loader) {
    static_assert(!std::is_const_v<T>, "register loaders for the plain type, not a const one");
    return AddLoaderErased(kind, typeid(T),
                           [loader = std::move(loader)](const Json& j, const std::string& src,
                                                        const std::string& name) {
                             std::shared_ptr<T> asset = loader(j, src);
                             if (asset) NameIt(*asset, name);
                             return std::static_pointer_cast<void>(asset);
                           });
  }

  /// @brief Lets assets of type T be entries of member `member` of content/data/<file>.json,
  /// looked up when no file of the asset's own name exists.
  template <class T>
  static void AddCatalogue(const std::string& file, const std::string& member) {
    AddCatalogueErased(typeid(std::remove_const_t<T>), file, member);
  }

  /// @brief The asset `name` of type T (shared; `Load<const T>` for read-only use), or null with
  /// a logged error naming the file when it cannot be had.
  template <class T>
  [[nodiscard]] static std::shared_ptr<T> Load(const std::string& name) {
    using U = std::remove_const_t<T>;
    return std::static_pointer_cast<U>(LoadErased(typeid(U), name));
  }

  /// @brief Puts `asset` in the store under `name`, replacing what was there.
  template <class T>
  static void Register(const std::string& name, std::shared_ptr<T> asset) {
    using U = std::remove_const_t<T>;
    auto plain = std::const_pointer_cast<U>(std::shared_ptr<const U>(std::move(asset)));
    if (plain) NameIt(*plain, name);
    RegisterErased(typeid(U), name, std::move(plain));
  }

  /// @brief The asset named by the text setting `key`; null when absent, and null with the
  /// problem logged (file and object named) when no such asset can be had.
  template <class T>
  [[nodiscard]] static std::shared_ptr<T> FromSetting(const Settings& s, const char* key) {
    if (!s.Has(key)) return nullptr;
    const std::string name = s.String(key);
    if (name.empty()) return nullptr;
    auto asset = Load<T>(name);
    if (!asset)
      s.Problem(key, "no " + KindOf(typeid(std::remove_const_t<T>)) + " named '" + name + "'");
    return asset;
  }

  /// @brief The file asset `name` is read from.
  [[nodiscard]] static std::string PathOf(const std::string& name);
  /// @brief Whether a name from content stays inside its content folder (subfolders allowed; no
  /// "..", no absolute path). Scenes, templates and assets are all named so.
  [[nodiscard]] static bool IsContentName(const std::string& name);
  /// @brief The kind name the loaders give type `type` ("asset" when none does).
  [[nodiscard]] static std::string KindOf(std::type_index type);
  /// @brief Forgets every loaded and registered asset (loaders and catalogues stay).
  static void Clear();

 private:
  using ErasedLoader =
      std::function<std::shared_ptr<void>(const Json&, const std::string&, const std::string&)>;
  // An asset with a `name` member that its loader left empty is named after its asset name.
  template <class U>
  static void NameIt(U& asset, const std::string& name) {
    if constexpr (requires {
                    asset.name.empty();
                    asset.name = name;
                  })
      if (asset.name.empty()) asset.name = name;
  }
  static bool AddLoaderErased(const std::string& kind, std::type_index type, ErasedLoader loader);
  static void AddCatalogueErased(std::type_index type, const std::string& file,
                                 const std::string& member);
  static std::shared_ptr<void> LoadErased(std::type_index type, const std::string& name);
  static void RegisterErased(std::type_index type, const std::string& name,
                             std::shared_ptr<void> asset);
};

}  // namespace platform
