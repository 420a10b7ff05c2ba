/*
 * Builds web requests, guards their headers and passes them to the current transport, which the
 * Http functions keep in a static slot. A factory makes the request, the caller sets its headers,
 * and Send marks it sent and hands a shared pointer to the transport. From then on the headers and
 * the fire-and-forget mark are locked. Pump at the start of a frame lets the transport write
 * results back through HttpTransport::Finish; Dispatch at the end passes on the frame's new
 * requests.
 */
#include "platform/net/WebRequest.h"

#include <cmath>
#include <cstring>
#include <thread>

#include "platform/base/Log.h"
#include "platform/core/EngineSystem.h"
#include "platform/net/CurlTransport.h"
#include "platform/net/HttpTransport.h"

namespace platform {

namespace {

// The test for 0 has to come before strchr, which also finds the terminator of its string and
// would let NUL pass as a token character.
bool IsTokenChar(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c != 0 && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr);
}

bool IsHeaderName(std::string_view name) {
  if (name.empty()) return false;
  for (unsigned char c : name) {
    if (!IsTokenChar(c)) return false;
  }
  return true;
}

// A line break or NUL in a value would let it start a header (or a request) of its own.
bool IsHeaderValue(std::string_view value) {
  // The length of 3 keeps the NUL in the set; a view made from the literal alone would end before
  // it.
  return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// A function-local static is built on first use, so the slot is ready even for callers that run
// during static initialisation. It holds null until a transport is set or first asked for.
std::unique_ptr<HttpTransport>& TransportSlot() {
  static std::unique_ptr<HttpTransport> transport;
  return transport;
}

double connectSeconds = Http::kDefaultConnectSeconds;
double totalSeconds = Http::kDefaultTotalSeconds;

}  // namespace

bool SameHeaderName(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Only ASCII letters are folded, so the result does not depend on the locale: "Content-Type"
    // equals "content-type".
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The empty payload lets form() and body() dereference payload_ even for a GET, which never sets
// one.
WebRequest::WebRequest(Token, std::string method, std::string url, BodyKind kind)
    : method_(std::move(method)),
      url_(std::move(url)),
      kind_(kind),
      payload_(std::make_shared<const Payload>()) {}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::vector<FormField> form) {
  auto request = std::make_shared<WebRequest>(Token{}, "POST", std::move(url), BodyKind::Form);
  // A payload is const once made, so the factory swaps in a whole new one before anyone else can
  // hold the request.
  request->payload_ = std::make_shared<const Payload>(Payload{std::move(form), {}});
  return request;
}

std::shared_ptr<WebRequest> WebRequest::Put(std::string url, std::string body) {
  auto request = std::make_shared<WebRequest>(Token{}, "PUT", std::move(url), BodyKind::Raw);
  request->payload_ = std::make_shared<const Payload>(Payload{{}, std::move(body)});
  return request;
}

std::shared_ptr<WebRequest> WebRequest::PostRaw(std::string url, std::string body,
                                                std::string contentType) {
  auto request = std::make_shared<WebRequest>(Token{}, "POST", std::move(url), BodyKind::Raw);
  request->payload_ = std::make_shared<const Payload>(Payload{{}, std::move(body)});
  request->SetRequestHeader("Content-Type", std::move(contentType));
  return request;
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::make_shared<WebRequest>(Token{}, "GET", std::move(url), BodyKind::None);
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
  if (sent_) {
    Log::Warning("Header " + name + " set after the request to " + url_ + " was sent; ignored");
    return;
  }
  if (!IsHeaderName(name) || !IsHeaderValue(value)) {
    Log::Warning("Refused an unsafe request header for " + url_);
    return;
  }
  for (HttpHeader& header : headers_) {
    if (SameHeaderName(header.name, name)) {
      // Overwriting in place keeps the sending order: setting A, B and then "a" leaves A first,
      // with its new value and its first spelling.
      header.value = std::move(value);
      return;
    }
  }
  headers_.push_back({std::move(name), std::move(value)});
}

void WebRequest::SetFireAndForget() {
  if (sent_) {
    Log::Warning("Web request to " + url_ + " marked fire-and-forget after it was sent; ignored");
    return;
  }
  fireAndForget_ = true;
}

void WebRequest::Send() {
  if (sent_) {
    Log::Warning("Web request to " + url_ + " sent twice; the second send is ignored");
    return;
  }
  // Set before Start, so a further Send made while the transport is still taking the request over
  // is refused.
  sent_ = true;
  // The transport gets its own share of the request, so the caller may drop its pointer. A request
  // not owned by a shared_ptr would throw std::bad_weak_ptr here.
  Http::Transport().Start(shared_from_this());
}

bool WebRequest::Succeeded() const noexcept {
  // done_ is needed because an undelivered result has its defaults, no network error and code 0,
  // which would pass the other two tests.
  return done_ && !result_.networkError && result_.responseCode < 400;
}

std::string WebRequest::GetRequestHeader(std::string_view name) const {
  for (const HttpHeader& header : headers_) {
    if (SameHeaderName(header.name, name)) return header.value;
  }
  return {};
}

void WebRequest::Finish(WebResult result) {
  result_ = std::move(result);
  done_ = true;
}

void HttpTransport::Finish(WebRequest& request, WebResult result) {
  // WebRequest befriends HttpTransport alone, and friendship is not inherited, so derived
  // transports must complete their requests through this function.
  request.Finish(std::move(result));
}

bool HttpTransport::WaitForAnswer(std::chrono::microseconds limit) {
  std::this_thread::sleep_for(limit);
  return false;
}

void Http::SetTransport(std::unique_ptr<HttpTransport> transport) {
  auto& slot = TransportSlot();
  // The old transport finishes its requests before it is destroyed. A null `transport` leaves the
  // slot empty, and the next Transport() call fills it with a libcurl one.
  if (slot) slot->Shutdown();
  slot = std::move(transport);
}

HttpTransport& Http::Transport() {
  auto& slot = TransportSlot();
  if (!slot) slot = std::make_unique<CurlTransport>();
  return *slot;
}

void Http::Pump() {
  // Reads the slot rather than calling Transport(), so frames without any web request do not
  // create a libcurl transport.
  if (auto& slot = TransportSlot()) slot->DeliverFinished();
}

void Http::Dispatch() {
  if (auto& slot = TransportSlot()) slot->Dispatch();
}

namespace {
// Answers reach their requests at one fixed point of each frame, after the frame's input; the
// frame's new requests go to the network together at its end.
class WebResultsSystem : public EngineSystem {
 public:
  void BeginFrame() override { Http::Pump(); }
  void EndFrame() override { Http::Dispatch(); }
  static WebResultsSystem& Instance() {
    static WebResultsSystem system;
    return system;
  }
};
REEFSCOPE_ENGINE_SYSTEM(WebResultsSystem::Instance(), EngineSystem::kNetOrder);
}  // namespace

void Http::Shutdown() {
  auto& slot = TransportSlot();
  if (!slot) return;
  slot->Shutdown();
  slot.reset();
}

void Http::SetTimeouts(double connect, double total) {
  // Written as !(x > 0) so that NaN is refused as well. Both values are checked before either is
  // stored, so one bad value leaves the pair unchanged.
  if (!(connect > 0) || !(total > 0) || !std::isfinite(connect) || !std::isfinite(total)) {
    Log::Warning("Web request timeouts must be positive seconds; kept the previous ones");
    return;
  }
  connectSeconds = connect;
  totalSeconds = total;
}

double Http::ConnectTimeoutSeconds() {
  return connectSeconds;
}

double Http::TotalTimeoutSeconds() {
  return totalSeconds;
}

}  // namespace platform
