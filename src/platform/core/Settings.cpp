/*
 * Reads one component's settings from JSON and turns paths in them into pointers to scene objects.
 * The getters fetch their value through Member; an absent value gives the default quietly, while
 * one of the wrong kind is logged through Problem, with the owner's path, before the default is
 * returned. Object, Objects and ReadCalls find their objects with Resolve at the moment of the
 * call, so an object has to be in the scene before a setting that names it is read.
 */
#include "platform/core/Settings.h"

#include "platform/base/Log.h"
#include "platform/core/Scene.h"

namespace platform {

// The JSON and the owner are held by reference and must outlive this object; only the source text
// is its own.
Settings::Settings(const Json& json, SceneObject& owner, std::string source)
    : json_(json), owner_(owner), source_(std::move(source)) {}

void Settings::Problem(const char* key, const std::string& what) const {
  Log::Error(source_ + ": object '" + owner_.Path() + "', setting '" + key + "': " + what);
}

// A null value counts as absent, so {"speed": null} makes Has return false and gives the default
// without a report. The pointer returned leads into json_.
const Json* Settings::Member(const char* key) const {
  if (!json_.is_object()) return nullptr;
  auto it = json_.find(key);
  return it == json_.end() || it->is_null() ? nullptr : &*it;
}

bool Settings::Has(const char* key) const {
  return Member(key) != nullptr;
}

float Settings::Float(const char* key, float def) const {
  const Json* v = Member(key);
  if (!v) return def;
  // Whole numbers pass as well: 3 is read as 3.0.
  if (!v->is_number()) {
    Problem(key, "should be a number");
    return def;
  }
  return v->get<float>();
}

int Settings::Int(const char* key, int def) const {
  const Json* v = Member(key);
  if (!v) return def;
  // This looks at how the number is written: 2 passes, while 2.0 is stored as a floating-point
  // value and is reported.
  if (!v->is_number_integer()) {
    Problem(key, "should be a whole number");
    return def;
  }
  return v->get<int>();
}

bool Settings::Bool(const char* key, bool def) const {
  const Json* v = Member(key);
  if (!v) return def;
  if (!v->is_boolean()) {
    Problem(key, "should be true or false");
    return def;
  }
  return v->get<bool>();
}

std::string Settings::String(const char* key, const std::string& def) const {
  const Json* v = Member(key);
  if (!v) return def;
  if (!v->is_string()) {
    Problem(key, "should be a text");
    return def;
  }
  return v->get<std::string>();
}

// Wrong elements are logged and left out, so later ones move up: ["a", 5, "b"] gives "a" and "b".
// Callers can't rely on positions matching the file.
std::vector<std::string> Settings::Strings(const char* key) const {
  std::vector<std::string> out;
  const Json* v = Member(key);
  if (!v) return out;
  if (!v->is_array()) {
    Problem(key, "should be a list of texts");
    return out;
  }
  for (const auto& e : *v)
    if (e.is_string())
      out.push_back(e.get<std::string>());
    else
      Problem(key, "holds something that is not a text");
  return out;
}

std::vector<float> Settings::Floats(const char* key) const {
  std::vector<float> out;
  const Json* v = Member(key);
  if (!v) return out;
  if (!v->is_array()) {
    Problem(key, "should be a list of numbers");
    return out;
  }
  for (const auto& e : *v)
    if (e.is_number())
      out.push_back(e.get<float>());
    else
      Problem(key, "holds something that is not a number");
  return out;
}

namespace {
// The size is checked before anything is written, so out needs room for maxCount floats. On
// failure out may be partly filled, and the callers return their default instead of using it.
// Places beyond the list's length keep what the caller put there.
bool Numbers(const Json& v, size_t minCount, size_t maxCount, float* out) {
  if (!v.is_array() || v.size() < minCount || v.size() > maxCount) return false;
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) return false;
    out[i] = v[i].get<float>();
  }
  return true;
}
}  // namespace

Vector3 Settings::Vec3(const char* key, Vector3 def) const {
  const Json* v = Member(key);
  if (!v) return def;
  float f[3];
  if (!Numbers(*v, 3, 3, f)) {
    Problem(key, "should be [x, y, z]");
    return def;
  }
  return {f[0], f[1], f[2]};
}

