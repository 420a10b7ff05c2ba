#pragma once
// The game's real HTTP transport: libcurl transfers on one worker thread, so the frame loop
// never waits for the network. Answers queue up and reach their requests in DeliverFinished.
// Fire-and-forget requests (reports) to one service go one after another, in the order sent
// (unless the one on the wire stalls); all others run side by side.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/net/HttpTransport.h"

namespace platform {

/// @brief Runs requests with libcurl on a worker thread; delivers answers on the main thread.
class CurlTransport final : public HttpTransport {
 public:
  /// @brief An idle transport; the worker thread starts with the first request.
  CurlTransport();
  /// @brief Shuts down (see Shutdown).
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  /// @brief Prepares the request for the worker; never waits for the network. Inside a frame it
  /// waits for Dispatch at the frame's end, outside one it is handed over at once.
  void Start(std::shared_ptr<WebRequest> request) override;
  /// @brief Hands the waiting requests to the worker and wakes it once.
  void Dispatch() override;
  /// @brief Writes the answers that have arrived into their requests.
  void DeliverFinished() override;
  /// @brief Requests started and not yet delivered.
  [[nodiscard]] size_t InFlight() const override { return inFlight_.size(); }
  /// @brief Requests started and not yet delivered that are not fire-and-forget.
  [[nodiscard]] size_t AwaitedInFlight() const override { return awaitedInFlight_; }
  /// @brief Stops the worker, cutting off running transfers, and finishes every request.
  void Shutdown() override;
  /// @brief Waits for the worker to finish a transfer, or for `limit`.
  bool WaitForAnswer(std::chrono::microseconds limit) override;

  /// @brief What the worker needs of one request (defined beside the worker).
  struct Transfer;

 private:
  struct Worker;
  void Deliver(uint64_t id, WebResult result);

  std::unique_ptr<Worker> worker_;
  std::vector<std::unique_ptr<Transfer>> outgoing_;  // main thread: started, not yet handed over
  // Main thread only: the worker never holds a request, so none is released off the main thread.
  std::map<uint64_t, std::shared_ptr<WebRequest>> inFlight_;
  size_t awaitedInFlight_ = 0;
  uint64_t nextId_ = 1;
};

}  // namespace platform
