/*
 * Builds, wakes, hides, moves and destroys the objects of the scene tree. Each object is held by a
 * unique_ptr in its parent or its scene, so moving or destroying one means taking that pointer out
 * of its list. Changes of visibility go through RefreshActive, which updates the cached flags and
 * lists what changed, and then through Disable and Enable, which call the components. Flags on
 * each component keep Awake to one call and pair OnEnable with OnDisable. Since those calls may
 * destroy objects, handles are checked before pointers are used again.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

namespace platform {
namespace {

// A local static, so hooks can be added before main, whichever file is initialised first.
std::vector<SceneObject::ComponentAdded>& ComponentHooks() {
  static std::vector<SceneObject::ComponentAdded> hooks;
  return hooks;
}

// Hierarchy order, parents before children: the order lifecycle steps run in on creation.
void Collect(SceneObject& o, std::vector<SceneObject*>& out) {
  out.push_back(&o);
  for (const auto& c : o.children()) Collect(*c, out);
}

}  // namespace

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

// Calls no OnDisable or OnDestroy itself; TearDown has to run beforehand for components to get
// them.
SceneObject::~SceneObject() {
  // Children go first, then components, so no component outlives what it points into.
  children_.clear();
  components_.clear();
  ShapeChanged({});
}

SceneObject& SceneObject::Create(std::string name, SceneObject* parent) {
  if (parent) {
    auto obj = std::make_unique<SceneObject>(std::move(name));
    SceneObject& ref = *obj;
    ref.parent_ = parent;
    ref.scene_ = parent->scene_;
    // Under a hidden parent the new object has `activeSelf` true but is not active in the
    // hierarchy, so components added to it get no Awake until it is shown.
    ref.SetActiveInHierarchy(parent->activeInHierarchy_);
    parent->children_.push_back(std::move(obj));
    ShapeChanged({});
    return ref;
  }
  return CreateIn(SceneManager::GetActiveScene(), std::move(name));
}

SceneObject& SceneObject::CreateIn(Scene& scene, std::string name) {
  return scene.AddRoot(std::make_unique<SceneObject>(std::move(name)));
}

// `typeid` on the reference gives the component's real class rather than the base; it is looked up
// before the pointer is moved away.
Component& SceneObject::Attach(std::unique_ptr<Component> component, bool runLifecycle) {
  const Component& c = *component;
  const ComponentType& type = ComponentType::Find(typeid(c));
  return Attach(std::move(component), type, runLifecycle);
}

// Owner, active flag and type are set before hooks and Awake run, as both may ask for them. With
// `runLifecycle` false, or on a hidden object, nothing is woken here and a later Enable does it.
Component& SceneObject::Attach(std::unique_ptr<Component> component, const ComponentType& type,
                               bool runLifecycle) {
  Component& c = *component;
  c.owner_ = this;
  c.ownerActive_ = activeInHierarchy_;
  c.type_ = &type;
  components_.push_back(std::move(component));
  ShapeChanged({});
  if (Engine::Exists()) Engine::Current().Register({}, &c);
  for (ComponentAdded hook : ComponentHooks()) hook(*this, c);
  if (runLifecycle && activeInHierarchy_) {
    const Handle h = c.handle();
    // Marked before the call: if Awake hides and shows its own object, the nested Enable must not
    // call Awake again.
    c.awoken_ = true;
    c.Awake();
    if (Object::IsAlive(h) && c.enabled_ && !c.destroyed_ && activeInHierarchy_) {
      c.enabledCalled_ = true;
      c.OnEnable();
      if (Object::IsAlive(h) && Engine::Exists()) Engine::Current().QueueStart({}, &c);
    }
  }
  return c;
}

// The constant true lets a static variable's initialiser make the call.
bool SceneObject::AddComponentHook(ComponentAdded hook) {
  ComponentHooks().push_back(hook);
  return true;
}

// The tree is listed before anything wakes. Objects created by an Awake are not in the list;
// Attach wakes their components.
void SceneObject::RunAwakeAndEnable(EngineKey) {
  std::vector<SceneObject*> objects;
  Collect(*this, objects);
  Enable(objects);
}

// Calls what each component still lacks: Awake once in its life, OnEnable once per showing, and a
// queued Start if it hasn't started. A disabled component gets its Awake but neither of the
// others.
void SceneObject::Enable(const std::vector<SceneObject*>& objects) {
  // Handles first: an Awake may destroy its own object, or others.
  std::vector<Handle> handles;
  handles.reserve(objects.size());
  for (auto* o : objects) handles.push_back(o->handle());
  for (size_t i = 0; i < objects.size(); ++i) {
    if (!Object::IsAlive(handles[i])) continue;
    SceneObject* o = objects[i];
    if (!o->activeInHierarchy_ || o->destroyPending_) continue;
    // A snapshot, because an Awake that adds a component can reallocate `components_`. The added
    // one is woken by Attach.
    std::vector<Component*> comps;
    std::vector<Handle> ch;
    for (const auto& c : o->components_) {
      comps.push_back(c.get());
      ch.push_back(c->handle());
    }
    for (size_t k = 0; k < comps.size(); ++k) {
      // Checked on each turn, as the previous component may have destroyed or hidden this object.
      // The handle comes first, since `o` can't be read once the object is gone.
      if (!Object::IsAlive(handles[i]) || !o->activeInHierarchy_) break;
      if (!Object::IsAlive(ch[k])) continue;
      Component* c = comps[k];
      if (c->destroyed_) continue;
      if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
        if (!Object::IsAlive(ch[k]) || !Object::IsAlive(handles[i])) continue;
      }
      if (c->enabled_ && !c->enabledCalled_ && o->activeInHierarchy_) {
        c->enabledCalled_ = true;
        c->OnEnable();
        if (!Object::IsAlive(ch[k])) continue;
      }
      if (c->enabled_ && !c->started_ && Engine::Exists()) Engine::Current().QueueStart({}, c);
    }
  }
}

// Clearing `enabledCalled_` lets the next Enable call OnEnable again, while `awoken_` stays set.
// Coroutines stop even on components that were not enabled.
void SceneObject::Disable(const std::vector<SceneObject*>& objects) {
  std::vector<Handle> handles;
  for (auto* o : objects) handles.push_back(o->handle());
  for (size_t i = 0; i < objects.size(); ++i) {
    if (!Object::IsAlive(handles[i])) continue;
    for (const auto& c : objects[i]->components_) {
      c->StopAllCoroutines();
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
    }
  }
}

// Works from the top down because each object reads its parent's fresh flag. Hiding a parent puts
// a child with `activeSelf` true into `slept`; a child already hidden by itself changes nothing
// and lands in neither list. No component is called here, so callbacks later see the whole tree
// updated.
void SceneObject::RefreshActive(std::vector<SceneObject*>& woke, std::vector<SceneObject*>& slept) {
  const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  if (now != activeInHierarchy_) {
    SetActiveInHierarchy(now);
    (now ? woke : slept).push_back(this);
  }
  for (const auto& c : children_) c->RefreshActive(woke, slept);
}

void SceneObject::SetActiveInHierarchy(bool value) noexcept {
  activeInHierarchy_ = value;
  for (const auto& c : components_)
    if (c) c->ownerActive_ = value;
}

// Under a hidden parent only `activeSelf_` changes: both lists stay empty and no component is
// called until the parent is shown.
void SceneObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  ShapeChanged({});
  std::vector<SceneObject*> woke, slept;
  RefreshActive(woke, slept);
  if (!slept.empty()) Disable(slept);
  if (!woke.empty()) Enable(woke);
}

// Empty parts and "." are skipped, so "/A//B" equals "A/B", and an empty path gives this object.
// ".." climbs, as in "Arm/../Leg", and gives null above the root. Among children of the same name
// the first is followed, without trying the others if the rest of the path fails.
SceneObject* SceneObject::FindChild(std::string_view path) const {
  const SceneObject* cur = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!cur->parent_) return nullptr;
      cur = cur->parent_;
      continue;
    }
    const SceneObject* next = nullptr;
    for (const auto& c : cur->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<SceneObject*>(cur);
}

void SceneObject::SetParent(SceneObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // Starting at `newParent` itself also catches an object being put under itself.
  for (SceneObject* p = newParent; p; p = p->parent_)
    if (p == this) {
      Log::Error("Cannot make " + name_ + " a child of its own descendant");
      return;
    }
  ShapeChanged({});
  // Read before the move, while the old parent still determines them. Only position and rotation
  // are restored afterwards.
  const Vector3 worldPos = transform_.position();
  const Quaternion worldRot = transform_.rotation();
  // Owns this object between the two lists; without it, erasing the old entry would delete the
  // object in the middle of its own method.
  std::unique_ptr<SceneObject> self;
  if (parent_) {
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [&](auto& c) { return c.get() == this; });
    self = std::move(*it);
    sib.erase(it);
  } else {
    self = scene_->ReleaseRoot(*this);
  }
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(std::move(self));
    std::vector<SceneObject*> all;
    Collect(*this, all);
    // The new parent may be in another scene, so the whole subtree has to follow.
    for (auto* o : all) o->scene_ = newParent->scene_;
  } else {
    // Adding a root sets its flag; put it back, so that the refresh below sees the change and
    // wakes (or stops) the object as well as its children.
    const bool was = activeInHierarchy_;
    scene_->AddRoot(std::move(self));
    SetActiveInHierarchy(was);
  }
  if (worldPositionStays) {
    transform_.SetPosition(worldPos);
    transform_.SetRotation(worldRot);
  }
  // An object moved out from under a hidden parent wakes here, and one moved under a hidden parent
  // gets OnDisable.
  std::vector<SceneObject*> woke, slept;
  RefreshActive(woke, slept);
  if (!slept.empty()) Disable(slept);
  if (!woke.empty()) Enable(woke);
}

// Starts with the root's own name, which FindChild doesn't expect: from the root of
// "Player/Arm/Hand" it takes "Arm/Hand".
std::string SceneObject::Path() const {
  return parent_ ? parent_->Path() + "/" + name_ : name_;
}

namespace {

// The persistent scene comes last, so an object in a loaded scene is found before a persistent one
// of the same name.
std::vector<Scene*> AllScenes() {
  std::vector<Scene*> out = SceneManager::LoadedScenes();
  if (Engine::Exists()) out.push_back(&Engine::Current().persistentScene());
  return out;
}

// Tests an object before its children and goes on below one that fails, so hidden objects must be
// ruled out by `pred`.
template <class Pred>
SceneObject* FindFirst(SceneObject& o, const Pred& pred) {
  if (pred(o)) return &o;
  for (const auto& c : o.children())
    if (SceneObject* f = FindFirst(*c, pred)) return f;
  return nullptr;
}

template <class Pred>
SceneObject* FindAnywhere(const Pred& pred) {
  for (Scene* s : AllScenes())
    for (SceneObject* root : s->GetRootGameObjects())
      if (SceneObject* f = FindFirst(*root, pred)) return f;
  return nullptr;
}

}  // namespace

// An object waiting to be destroyed is passed over, although it exists until the queue is worked
// off.
SceneObject* SceneObject::Find(std::string_view name) {
  return FindAnywhere([&](SceneObject& o) {
    return o.activeInHierarchy() && !o.destroyPending_ && o.name() == name;
  });
}

SceneObject* SceneObject::FindIncludingInactive(std::string_view name) {
  return FindAnywhere([&](SceneObject& o) { return !o.destroyPending_ && o.name() == name; });
}

SceneObject* SceneObject::FindWithTag(std::string_view tag) {
  return FindAnywhere([&](SceneObject& o) {
    return o.activeInHierarchy() && !o.destroyPending_ && o.tag() == tag;
  });
}

// Results come scene by scene, parents before their children.
std::vector<SceneObject*> SceneObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<SceneObject*> out;
  for (Scene* s : AllScenes())
    for (SceneObject* root : s->GetRootGameObjects()) {
      std::vector<SceneObject*> all;
      Collect(*root, all);
      for (auto* o : all)
        if (o->activeInHierarchy() && !o->destroyPending_ && o->tag() == tag) out.push_back(o);
    }
  return out;
}

// A second call does nothing. During a frame the object stays valid until the queued destruction;
// outside one it is gone on return, so `obj` must not be used afterwards.
void SceneObject::Destroy(SceneObject& obj) {
  if (obj.destroyPending_) return;
  obj.destroyPending_ = true;
  ShapeChanged({});
  if (Engine::Exists() && Engine::Current().inFrame()) {
    Engine::Current().QueueDestroy({}, &obj);
  } else {
    DestroyImmediate(obj);
  }
}

// Unlike an object, a component is not freed here even outside a frame. The flag makes Enable skip
// it from now on.
void SceneObject::Destroy(Component& component) {
  if (component.destroyed_) return;
  component.destroyed_ = true;
  ShapeChanged({});
  if (Engine::Exists()) Engine::Current().QueueDestroy({}, &component);
}

// Two passes in Collect order, parents before children: every OnDisable in the tree comes before
// the first OnDestroy. The pending flags are set first, so a callback that destroys an object of
// this tree has no effect. Nothing is freed here; the caller drops the owning pointer.
void SceneObject::TearDown() {
  ShapeChanged({});
  std::vector<SceneObject*> all;
  Collect(*this, all);
  for (auto* o : all) o->destroyPending_ = true;
  for (auto* o : all)
    for (const auto& c : o->components_) {
      c->StopAllCoroutines();
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
    }
  for (auto* o : all)
    for (const auto& c : o->components_) {
      c->destroyed_ = true;
      // A component that was never woken, such as one on an object never shown, gets no OnDestroy.
      if (c->awoken_) c->OnDestroy();
      // Stops coroutines that OnDisable or OnDestroy may have started.
      c->StopAllCoroutines();
    }
}

// TearDown runs while the object is still in the tree, so its callbacks can reach parent and
// siblings. An object with neither parent nor scene is only torn down, and its holder frees it.
void SceneObject::DestroyImmediate(SceneObject& obj) {
  obj.TearDown();
  if (obj.parent_) {
    auto& sib = obj.parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [&](auto& c) { return c.get() == &obj; });
    if (it != sib.end()) {
      // Moved out before the erase, so the sibling list is already in order when the destructor
      // runs.
      auto dying = std::move(*it);
      sib.erase(it);
    }
  } else if (obj.scene_) {
    auto dying = obj.scene_->ReleaseRoot(obj);
  }
}

// Given a child, this moves the whole tree it belongs to, from the root down. A repeated call
// changes nothing, and the move itself calls neither Enable nor Disable.
void SceneObject::DontDestroyOnLoad(SceneObject& obj) {
  if (!Engine::Exists()) return;
  SceneObject* root = &obj;
  while (root->parent_) root = root->parent_;
  Scene& persistent = Engine::Current().persistentScene();
  if (root->scene_ == &persistent) return;
  auto owned = root->scene_->ReleaseRoot(*root);
  if (!owned) return;
  SceneObject& moved = persistent.AddRoot(std::move(owned));
  ShapeChanged({});
  std::vector<SceneObject*> all;
  Collect(moved, all);
  for (auto* o : all) o->scene_ = &persistent;
}

}  // namespace platform
