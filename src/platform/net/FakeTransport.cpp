/*
 * Plays the network's part in tests by recording requests and holding their answers until
 * delivery. A request's position in requests_ identifies it: answered_ runs parallel to that list,
 * and ready_ pairs the same index with a result. Every result goes through Answer, which only
 * queues it; DeliverFinished then writes it into the request.
 */
#include "platform/net/FakeTransport.h"

#include <utility>

namespace platform {

FakeTransport& FakeTransport::Install() {
  auto fake = std::make_unique<FakeTransport>();
  // Taken before the move empties `fake`. The transport slot owns the object afterwards, so the
  // reference dangles once the transport is replaced or shut down.
  FakeTransport& installed = *fake;
  Http::SetTransport(std::move(fake));
  return installed;
}

FakeTransport::Match FakeTransport::UrlEndsWith(std::string suffix) {
  return [suffix = std::move(suffix)](const WebRequest& request) {
    const std::string& url = request.url();
    return url.size() >= suffix.size() &&
           url.compare(url.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
}

void FakeTransport::Start(std::shared_ptr<WebRequest> request) {
  if (!request) return;
  requests_.push_back(std::move(request));
  answered_.push_back(false);
  if (responder_) {
    if (std::optional<WebResult> result = responder_(*requests_.back())) {
      Answer(requests_.size() - 1, std::move(*result));
    }
  }
}

void FakeTransport::DeliverFinished() {
  // Taken out first, so the list is never walked while it could grow.
  std::vector<std::pair<size_t, WebResult>> ready;
  ready.swap(ready_);
  for (auto& [index, result] : ready) {
    Finish(*requests_[index], std::move(result));
    ++delivered_;
  }
}

size_t FakeTransport::InFlight() const {
  // Answered requests still waiting in ready_ count too: 3 sent, 2 answered and 1 delivered gives
  // 2.
  return requests_.size() - delivered_;
}

void FakeTransport::Shutdown() {
  DeliverFinished();
  for (size_t i = 0; i < requests_.size(); ++i) {
    if (!answered_[i]) Answer(i, {true, 0, {}, kAborted});
  }
  // The loop above only queues the aborted results; this second delivery writes them into their
  // requests.
  DeliverFinished();
}

size_t FakeTransport::Unanswered() const {
  size_t count = 0;
  for (bool answered : answered_) count += answered ? 0 : 1;
  return count;
}

bool FakeTransport::Answer(size_t index, WebResult result) {
  // One answer per request at most also keeps delivered_ from passing requests_.size(), which
  // would wrap InFlight round to a huge number.
  if (index >= requests_.size() || answered_[index]) return false;
  answered_[index] = true;
  ready_.emplace_back(index, std::move(result));
  return true;
}

bool FakeTransport::Respond(size_t index, long status, std::string body) {
  WebResult result;
  result.responseCode = status;
  result.text = std::move(body);
  // A 404 gets an error text but leaves networkError false, since the server did answer.
  if (status >= 400) result.error = "HTTP status " + std::to_string(status);
  return Answer(index, std::move(result));
}

bool FakeTransport::Respond(const Match& match, long status, std::string body) {
  std::optional<size_t> index = FirstUnanswered(match);
  return index && Respond(*index, status, std::move(body));
}

bool FakeTransport::FailNetwork(size_t index, std::string error) {
  return Answer(index, {true, 0, {}, std::move(error)});
}

bool FakeTransport::FailNetwork(const Match& match, std::string error) {
  std::optional<size_t> index = FirstUnanswered(match);
  return index && FailNetwork(*index, std::move(error));
}

std::optional<size_t> FakeTransport::FirstUnanswered(const Match& match) const {
  for (size_t i = 0; i < requests_.size(); ++i) {
    // An empty `match` accepts the first unanswered request.
    if (!answered_[i] && (!match || match(*requests_[i]))) return i;
  }
  return std::nullopt;
}

}  // namespace platform
