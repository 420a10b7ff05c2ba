/*
 * Turns a scene's JSON text into live objects. Read parses the file, or reuses its earlier result,
 * and Prepare applies the templates, checks the bindings and refuses a scene with any problem.
 * Building takes two passes: Make creates the object tree and lists its components as Pending,
 * then ConfigureAll hands each one its settings, when every object of the batch already exists.
 * BuildObject and Instantiate run the same two passes on a single description.
 */
#include "platform/core/SceneLoader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "platform/base/FileText.h"
#include "platform/base/Log.h"
#include "platform/core/Application.h"
#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneBindings.h"
#include "platform/core/SceneTemplates.h"
#include "platform/core/Settings.h"

namespace platform {
namespace {

// A component that is attached but not configured yet. `settings` points into the JSON document,
// which must therefore outlive the list.
struct Pending {
  Component* component;
  const Json* settings;
  SceneObject* owner;
};

// Builds one object and then its children, depth first. A bad entry is logged and skipped while
// its siblings are still built. An object's components enter `out` before those of its children,
// so parents are configured first.
SceneObject* Make(const std::shared_ptr<const Json>& doc, const Json& desc, Scene& scene,
                  SceneObject* parent, const std::string& source, std::vector<Pending>& out) {
  if (!desc.is_object()) {
    Log::Error(source + ": an object description is not a JSON object");
    return nullptr;
  }
  const auto named = desc.find("name");
  // A missing name quietly becomes GameObject. One that is not text does too, but is reported
  // below, once there is an object for Settings to refer to.
  const bool nameIsText = named == desc.end() || named->is_string();
  const std::string name =
      named != desc.end() && nameIsText ? named->get<std::string>() : std::string("GameObject");
  SceneObject& obj =
      parent ? SceneObject::Create(name, parent) : SceneObject::CreateIn(scene, name);
  // The object keeps its own description alive, sharing the document.
  obj.SetSource(std::shared_ptr<const Json>(doc, &desc), source);
  Settings s(desc, obj, source);
  if (!nameIsText) s.Problem("name", "should be a text");
  if (desc.contains("tag")) obj.SetTag(s.String("tag", "Untagged"));
  obj.transform().localPosition = s.Vec3("position", Vector3::zero());
  obj.transform().localRotation = Quaternion::Euler(s.Vec3("rotation", Vector3::zero()));
  obj.transform().localScale = s.Vec3("scale", Vector3::one());
  if (!s.Bool("active", true)) {
    // Not woken yet, so only the flags change here.
    obj.SetActive(false);
  }
  if (auto it = desc.find("components"); it != desc.end()) {
    if (!it->is_array())
      Log::Error(source + ": object '" + obj.Path() + "': components must be a list");
    else
      for (const Json& c : *it) {
        const auto t = c.is_object() ? c.find("type") : c.end();
        if (t == c.end() || !t->is_string()) {
          Log::Error(source + ": object '" + obj.Path() + "': a component needs a \"type\" text");
          continue;
        }
        const std::string type = t->get<std::string>();
        auto comp = ComponentRegistry::Create(type);
        if (!comp) {
          Log::Error(source + ": object '" + obj.Path() + "': unknown component type '" + type +
                     "'");
          continue;
        }
        Component& added = obj.Attach(std::move(comp), false);
        // Only an explicit false disables; a missing value or one of another type leaves the
        // component as attached.
        if (c.contains("enabled") && c["enabled"].is_boolean() && !c["enabled"].get<bool>())
          added.SetEnabled(false);
        out.push_back({&added, &c, &obj});
      }
  }
  if (auto it = desc.find("children"); it != desc.end()) {
    if (!it->is_array())
      Log::Error(source + ": object '" + obj.Path() + "': children must be a list");
    else
      for (const Json& child : *it) Make(doc, child, scene, &obj, source, out);
  }
  return &obj;
}

void ConfigureAll(const std::vector<Pending>& pending, const std::string& source) {
  for (const Pending& p : pending) {
    Settings s(*p.settings, *p.owner, source);
    p.component->Configure(s);
  }
}

}  // namespace

std::string SceneLoader::PathOf(const std::string& name) {
  return Application::contentRoot() + "/scenes/" + name + ".json";
}

bool SceneLoader::Exists(const std::string& name) {
  // Scene names come from content too; none may lead out of the scenes folder.
  if (!Assets::IsContentName(name)) return false;
  std::ifstream f(PathOf(name));
  return f.good();
}

namespace {

// Every shared template file, named and as it reads now.
std::string SharedTemplatesText() {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code ec;
  const fs::path dir = fs::path(Application::contentRoot()) / "templates";
  // The error code keeps a missing templates folder from throwing: the walk is then empty and so
  // is the text.
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json") files.push_back(it->path());
  // Directory walks have no fixed order; unsorted, the same files could give a different text and
  // make Read prepare the scene again for nothing.
  std::sort(files.begin(), files.end());
  std::string all;
  for (const fs::path& file : files) {
    // Paths are part of the text, so renaming a template counts as a change. The null characters
    // keep a path and its contents from running together.
    all += file.string() + '\0' + ReadFileText(file).value_or("") + '\0';
  }
  return all;
}

}  // namespace

// Reads the scene and template files on every call, so an edited file takes effect at once; only
// parsing and preparing are saved. Null means the file is missing, is not JSON or has problems.
std::shared_ptr<const Json> SceneLoader::Read(const std::string& name) {
  if (!Exists(name)) return nullptr;
  const std::string path = PathOf(name);
  // An unreadable file becomes an empty text, which the parser then rejects as not JSON.
  std::string text = ReadFileText(path).value_or("");
  // The same words (with the same shared templates) need not be parsed and prepared again: the
  // menu comes back after every activity. Only good scenes are kept; a bad one says what is
  // wrong each time it is read.
  struct Kept {
    std::string text, templates;
    std::shared_ptr<const Json> prepared;
  };
  static std::map<std::string, Kept> kept;
  std::string templates = SharedTemplatesText();
  if (auto it = kept.find(path);
      it != kept.end() && it->second.text == text && it->second.templates == templates)
    return it->second.prepared;
  // Dropped before parsing, so a scene that has turned bad leaves no old result behind. Objects
  // built from the old document share its ownership and keep it alive.
  kept.erase(path);
  Json parsed;
  try {
    parsed = Json::parse(text);
  } catch (const Json::parse_error& e) {
    // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." without the code.
    std::string why = e.what();
    // For "[x] why" the search finds index 2, and erasing 4 characters leaves "why".
    if (const size_t end = why.find("] "); why.front() == '[' && end != std::string::npos)
      why.erase(0, end + 2);
    Log::Error(path + ": not JSON: " + why);
    return nullptr;
  }
  auto prepared = Prepare(parsed, path);
  if (prepared) kept[path] = {std::move(text), std::move(templates), prepared};
  return prepared;
}

std::shared_ptr<const Json> SceneLoader::Prepare(const Json& doc, const std::string& source) {
  SceneProblems problems(source);
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    problems.Report("", "not a scene (a JSON object with an \"objects\" list)");
    return nullptr;
  }
  auto prepared = std::make_shared<Json>(SceneTemplates::Apply(doc, problems));
  // Checks the result of the templates, not the raw document, so bindings that come from a
  // template are judged too. Problems from both steps are gathered before the scene is refused.
  SceneBindings::Check(*prepared, problems);
  if (problems.count() > 0) return nullptr;
  return prepared;
}

