#pragma once
// Where web requests go once sent. The game uses the libcurl transport; unit tests install an
// in-process fake. Finished answers reach their requests only when the frame loop calls
// Http::Pump, so game code sees results at one fixed point of the frame, on the main thread.

#include <chrono>
#include <cstddef>
#include <memory>

#include "platform/net/WebRequest.h"

namespace platform {

/// @brief Carries sent requests to a server and their answers back. Main-thread interface.
class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  /// @brief Takes over a sent request; must return at once.
  virtual void Start(std::shared_ptr<WebRequest> request) = 0;
  /// @brief Hands the requests started during this frame to the network in one go (called by
  /// the frame loop at the end of each frame; outside a frame, Start hands over at once).
  virtual void Dispatch() {}
  /// @brief Writes every answer that has arrived into its request (called by Http::Pump).
  virtual void DeliverFinished() = 0;
  /// @brief Requests started and not yet delivered.
  [[nodiscard]] virtual size_t InFlight() const = 0;
  /// @brief Requests started and not yet delivered whose answer the game waits for (all but
  /// the fire-and-forget ones). Unless a transport tells them apart, every request counts.
  [[nodiscard]] virtual size_t AwaitedInFlight() const { return InFlight(); }
  /// @brief Delivers what has arrived and aborts the rest, which finish as network errors.
  virtual void Shutdown() = 0;
  /// @brief Waits until an answer is ready for the next DeliverFinished, or `limit` passes;
  /// true when one is. A headless run waits here rather than sleeping, so its simulated time
  /// keeps pace with the network without waiting longer than the network takes. Unless a
  /// transport knows better, this just waits out the limit.
  virtual bool WaitForAnswer(std::chrono::microseconds limit);

  /// @brief The error text of a request cut off by Shutdown.
  static constexpr const char* kAborted = "Request aborted";

 protected:
  /// @brief Writes `result` into `request` and marks it done.
  static void Finish(WebRequest& request, WebResult result);
};

/// @brief The game's HTTP entry point: the current transport, the per-frame delivery, timeouts.
class Http {
 public:
  /// @brief Replaces the transport; the old one is shut down first.
  static void SetTransport(std::unique_ptr<HttpTransport> transport);
  /// @brief The current transport; a libcurl transport when none has been set.
  static HttpTransport& Transport();
  /// @brief Delivers finished answers into their requests. The frame loop calls this once per
  /// frame at a fixed point.
  static void Pump();
  /// @brief Hands the frame's new requests to the network; the frame loop calls this once per
  /// frame, at its end.
  static void Dispatch();
  /// @brief Delivers what has arrived, aborts transfers still running and drops the transport
  /// (program end, test teardown). A later Send starts a fresh default transport.
  static void Shutdown();
  /// @brief Timeouts for transfers started from now on, in seconds. Non-positive values are
  /// refused with a warning (they would mean "wait for ever").
  static void SetTimeouts(double connectSeconds, double totalSeconds);
  /// @brief Seconds allowed to connect (5 unless set).
  [[nodiscard]] static double ConnectTimeoutSeconds();
  /// @brief Seconds allowed for a whole transfer (20 unless set).
  [[nodiscard]] static double TotalTimeoutSeconds();

  static constexpr double kDefaultConnectSeconds = 5.0;
  static constexpr double kDefaultTotalSeconds = 20.0;
};

}  // namespace platform
