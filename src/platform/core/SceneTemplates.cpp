/*
 * Turns a scene document into one where objects that name a template are written out in full.
 * Apply copies the document, drops "templates" from the copy and sends each entry of "objects"
 * through one Expander. That expands an object's children, then finds and expands its template,
 * and last lays the object's own members over the result with the merge functions. Templates read
 * from files are kept for the whole run, and the chain of template names in progress stops a
 * template that leads back to itself.
 */
#include "platform/core/SceneTemplates.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "platform/base/FileText.h"
#include "platform/core/Application.h"
#include "platform/core/Assets.h"

namespace platform {
namespace {

// A child without a text name counts as "GameObject", so an own child called "GameObject" can
// match an unnamed child of the template.
std::string NameOf(const Json& desc) {
  auto it = desc.is_object() ? desc.find("name") : desc.end();
  return it != desc.end() && it->is_string() ? it->get<std::string>() : "GameObject";
}

std::string TypeOf(const Json& component) {
  auto it = component.is_object() ? component.find("type") : component.end();
  return it != component.end() && it->is_string() ? it->get<std::string>() : std::string();
}

Json Overlay(Json base, const Json& own);

// The n-th component of a type in the object's list lays its settings over the n-th of that
// type in the template's.
Json MergeComponents(Json base, const Json& own) {
  std::map<std::string, int> seen;
  for (const Json& c : own) {
    const std::string type = TypeOf(c);
    // Looked up afresh for each component, because push_back below may move the elements of base.
    Json* match = nullptr;
    if (!type.empty()) {
      int k = 0;
      // With own [A, A] over template [A, B, A], the first A wants number 0 and takes index 0; the
      // second wants number 1, passes over B and takes index 2.
      const int wanted = seen[type]++;
      for (Json& b : base)
        if (TypeOf(b) == type && k++ == wanted) {
          match = &b;
          break;
        }
    }
    // Settings are replaced one level deep: a list or nested object in a setting takes the place
    // of the template's whole value.
    if (match)
      for (const auto& [key, value] : c.items()) (*match)[key] = value;
    else
      base.push_back(c);
  }
  return base;
}

Json MergeChildren(Json base, const Json& own) {
  // The search ends at the template's original length, so an own child is never merged into one
  // appended earlier. With own [X, X] over template [X], the first X is laid over index 0 and the
  // second is appended at index 1.
  const size_t fromTemplate = base.size();
  std::vector<bool> taken(fromTemplate, false);
  for (const Json& child : own) {
    size_t i = 0;
    if (child.is_object() && child.contains("name"))
      while (i < fromTemplate && (taken[i] || NameOf(base[i]) != NameOf(child))) ++i;
    else
      i = fromTemplate;
    if (i < fromTemplate) {
      taken[i] = true;
      base[i] = Overlay(std::move(base[i]), child);
    } else {
      base.push_back(child);
    }
  }
  return base;
}

Json Overlay(Json base, const Json& own) {
  // Without two objects there is nothing to merge, so the own value wins whole.
  if (!base.is_object() || !own.is_object()) return own;
  for (const auto& [key, value] : own.items()) {
    const bool list = value.is_array() && base.contains(key) && base[key].is_array();
    if (key == "components" && list)
      base[key] = MergeComponents(std::move(base[key]), value);
    else if (key == "children" && list)
      base[key] = MergeChildren(std::move(base[key]), value);
    else
      base[key] = value;
  }
  return base;
}

class Expander {
 public:
  Expander(const Json* sceneTemplates, SceneProblems& problems)
      : scene_(sceneTemplates), problems_(problems) {}

