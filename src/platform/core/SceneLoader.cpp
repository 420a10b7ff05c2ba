#include "platform/core/SceneLoader.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "platform/base/Log.h"
#include "platform/core/Application.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"

namespace platform {
namespace {

struct Pending {
  Component* component;
  const Json* settings;
  SceneObject* owner;
};

SceneObject* Make(const std::shared_ptr<const Json>& doc, const Json& desc, Scene& scene,
                  SceneObject* parent, const std::string& source, std::vector<Pending>& out) {
  if (!desc.is_object()) {
    Log::Error(source + ": an object description is not a JSON object");
    return nullptr;
  }
  const std::string name = desc.value("name", std::string("GameObject"));
  SceneObject& obj =
      parent ? SceneObject::Create(name, parent) : SceneObject::CreateIn(scene, name);
  // The object keeps its own description alive, sharing the document.
  obj.SetSource(std::shared_ptr<const Json>(doc, &desc), source);
  Settings s(desc, obj, source);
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
        const std::string type = c.is_object() ? c.value("type", std::string()) : std::string();
        auto comp = ComponentRegistry::Create(type);
        if (!comp) {
          Log::Error(source + ": object '" + obj.Path() + "': unknown component type '" + type +
                     "'");
          continue;
        }
        Component& added = obj.Attach(std::move(comp), false);
        if (c.contains("enabled") && c["enabled"].is_boolean() && !c["enabled"].get<bool>())
          added.SetEnabled(false);
        out.push_back({&added, &c, &obj});
      }
  }
  if (auto it = desc.find("children"); it != desc.end() && it->is_array())
    for (const Json& child : *it) Make(doc, child, scene, &obj, source, out);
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
  std::ifstream f(PathOf(name));
  return f.good();
}

std::shared_ptr<const Json> SceneLoader::Read(const std::string& name) {
  const std::string path = PathOf(name);
  std::ifstream f(path);
  if (!f) return nullptr;
  std::stringstream ss;
  ss << f.rdbuf();
  auto parsed = ParseJson(ss.str());
  if (!parsed || !parsed->is_object() || !parsed->contains("objects") ||
      !(*parsed)["objects"].is_array()) {
    Log::Error(path + ": not a scene (a JSON object with an \"objects\" list)");
    return nullptr;
  }
  return std::make_shared<const Json>(std::move(*parsed));
}

void SceneLoader::Build(Scene& scene, const Json& doc, const std::string& source) {
  // Share without owning when the caller holds the document; copies need it to stay alive.
  auto shared = std::shared_ptr<const Json>(std::make_shared<Json>(doc));
  std::vector<Pending> pending;
  for (const Json& desc : (*shared)["objects"]) Make(shared, desc, scene, nullptr, source, pending);
  ConfigureAll(pending, source);
}

SceneObject* SceneLoader::BuildObject(std::shared_ptr<const Json> description, Scene& scene,
                                      SceneObject* parent, const std::string& source) {
  if (!description) return nullptr;
  std::vector<Pending> pending;
  SceneObject* obj = Make(description, *description, scene, parent, source, pending);
  ConfigureAll(pending, source);
  return obj;
}

SceneObject* SceneLoader::Instantiate(const SceneObject& original, SceneObject* parent) {
  if (!original.source()) {
    Log::Error("Cannot copy '" + original.Path() + "': it was not built from a description");
    return nullptr;
  }
  Scene& scene = parent ? parent->scene() : original.scene();
  std::vector<Pending> pending;
  SceneObject* copy =
      Make(original.source(), *original.source(), scene, parent, original.sourceFile(), pending);
  if (!copy) return nullptr;
  copy->SetName(original.name() + "(Clone)");
  copy->transform().localPosition = original.transform().localPosition;
  copy->transform().localRotation = original.transform().localRotation;
  copy->transform().localScale = original.transform().localScale;
  ConfigureAll(pending, original.sourceFile());
  // A copy takes the original's shown state; an active copy wakes at once.
  copy->SetActive(original.activeSelf());
  if (copy->activeInHierarchy()) copy->RunAwakeAndEnable();
  return copy;
}

}  // namespace platform
