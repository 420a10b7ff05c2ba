/*
 * Keeps one record per component class, created by `Find` on first request and then completed by
 * `Steps` and `Remember` as more is learnt.
 */
#include "platform/core/ComponentType.h"

#include <atomic>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace platform {

TypeId detail::NextTypeId() noexcept {
  static std::atomic<TypeId> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

ComponentType& ComponentType::Find(const std::type_info& type) {
  // Records are never freed: components of every engine of the run point at them.
  static std::unordered_map<std::type_index, std::unique_ptr<ComponentType>> types;
  auto& slot = types[std::type_index(type)];
  if (!slot) slot.reset(new ComponentType(type));
  return *slot;
}

ComponentType& ComponentType::Steps(bool fixedUpdate, bool update, bool lateUpdate) noexcept {
  fixedUpdate_ = fixedUpdate;
  update_ = update;
  lateUpdate_ = lateUpdate;
  return *this;
}

bool ComponentType::Remember(TypeId id, bool is) {
  // Ids skipped by the growth stay unknown: remembering id 5 in a table of 2 makes it 6 long, with
  // 2 to 4 at -1.
  if (id >= isA_.size()) isA_.resize(id + 1, -1);
  isA_[id] = is ? 1 : 0;
  return is;
}

}  // namespace platform