Vector2 Settings::Vec2(const char* key, Vector2 def) const {
  const Json* v = Member(key);
  if (!v) return def;
  float f[2];
  if (!Numbers(*v, 2, 2, f)) {
    Problem(key, "should be [x, y]");
    return def;
  }
  return {f[0], f[1]};
}

Color Settings::Colour(const char* key, Color def) const {
  const Json* v = Member(key);
  if (!v) return def;
  // The fourth value is preset for lists of three: [0.2, 0.4, 0.6] leaves alpha at 1.
  float f[4] = {0, 0, 0, 1};
  if (!Numbers(*v, 3, 4, f)) {
    Problem(key, "should be [r, g, b] or [r, g, b, a]");
    return def;
  }
  return {f[0], f[1], f[2], f[3]};
}

SceneObject* Settings::Resolve(const std::string& path, SceneObject& from) {
  if (path.empty()) return nullptr;
  if (path == ".") return &from;
  // rfind with position 0 can match only at the start, so these are prefix tests. A bare "Panel"
  // is not relative; it is looked up among the scene's roots.
  if (path.rfind("./", 0) == 0 || path.rfind("../", 0) == 0 || path == "..")
    return from.FindChild(path);
  std::string_view rest = path;
  if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  // "Canvas/Panel/Text" splits into the root name "Canvas" and the rest "Panel/Text". Without a
  // slash the whole text is the root name and the rest is empty.
  const size_t slash = rest.find('/');
  const std::string_view rootName = rest.substr(0, slash);
  const std::string_view below =
      slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
  // Roots may share a name, so when the rest of the path isn't found under one of them the search
  // goes on to the next.
  for (SceneObject* root : from.scene().GetRootGameObjects()) {
    if (root->name() != rootName) continue;
    if (SceneObject* found = root->FindChild(below)) return found;
  }
  return nullptr;
}

SceneObject* Settings::Object(const char* key) const {
  const Json* v = Member(key);
  if (!v) return nullptr;
  if (!v->is_string()) {
    Problem(key, "should be the path of an object");
    return nullptr;
  }
  SceneObject* o = Resolve(v->get<std::string>(), owner_);
  // An empty path is reported too, since Resolve finds nothing for it; a setting meant to name no
  // object has to be absent or null.
  if (!o) Problem(key, "no object at '" + v->get<std::string>() + "'");
  return o;
}

std::vector<SceneObject*> Settings::Objects(const char* key) const {
  std::vector<SceneObject*> out;
  const Json* v = Member(key);
  if (!v) return out;
  if (!v->is_array()) {
    Problem(key, "should be a list of object paths");
    return out;
  }
  for (const auto& e : *v) {
    if (!e.is_string()) {
      Problem(key, "holds something that is not a path");
      continue;
    }
    // Paths that lead nowhere are logged and left out, so the result holds no null pointers but
    // may be shorter than the list.
    if (SceneObject* o = Resolve(e.get<std::string>(), owner_))
      out.push_back(o);
    else
      Problem(key, "no object at '" + e.get<std::string>() + "'");
  }
  return out;
}

void Settings::ReadCalls(const char* key, ActionList& into) const {
  const Json* v = Member(key);
  if (!v) return;
  if (!v->is_array()) {
    Problem(key, "should be a list of calls");
    return;
  }
  for (const auto& call : *v) {
    // The contains tests come before each [] because on a const JSON object [] requires the key to
    // exist. A bad call is skipped and the others are still added.
    if (!call.is_object() || !call.contains("method") || !call["method"].is_string()) {
      Problem(key, "each call needs a \"method\"");
      continue;
    }
    // Calls without a text "target" go to the object that carries the component.
    SceneObject* target = &owner_;
    if (call.contains("target") && call["target"].is_string()) {
      target = Resolve(call["target"].get<std::string>(), owner_);
      if (!target) {
        Problem(key, "no object at '" + call["target"].get<std::string>() + "'");
        continue;
      }
    }
    std::string arg;
    // Arguments are passed on as text: 5 becomes "5" and true becomes "true", while a string is
    // taken without its quotes.
    if (call.contains("arg"))
      arg = call["arg"].is_string() ? call["arg"].get<std::string>() : call["arg"].dump();
    into.AddPersistent({target, call["method"].get<std::string>(), arg});
  }
}

}  // namespace platform
