#pragma once
// Events: subscribers are called in subscription order. The list is replaced, not mutated, so a
// handler may subscribe or unsubscribe while the event is being raised.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

/// @brief A multicast event with the given argument types.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  /// @brief Adds a handler; `owner` lets the subscriber remove all of its handlers at once.
  uint64_t Subscribe(Handler handler, const void* owner = nullptr) {
    auto next = list_ ? std::make_shared<List>(*list_) : std::make_shared<List>();
    const uint64_t id = ++lastId_;
    next->push_back({id, owner, std::move(handler)});
    list_ = std::move(next);
    return id;
  }
  /// @brief Removes the handler with this subscription id, if present.
  void Unsubscribe(uint64_t id) {
    Replace([id](const Entry& e) { return e.id == id; });
  }
  /// @brief Removes every handler subscribed with `owner`.
  void UnsubscribeOwner(const void* owner) {
    if (owner) Replace([owner](const Entry& e) { return e.owner == owner; });
  }
  void Clear() { list_.reset(); }
  [[nodiscard]] size_t Count() const noexcept { return list_ ? list_->size() : 0; }
  [[nodiscard]] bool HasSubscribers() const noexcept { return Count() > 0; }

  /// @brief Calls every handler subscribed when the raise began.
  void Raise(Args... args) const {
    const auto snapshot = list_;
    if (!snapshot) return;
    for (const Entry& e : *snapshot) e.handler(args...);
  }
  void operator()(Args... args) const { Raise(args...); }

 private:
  struct Entry {
    uint64_t id;
    const void* owner;
    Handler handler;
  };
  using List = std::vector<Entry>;

  template <class Pred>
  void Replace(Pred pred) {
    if (!list_) return;
    auto next = std::make_shared<List>();
    for (const Entry& e : *list_)
      if (!pred(e)) next->push_back(e);
    list_ = next->empty() ? nullptr : std::move(next);
  }

  std::shared_ptr<const List> list_;
  uint64_t lastId_ = 0;
};

}  // namespace platform
