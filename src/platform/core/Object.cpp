/*
 * Gives each object a slot in one shared table and names it by slot and generation, so a handle
 * can be tested after its object is gone.
 */
#include "platform/core/Object.h"

#include <vector>

namespace platform {
namespace {

// Slot 0 is never used, so the default handle is never alive.
struct Slots {
  std::vector<uint32_t> generation{0};
  std::vector<uint8_t> alive{0};
  std::vector<uint32_t> freeList;
};

Slots& Table() {
  static Slots slots;
  return slots;
}

}  // namespace

Object::Object() {
  Slots& t = Table();
  uint32_t index;
  if (!t.freeList.empty()) {
    index = t.freeList.back();
    t.freeList.pop_back();
  } else {
    index = static_cast<uint32_t>(t.generation.size());
    t.generation.push_back(0);
    t.alive.push_back(0);
  }
  t.alive[index] = 1;
  handle_ = {index, t.generation[index]};
}

Object::~Object() {
  Slots& t = Table();
  t.alive[handle_.index] = 0;
  // Makes old handles fail once the slot is reused: after slot 5 at generation 2 is freed, the
  // next object there gets generation 3.
  ++t.generation[handle_.index];
  t.freeList.push_back(handle_.index);
}

bool Object::IsAlive(Handle h) noexcept {
  const Slots& t = Table();
  return h.index != 0 && h.index < t.generation.size() && t.alive[h.index] &&
         t.generation[h.index] == h.generation;
}

}  // namespace platform