  // `desc` with its template and its children's templates applied; `path` names it in reports.
  Json Object(const Json& desc, const std::string& path) {
    if (!desc.is_object()) return desc;  // the loader reports it
    Json own = desc;
    // Children go first: a child that gets its name from its own template has it by the time
    // MergeChildren compares names.
    if (auto it = own.find("children"); it != own.end() && it->is_array())
      for (Json& child : *it) child = Object(child, path + "/" + NameOf(child));
    auto t = own.find("template");
    if (t == own.end()) return own;
    // Copied because the erase below destroys the member that t points to.
    const Json name = *t;
    own.erase("template");
    if (!name.is_string()) {
      problems_.Report(path, "\"template\" should be the name of a template");
      return own;
    }
    const std::string named = name.get<std::string>();
    // The chain still holds a template while its body is expanded, so a child inside the body that
    // names the same template is caught too. With chain [X, A, B] and B naming A, the report shows
    // "A -> B -> A", leaving out X.
    if (auto from = std::find(chain_.begin(), chain_.end(), named); from != chain_.end()) {
      std::string loop;
      for (; from != chain_.end(); ++from) loop += *from + " -> ";
      problems_.Report(path, "template '" + named + "' is made from itself (" + loop + named + ")");
      return own;
    }
    bool shared = false;
    const Json* tmpl = Find(named, path, shared);
    if (!tmpl) return own;
    chain_.push_back(named);
    // A shared template knows nothing of the scene: the templates it names are shared ones too.
    inShared_ += shared;
    // The body goes through Object as well, since a template may name another one and so may its
    // children.
    Json base = Object(*tmpl, path + " (template '" + named + "')");
    inShared_ -= shared;
    chain_.pop_back();
    return Overlay(std::move(base), own);
  }

 private:
  const Json* Find(const std::string& name, const std::string& path, bool& shared) {
    if (scene_ && scene_->is_object() && inShared_ == 0)
      if (auto it = scene_->find(name); it != scene_->end()) {
        if (it->is_object()) return &*it;
        problems_.Report(path, "template '" + name + "' should be an object description");
        return nullptr;
      }
    shared = true;
    auto cached = shared_.find(name);
    // A failed read is stored as an empty optional, so a missing or broken file is reported and
    // counted once, for the first object that names it.
    if (cached == shared_.end()) cached = shared_.emplace(name, ReadShared(name, path)).first;
    return cached->second ? &*cached->second : nullptr;
  }

  std::optional<Json> ReadShared(const std::string& name, const std::string& path) {
    const std::string file = SceneTemplates::PathOf(name);
    // A name that IsContentName turns down is not looked up on disk, and the report then gives the
    // folder instead of a file.
    const auto text =
        Assets::IsContentName(name) ? ReadFileText(file) : std::optional<std::string>();
    if (!text) {
      problems_.Report(path, "no template '" + name + "' in the scene's \"templates\" or at " +
                                 (Assets::IsContentName(name) ? file : "content/templates/"));
      return std::nullopt;
    }
    auto parsed = ParseJson(*text);
    if (!parsed || !parsed->is_object()) {
      problems_.Report(path, "template file " + file + " is not a JSON object description");
      return std::nullopt;
    }
    return parsed;
  }

  const Json* scene_;
  SceneProblems& problems_;
  // Object holds a pointer into this map while it expands further templates; a std::map keeps its
  // elements in place when others are added.
  std::map<std::string, std::optional<Json>> shared_;
  std::vector<std::string> chain_;  // the templates being applied, outermost first
  int inShared_ = 0;                // how many of them are shared ones
};

}  // namespace

std::string SceneTemplates::PathOf(const std::string& name) {
  return Application::contentRoot() + "/templates/" + name + ".json";
}

Json SceneTemplates::Apply(const Json& doc, SceneProblems& problems) {
  Json out = doc;
  // Points into doc, not into out, so it stays valid after "templates" is erased from the copy.
  const Json* own = nullptr;
  if (auto it = doc.find("templates"); it != doc.end()) {
    if (it->is_object())
      own = &*it;
    else
      problems.Report("", "\"templates\" should be an object of named object descriptions");
    out.erase("templates");
  }
  Expander expander(own, problems);
  if (auto it = out.find("objects"); it != out.end() && it->is_array())
    for (Json& desc : *it) desc = expander.Object(desc, NameOf(desc));
  return out;
}

}  // namespace platform
