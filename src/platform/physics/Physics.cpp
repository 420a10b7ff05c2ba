#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/Time.h"
#include "platform/physics/Overlap.h"
#include "platform/physics/Rigidbody.h"

namespace platform {
namespace {

constexpr Vector3 kDefaultGravity{0, -9.81f, 0};

struct Live {
  Collider* collider;
  Handle handle;
  Rigidbody* body;
  WorldShape shape;
  Bounds box;
};

struct Contact {
  Collider* a;
  Collider* b;
  Handle ha, hb;
  bool trigger;
  [[nodiscard]] bool Same(const Contact& o) const noexcept {
    return (ha == o.ha && hb == o.hb) || (ha == o.hb && hb == o.ha);
  }
};

enum class Report { TriggerEnter, TriggerExit, CollisionEnter };

struct Pending {
  Report report;
  Contact contact;
};

// A collider's box along the sweep axis, a little wider than its box so that rounding can
// never keep apart two boxes that the exact test finds touching.
struct Span {
  float lo, hi;
  uint32_t index;  // into the live list
};

// Kept between steps so that a step in steady state allocates nothing.
struct World {
  std::vector<Live> live;
  std::vector<Span> spans, open;
  std::vector<std::pair<uint32_t, uint32_t>> candidates;
  std::vector<Contact> contacts, next;
  std::vector<Pending> pending;
};

World& W() {
  static World w;
  return w;
}

bool BoxesTouch(const Bounds& a, const Bounds& b) {
  const Vector3 d = a.center - b.center;
  const Vector3 e = a.extents + b.extents;
  return std::fabs(d.x) <= e.x && std::fabs(d.y) <= e.y && std::fabs(d.z) <= e.z;
}

// The broad phase: a sweep along x finds the pairs whose boxes meet on that axis, so a reef of
// colliders is not tested pair by pair. The pairs go back into the order of the live list,
// which is the order their touches are reported in.
void FindCandidates(World& w) {
  w.spans.clear();
  for (size_t i = 0; i < w.live.size(); ++i) {
    const Bounds& box = w.live[i].box;
    const float margin = 1e-5f * (std::fabs(box.center.x) + box.extents.x) + 1e-6f;
    w.spans.push_back({box.center.x - box.extents.x - margin, box.center.x + box.extents.x + margin,
                       static_cast<uint32_t>(i)});
  }
  std::sort(w.spans.begin(), w.spans.end(), [](const Span& a, const Span& b) {
    return a.lo < b.lo || (a.lo == b.lo && a.index < b.index);
  });
  w.candidates.clear();
  w.open.clear();
  for (const Span& s : w.spans) {
    std::erase_if(w.open, [&](const Span& o) { return o.hi < s.lo; });
    const Rigidbody* body = w.live[s.index].body;
    for (const Span& o : w.open) {
      const Rigidbody* other = w.live[o.index].body;
      // Only a body touches anything, and the parts of one body do not touch each other.
      if ((!body && !other) || (body && body == other)) continue;
      w.candidates.emplace_back(std::min(o.index, s.index), std::max(o.index, s.index));
    }
    w.open.push_back(s);
  }
  std::sort(w.candidates.begin(), w.candidates.end());
}

bool Contains(const std::vector<Contact>& list, const Contact& c) {
  for (const Contact& x : list)
    if (x.Same(c)) return true;
  return false;
}

void Tell(SceneObject& obj, Report report, Collider& other, Handle otherHandle) {
  const Handle objHandle = obj.handle();
  // Index by index against the current list: a reply may add components to the object.
  for (size_t i = 0; i < obj.components().size(); ++i) {
    if (!Object::IsAlive(objHandle) || !Object::IsAlive(otherHandle)) return;
    Component* c = obj.components()[i].get();
    if (!c->isActiveAndEnabled()) continue;
    switch (report) {
      case Report::TriggerEnter:
        c->OnTriggerEnter(other);
        break;
      case Report::TriggerExit:
        c->OnTriggerExit(other);
        break;
      case Report::CollisionEnter:
        c->OnCollisionEnter(other);
        break;
    }
  }
}

// Tells the collider's object and, when the body sits on a parent, the body's object too.
void TellSide(Collider& self, Handle selfHandle, Report report, Collider& other,
              Handle otherHandle) {
  if (!Object::IsAlive(selfHandle)) return;
  SceneObject& obj = self.gameObject();
  const Handle objHandle = obj.handle();
  Rigidbody* body = self.attachedRigidbody();
  SceneObject* bodyObj = body && &body->gameObject() != &obj ? &body->gameObject() : nullptr;
  const Handle bodyHandle = bodyObj ? bodyObj->handle() : Handle{};
  Tell(obj, report, other, otherHandle);
  if (bodyObj && Object::IsAlive(bodyHandle) && Object::IsAlive(objHandle))
    Tell(*bodyObj, report, other, otherHandle);
}

}  // namespace

Vector3 Physics::gravity = kDefaultGravity;

bool Physics::Raycast(const Ray& ray, float maxDistance, RaycastHit* hit, int layerMask,
                      QueryTriggerInteraction triggers) {
  RaycastHit best;
  bool any = false;
  for (Collider* c : Collider::All()) {
    if (!c->IsLive() || !(layerMask & (1 << c->layer))) continue;
    if (c->isTrigger && triggers == QueryTriggerInteraction::Ignore) continue;
    RaycastHit h;
    if (!c->Raycast(ray, any ? best.distance : maxDistance, &h)) continue;
    if (!any || h.distance < best.distance) {
      best = h;
      any = true;
    }
  }
  if (any && hit) *hit = best;
  return any;
}

void Physics::Step(float dt) {
  World& w = W();
  for (Rigidbody* body : Rigidbody::All())
    if (body->isActiveAndEnabled() && !body->gameObject().destroyPending()) body->Step(dt, gravity);

  w.live.clear();
  for (Collider* c : Collider::All())
    if (c->IsLive()) {
      const WorldShape shape = c->worldShape();
      w.live.push_back({c, c->handle(), c->attachedRigidbody(), shape, shape.bounds()});
    }

  FindCandidates(w);
  w.next.clear();
  for (const auto& [i, j] : w.candidates) {
    const Live& a = w.live[i];
    const Live& b = w.live[j];
    if (!BoxesTouch(a.box, b.box) || !Overlaps(a.shape, b.shape)) continue;
    w.next.push_back({a.collider, b.collider, a.handle, b.handle,
                      a.collider->isTrigger || b.collider->isTrigger});
  }

  w.pending.clear();
  for (const Contact& old : w.contacts)
    if (old.trigger && !Contains(w.next, old)) w.pending.push_back({Report::TriggerExit, old});
  for (const Contact& now : w.next)
    if (!Contains(w.contacts, now))
      w.pending.push_back({now.trigger ? Report::TriggerEnter : Report::CollisionEnter, now});
  std::swap(w.contacts, w.next);

  // Replies may destroy, hide or add colliders; each report checks that both sides still exist.
  for (size_t i = 0; i < w.pending.size(); ++i) {
    const Pending p = w.pending[i];
    const Contact& c = p.contact;
    if (!Object::IsAlive(c.ha) || !Object::IsAlive(c.hb)) continue;
    TellSide(*c.a, c.ha, p.report, *c.b, c.hb);
    TellSide(*c.b, c.hb, p.report, *c.a, c.ha);
  }
}

size_t Physics::contactCount() noexcept {
  return W().contacts.size();
}

void Physics::Reset() {
  World& w = W();
  w.live.clear();
  w.contacts.clear();
  w.next.clear();
  w.pending.clear();
  gravity = kDefaultGravity;
}

PhysicsSystem& PhysicsSystem::Instance() {
  static PhysicsSystem system;
  return system;
}

REEFSCOPE_ENGINE_SYSTEM(PhysicsSystem::Instance(), EngineSystem::kPhysicsOrder);

void PhysicsSystem::PhysicsStep() {
  Physics::Step(Time::fixedDeltaTime());
}

}  // namespace platform
