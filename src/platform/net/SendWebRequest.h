#pragma once
// Awaiting a web request from a routine.

#include <memory>
#include <utility>

#include "platform/core/Routine.h"
#include "platform/net/WebRequest.h"

namespace platform {

/// @brief Sends `request` and resumes once its result has been delivered on the main thread.
struct SendWebRequest {
  explicit SendWebRequest(std::shared_ptr<WebRequest> r) : request(std::move(r)) {}
  std::shared_ptr<WebRequest> request;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept;
  void await_resume() const noexcept {}
};

}  // namespace platform
