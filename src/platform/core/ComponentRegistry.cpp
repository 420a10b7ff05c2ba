/*
 * Turns names from scene data into code through three process-wide tables: component factories,
 * readers of bound names, and handler invokers. An `ActionList` raises an event by passing each
 * bound method name to `Handlers::Invoke`, which tries the invokers of that name on the target's
 * components. The tables are function statics, built on first use, so static registrations in
 * other source files work in whatever order they run.
 */
#include "platform/core/ComponentRegistry.h"

#include "platform/base/Log.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace platform {
namespace {

std::map<std::string, ComponentRegistry::Factory>& Factories() {
  static std::map<std::string, ComponentRegistry::Factory> f;
  return f;
}
std::map<std::string, ComponentRegistry::BoundNames>& BoundNameReaders() {
  static std::map<std::string, ComponentRegistry::BoundNames> b;
  return b;
}
// A multimap, because several component types may register the same method name; each typed
// invoker refuses components of another type.
std::multimap<std::string, Handlers::Invoker>& Invokers() {
  static std::multimap<std::string, Handlers::Invoker> m;
  return m;
}

}  // namespace

bool ComponentRegistry::Add(const std::string& typeName, Factory factory) {
  // Adding a name again replaces its factory, whereas a handler added again joins the earlier
  // ones.
  Factories()[typeName] = std::move(factory);
  return true;
}

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& typeName) {
  auto it = Factories().find(typeName);
  return it == Factories().end() ? nullptr : it->second();
}

bool ComponentRegistry::Has(const std::string& typeName) {
  return Factories().count(typeName);
}

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> out;
  for (auto& [name, f] : Factories()) out.push_back(name);
  return out;
}

bool ComponentRegistry::AddBoundNames(const std::string& typeName, BoundNames names) {
  BoundNameReaders()[typeName] = std::move(names);
  return true;
}

std::vector<std::string> ComponentRegistry::BoundNamesOf(const std::string& typeName,
                                                         const Json& settings) {
  auto it = BoundNameReaders().find(typeName);
  return it == BoundNameReaders().end() ? std::vector<std::string>{} : it->second(settings);
}

bool Handlers::Has(const std::string& method) {
  return Invokers().count(method) > 0;
}

bool Handlers::Add(const std::string& method, Invoker invoker) {
  Invokers().emplace(method, std::move(invoker));
  return true;
}

bool Handlers::Invoke(SceneObject& target, const std::string& method, const std::string& arg) {
  auto [lo, hi] = Invokers().equal_range(method);
  // Copy the component list: a handler may add or remove components.
  std::vector<std::pair<Handle, Component*>> comps;
  // The handle is kept beside the pointer because an earlier handler may destroy a later
  // component; the pointer is used only after `IsAlive`.
  for (const auto& c : target.components()) comps.push_back({c->handle(), c.get()});
  bool any = false;
  for (auto [h, c] : comps) {
    if (!Object::IsAlive(h)) continue;
    for (auto it = lo; it != hi; ++it)
      if (it->second(*c, arg)) {
        // One call per component: if a base and its derived class both registered this name, a
        // derived component accepts both invokers but runs only the first.
        any = true;
        break;
      }
  }
  return any;
}

void ActionList::Invoke() const {
  // Copies, so that a call may change the list it was raised from.
  const auto persistent = persistent_;
  const auto listeners = listeners_;
  for (const auto& call : persistent) {
    SceneObject* target = call.target.get();
    // A target that is gone is skipped silently; only a live one without the handler is warned
    // about.
    if (!target) continue;
    if (!Handlers::Invoke(*target, call.method, call.argument))
      Log::Warning("No handler '" + call.method + "' on " + target->Path());
  }
  for (const auto& l : listeners)
    if (l) l();
}

}  // namespace platform
