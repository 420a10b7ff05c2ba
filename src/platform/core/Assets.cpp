/*
 * Loads data assets by type and name, and caches the outcome. LoadErased looks in the cache,
 * checks the name, then reads the asset's own file; if that cannot be read, it looks for an entry
 * in the catalogue registered for the type. Both routes end in Run, which calls the loader and
 * turns its exceptions into a log line and a null result. Loaders and catalogues must be
 * registered before the first load that needs them, because failures are cached as well.
 */
#include "platform/core/Assets.h"

#include <map>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/base/FileText.h"
#include "platform/base/Log.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"

namespace platform {
namespace {

using Erased =
    std::function<std::shared_ptr<void>(const Json&, const std::string&, const std::string&)>;

// Ties a "kind" text to the C++ type its loader makes. The loader returns shared_ptr<void>, so
// `type` is the only record of what the pointer holds.
struct KindLoader {
  std::string kind;
  std::type_index type;
  Erased load;
};

// `file` is an asset name as PathOf takes it, without folder or extension; `member` is the object
// in that file whose keys are asset names.
struct Catalogue {
  std::string file;
  std::string member;
};

struct Store {
  std::vector<KindLoader> loaders;  // in the order added: the first of a type is its default
  std::map<std::type_index, Catalogue> catalogues;
  // Failures are kept too (as null), so a missing asset is reported once, not every frame.
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
  std::map<std::string, std::optional<Json>> catalogueFiles;  // parsed once per file
};

Store& TheStore() {
  static Store s;
  return s;
}

const KindLoader* ByKind(const std::string& kind) {
  for (const auto& l : TheStore().loaders)
    if (l.kind == kind) return &l;
  return nullptr;
}

// Several kinds may share a type; the one registered first wins.
const KindLoader* ByType(std::type_index type) {
  for (const auto& l : TheStore().loaders)
    if (l.type == type) return &l;
  return nullptr;
}

}  // namespace

// Keeps names relative to the data folder: "fish/clown" passes, while "/fish", "../fish" and
// "fish//clown" do not. LoadErased calls this before it builds a path.
bool Assets::IsContentName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
      name.find('\0') != std::string::npos)
    return false;
  std::stringstream parts(name);
  std::string part;
  while (std::getline(parts, part, '/'))
    if (part.empty() || part == "." || part == "..") return false;
  return true;
}

namespace {

// `source` only labels messages. A loader can fail by throwing or by returning null; both are
// logged and give null.
std::shared_ptr<void> Run(const KindLoader& l, const Json& json, const std::string& source,
                          const std::string& name) {
  try {
    auto asset = l.load(json, source, name);
    if (!asset) Log::Error(source + ": not a usable " + l.kind);
    return asset;
  } catch (const std::exception& e) {
    Log::Error(source + ": " + e.what());
  }
  return nullptr;
}

// An explicit "kind" selects the loader; without one the type's default loader is used.
std::shared_ptr<void> FromFile(std::type_index type, const std::string& name,
                               const std::string& path, const std::string& text) {
  const auto doc = ParseJson(text);
  if (!doc || !doc->is_object()) {
    Log::Error(path + ": not a data asset (a JSON object)");
    return nullptr;
  }
  const KindLoader* l = nullptr;
  if (auto it = doc->find("kind"); it != doc->end()) {
    if (!it->is_string()) {
      Log::Error(path + ": \"kind\" should be a text");
      return nullptr;
    }
    l = ByKind(it->get<std::string>());
    if (!l) {
      Log::Error(path + ": unknown kind '" + it->get<std::string>() + "'");
      return nullptr;
    }
  } else {
    l = ByType(type);
  }
  // A loader found by kind may make another type. As the pointer is type-erased, handing it on
  // would let it be read as the wrong type, so the types must match exactly.
  if (!l || l->type != type) {
    Log::Error(path + ": holds " + (l ? "kind '" + l->kind + "'" : std::string("no \"kind\"")) +
               " where a '" + Assets::KindOf(type) + "' is wanted");
    return nullptr;
  }
  return Run(*l, *doc, path, name);
}

// Takes over when the asset has no readable file of its own. The entry goes to the type's default
// loader; a "kind" inside it does not affect the choice.
std::shared_ptr<void> FromCatalogue(std::type_index type, const std::string& name,
                                    const std::string& path) {
  auto cat = TheStore().catalogues.find(type);
  if (cat == TheStore().catalogues.end()) {
    Log::Error(path + ": no such file (looking for the " + Assets::KindOf(type) + " '" + name +
               "')");
    return nullptr;
  }
  const std::string catPath = Assets::PathOf(cat->second.file);
  auto& files = TheStore().catalogueFiles;
  auto parsed = files.find(catPath);
  if (parsed == files.end()) {
    std::optional<Json> doc;
    if (auto text = ReadFileText(catPath)) {
      doc = ParseJson(*text);
      if (!doc || !doc->is_object()) {
        Log::Error(catPath + ": not a catalogue (a JSON object)");
        doc.reset();
      }
    }
    // An unreadable or malformed catalogue is stored as an empty optional, so later lookups
    // neither read it nor report its format again until Clear.
    parsed = files.emplace(catPath, std::move(doc)).first;
  }
  const Json* entry = nullptr;
  if (parsed->second) {
    const Json& doc = *parsed->second;
    if (auto m = doc.find(cat->second.member); m != doc.end() && m->is_object())
      if (auto e = m->find(name); e != m->end()) entry = &*e;
  }
  if (!entry) {
    Log::Error(path + ": no such file, and " + catPath + " lists no " + Assets::KindOf(type) +
               " '" + name + "'");
    return nullptr;
  }
  const KindLoader* l = ByType(type);
  if (!l) {
    Log::Error(catPath + ": nothing can read '" + name + "' (no loader for its type)");
    return nullptr;
  }
  return Run(*l, *entry, catPath + ": \"" + cat->second.member + "\" entry '" + name + "'", name);
}

}  // namespace

