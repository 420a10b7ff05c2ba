/*
 * Parks a routine until its web request is done, then sends it; a null request counts as done.
 */
#include "platform/net/SendWebRequest.h"

namespace platform {

void SendWebRequest::await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
  SuspendUntil(
      h, [](const void* arg) { return !arg || static_cast<const WebRequest*>(arg)->isDone(); },
      request.get());
  if (request) request->Send();
}

}  // namespace platform
