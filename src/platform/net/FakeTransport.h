#pragma once
// An in-process transport for unit tests: records every request sent and answers them as the
// test says. Answers are delivered on the next Http::Pump, never inside Send, as on a real
// network.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/HttpTransport.h"

namespace platform {

/// @brief Records sent requests and delivers scripted answers on the next Pump.
class FakeTransport final : public HttpTransport {
 public:
  /// @brief Chooses a request.
  using Match = std::function<bool(const WebRequest&)>;
  /// @brief Answers a request as it is sent, or returns nothing to leave it waiting.
  using Responder = std::function<std::optional<WebResult>(const WebRequest&)>;

  /// @brief The error text of FailNetwork unless one is given.
  static constexpr const char* kNoConnection = "Cannot connect to destination host";

  /// @brief Makes a fake the current transport and returns it (it lives until replaced).
  static FakeTransport& Install();
  /// @brief Chooses requests whose address ends with `suffix`.
  static Match UrlEndsWith(std::string suffix);

  /// @brief Records the request and asks the auto-responder, if any.
  void Start(std::shared_ptr<WebRequest> request) override;
  /// @brief Delivers every answer given since the last Pump.
  void DeliverFinished() override;
  /// @brief Requests sent and not yet delivered.
  [[nodiscard]] size_t InFlight() const override;
  /// @brief Delivers given answers; requests still unanswered finish as aborted.
  void Shutdown() override;

  /// @brief Every request sent, in sending order.
  [[nodiscard]] const std::vector<std::shared_ptr<WebRequest>>& Requests() const noexcept {
    return requests_;
  }
  /// @brief The `index`th request sent (throws std::out_of_range past the end).
  [[nodiscard]] const WebRequest& Request(size_t index) const { return *requests_.at(index); }
  /// @brief Requests sent and not yet given an answer.
  [[nodiscard]] size_t Unanswered() const;

  /// @brief Answers request `index` with `status` and `body`; false when there is no such
  /// request or it already has an answer.
  bool Respond(size_t index, long status, std::string body = {});
  /// @brief Answers the first unanswered request that `match` chooses; false when none does.
  bool Respond(const Match& match, long status, std::string body = {});
  /// @brief Fails request `index` as if the network were down.
  bool FailNetwork(size_t index, std::string error = kNoConnection);
  /// @brief Fails the first unanswered request that `match` chooses.
  bool FailNetwork(const Match& match, std::string error = kNoConnection);
  /// @brief Answers request `index` with a prepared result.
  bool Answer(size_t index, WebResult result);
  /// @brief Consulted for each request as it is sent (an empty function removes it).
  void SetAutoResponder(Responder responder) { responder_ = std::move(responder); }

 private:
  [[nodiscard]] std::optional<size_t> FirstUnanswered(const Match& match) const;

  std::vector<std::shared_ptr<WebRequest>> requests_;
  std::vector<bool> answered_;
  std::vector<std::pair<size_t, WebResult>> ready_;
  size_t delivered_ = 0;
  Responder responder_;
};

}  // namespace platform