void SceneLoader::BuildPrepared(Scene& scene, std::shared_ptr<const Json> prepared,
                                const std::string& source) {
  if (!prepared) return;
  std::vector<Pending> pending;
  // Expects a document that came from Prepare: "objects" is looked up here without a test.
  for (const Json& desc : (*prepared)["objects"])
    Make(prepared, desc, scene, nullptr, source, pending);
  ConfigureAll(pending, source);
}

bool SceneLoader::Build(Scene& scene, const Json& doc, const std::string& source) {
  auto prepared = Prepare(doc, source);
  // Refusal comes before the first object is made, so false means the scene is unchanged.
  if (!prepared) return false;
  BuildPrepared(scene, std::move(prepared), source);
  return true;
}

// Takes the description as it stands: it does not pass through Prepare, so no templates are
// applied and no bindings checked here.
SceneObject* SceneLoader::BuildObject(std::shared_ptr<const Json> description, Scene& scene,
                                      SceneObject* parent, const std::string& source) {
  if (!description) return nullptr;
  std::vector<Pending> pending;
  SceneObject* obj = Make(description, *description, scene, parent, source, pending);
  ConfigureAll(pending, source);
  return obj;
}

// Builds the copy from the original's description, not from its present state. Only the name,
// local transform and own active flag are then taken from the original; its children are rebuilt
// as described.
SceneObject* SceneLoader::Instantiate(const SceneObject& original, SceneObject* parent) {
  if (!original.source()) {
    Log::Error("Cannot copy '" + original.Path() + "': it was not built from a description");
    return nullptr;
  }
  // Without a parent the copy becomes a root of the original's scene.
  Scene& scene = parent ? parent->scene() : original.scene();
  std::vector<Pending> pending;
  SceneObject* copy =
      Make(original.source(), *original.source(), scene, parent, original.sourceFile(), pending);
  if (!copy) return nullptr;
  // Name and transform are settled before ConfigureAll, so components are configured on an object
  // already named, say, "Fish(Clone)" and standing in its place.
  copy->SetName(original.name() + "(Clone)");
  copy->transform().localPosition = original.transform().localPosition;
  copy->transform().localRotation = original.transform().localRotation;
  copy->transform().localScale = original.transform().localScale;
  ConfigureAll(pending, original.sourceFile());
  // A copy takes the original's shown state; an active copy wakes at once.
  copy->SetActive(original.activeSelf());
  // Asks about the hierarchy, not the copy's own flag: under an inactive parent even an active
  // copy is not woken here. Waking comes after ConfigureAll, so components wake with their
  // settings in place.
  if (copy->activeInHierarchy()) copy->RunAwakeAndEnable({});
  return copy;
}

}  // namespace platform