// Each engine starts with fresh assets (a test's changed material must not leak into the next).
[[maybe_unused]] static const bool kReset = Engine::AddResetHook([] { Assets::Clear(); });

std::string Assets::PathOf(const std::string& name) {
  return Application::contentRoot() + "/data/" + name + ".json";
}

std::string Assets::KindOf(std::type_index type) {
  const KindLoader* l = ByType(type);
  return l ? l->kind : "asset";
}

// Drops loaded content but keeps the registered loaders and catalogues, so the next load reads the
// files afresh. Assets still held through a shared_ptr elsewhere stay alive.
void Assets::Clear() {
  TheStore().cache.clear();
  TheStore().catalogueFiles.clear();
}

bool Assets::AddLoaderErased(const std::string& kind, std::type_index type, ErasedLoader loader) {
  auto& loaders = TheStore().loaders;
  for (auto& l : loaders)
    if (l.kind == kind) {
      // Replaced in place, so the loader keeps its position and with it its standing as a type's
      // default.
      l = {kind, type, std::move(loader)};
      return true;
    }
  loaders.push_back({kind, type, std::move(loader)});
  return true;
}

// A type has one catalogue; registering another replaces it.
void Assets::AddCatalogueErased(std::type_index type, const std::string& file,
                                const std::string& member) {
  TheStore().catalogues.insert_or_assign(type, Catalogue{file, member});
}

std::shared_ptr<void> Assets::LoadErased(std::type_index type, const std::string& name) {
  auto& cache = TheStore().cache;
  // The type is part of the key, so one name can be cached separately for two types.
  const auto key = std::make_pair(type, name);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::shared_ptr<void> asset;
  if (!IsContentName(name)) {
    Log::Error("Asset name '" + name + "' is not a name under " + Application::contentRoot() +
               "/data");
  } else {
    const std::string path = PathOf(name);
    if (auto text = ReadFileText(path))
      asset = FromFile(type, name, path, *text);
    else
      asset = FromCatalogue(type, name, path);
  }
  // Stored by a fresh lookup after loading, so a loader may load other assets meanwhile. A null is
  // kept too: a file added later is noticed only after Clear.
  cache[key] = asset;
  return asset;
}

// Puts an asset straight into the cache, replacing what was there, even a remembered failure. The
// name is not checked, and the entry lasts until Clear.
void Assets::RegisterErased(std::type_index type, const std::string& name,
                            std::shared_ptr<void> asset) {
  TheStore().cache.insert_or_assign(std::make_pair(type, name), std::move(asset));
}

}  // namespace platform
