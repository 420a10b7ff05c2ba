/*
 * Collects the method names a scene document binds and reports those that no handler answers to.
 * The walk goes through objects and their children, building a slash-separated path for the
 * reports, and joins the names found in a component's settings with those its type adds. Names are
 * judged only after the whole walk, because one unknown component type anywhere calls the
 * judgement off.
 */
#include "platform/core/SceneBindings.h"

#include <string>
#include <vector>

#include "platform/core/ComponentRegistry.h"

namespace platform {
namespace {

struct Binding {
  std::string path, type, method;
};

// Searches lists and objects to any depth, but only an object standing directly in a list counts
// as a call: a list holding {"method": "Open"} gives Open, while the same object as a plain
// setting gives nothing.
void Calls(const Json& value, std::vector<std::string>& out) {
  if (value.is_array()) {
    for (const Json& entry : value) {
      if (entry.is_object())
        if (auto m = entry.find("method"); m != entry.end() && m->is_string())
          out.push_back(m->get<std::string>());
      Calls(entry, out);
    }
  } else if (value.is_object()) {
    for (const auto& [key, member] : value.items()) Calls(member, out);
  }
}

class Walk {
 public:
  void Object(const Json& desc, const std::string& path) {
    if (!desc.is_object()) return;
    if (auto it = desc.find("components"); it != desc.end() && it->is_array())
      for (const Json& c : *it) Component(c, path);
    if (auto it = desc.find("children"); it != desc.end() && it->is_array())
      for (const Json& child : *it) Object(child, path + "/" + Name(child));
  }

  // Falls back to the same name the loader gives an unnamed object, so a reported path reads like
  // "Menu/GameObject".
  static std::string Name(const Json& desc) {
    auto it = desc.is_object() ? desc.find("name") : desc.end();
    return it != desc.end() && it->is_string() ? it->get<std::string>() : "GameObject";
  }

  std::vector<Binding> bindings;
  bool unknownType = false;

 private:
  void Component(const Json& c, const std::string& path) {
    auto t = c.is_object() ? c.find("type") : c.end();
    if (t == c.end() || !t->is_string()) return;
    const std::string type = t->get<std::string>();
    if (!ComponentRegistry::Has(type)) {
      unknownType = true;
      return;
    }
    std::vector<std::string> methods;
    for (const auto& [key, setting] : c.items()) Calls(setting, methods);
    for (std::string& m : ComponentRegistry::BoundNamesOf(type, c)) methods.push_back(std::move(m));
    for (std::string& m : methods) bindings.push_back({path, type, std::move(m)});
  }
};

}  // namespace

void SceneBindings::Check(const Json& doc, SceneProblems& problems) {
  Walk walk;
  if (auto it = doc.find("objects"); it != doc.end() && it->is_array())
    for (const Json& desc : *it) walk.Object(desc, Walk::Name(desc));
  if (walk.unknownType) return;
  for (const Binding& b : walk.bindings)
    if (!Handlers::Has(b.method))
      problems.Report(b.path,
                      b.type + " binds the method '" + b.method + "', which no component has");
}

}  // namespace platform
