#pragma once
// A web request of the game: method, address, headers, an ordered form or a raw body, and, once
// the frame loop has delivered it, the answer. Transfers never run on the main thread; answers
// are written into the request only on the main thread, inside Http::Pump.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// @brief One text field of a multipart form.
struct FormField {
  std::string name;
  std::string value;
  bool operator==(const FormField&) const = default;
};

/// @brief One request header, as the caller set it.
struct HttpHeader {
  std::string name;
  std::string value;
  bool operator==(const HttpHeader&) const = default;
};

/// @brief The answer a transport hands back for a finished request.
struct WebResult {
  bool networkError = false;
  long responseCode = 0;
  std::string text;
  std::string error;
};

/// @brief An HTTP request and, once delivered, its result. Always owned by a shared pointer.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
  struct Token {};

 public:
  /// @brief How the body is sent.
  enum class BodyKind { None, Form, Raw };

  /// @brief A multipart/form-data POST with one plain text part per field, in this order.
  static std::shared_ptr<WebRequest> Post(std::string url, std::vector<FormField> form);
  /// @brief A PUT of `body` as it stands.
  static std::shared_ptr<WebRequest> Put(std::string url, std::string body);
  /// @brief A POST of `body` as it stands, with the header "Content-Type" = `contentType`.
  static std::shared_ptr<WebRequest> PostRaw(std::string url, std::string body,
                                             std::string contentType);
  /// @brief A GET.
  static std::shared_ptr<WebRequest> Get(std::string url);

  /// @brief Use the factories; the token keeps ownership shared.
  WebRequest(Token, std::string method, std::string url, BodyKind kind);

  /// @brief Sets a header before Send. Headers go out in the order first set; setting a name
  /// again (any letter case) replaces its value in place. Names or values that would split the
  /// header block (line breaks, NUL) are refused with a warning.
  void SetRequestHeader(std::string name, std::string value);
  /// @brief Marks the request, before Send, as one whose answer no frame waits for (a report).
  /// Its sender cannot keep such requests in order by waiting for each answer, so the transport
  /// does: one leaves once the earlier one to the same service has been answered (or has stalled
  /// for a quarter of a second). A headless run simulates on while they travel.
  void SetFireAndForget();
  /// @brief Hands the request to the current transport and returns at once. Only the first
  /// call sends; later ones are ignored with a warning.
  void Send();

  /// @brief True once Send has been called.
  [[nodiscard]] bool isSent() const noexcept { return sent_; }
  /// @brief True for a request marked with SetFireAndForget.
  [[nodiscard]] bool isFireAndForget() const noexcept { return fireAndForget_; }
  /// @brief True once the result has been delivered (inside Http::Pump, on the main thread).
  [[nodiscard]] bool isDone() const noexcept { return done_; }
  /// @brief No connection, no answer, a timeout, a bad address or an aborted transfer.
  [[nodiscard]] bool isNetworkError() const noexcept { return result_.networkError; }
  /// @brief The HTTP status received; 0 when none was.
  [[nodiscard]] long responseCode() const noexcept { return result_.responseCode; }
  /// @brief The answer body (kept for failing statuses too).
  [[nodiscard]] const std::string& text() const noexcept { return result_.text; }
  /// @brief What went wrong, for the log; empty on success.
  [[nodiscard]] const std::string& error() const noexcept { return result_.error; }
  /// @brief Done, no network error, and a status below 400.
  [[nodiscard]] bool Succeeded() const noexcept;

  /// @brief "GET", "POST" or "PUT".
  [[nodiscard]] const std::string& method() const noexcept { return method_; }
  /// @brief The full request address.
  [[nodiscard]] const std::string& url() const noexcept { return url_; }
  /// @brief The headers in the order they go out.
  [[nodiscard]] const std::vector<HttpHeader>& requestHeaders() const noexcept { return headers_; }
  /// @brief The value of header `name` (any letter case); empty when it is not set.
  [[nodiscard]] std::string GetRequestHeader(std::string_view name) const;
  /// @brief How the body is sent.
  [[nodiscard]] BodyKind bodyKind() const noexcept { return kind_; }
  /// @brief The form fields in order (form requests).
  [[nodiscard]] const std::vector<FormField>& form() const noexcept { return payload_->form; }
  /// @brief The raw body (PUT and raw POST).
  [[nodiscard]] const std::string& body() const noexcept { return payload_->body; }

  /// @brief What the request carries: fixed when it is made, so a transport may share it with
  /// its own thread instead of copying it.
  struct Payload {
    std::vector<FormField> form;
    std::string body;
  };
  /// @brief The request's payload, shared (never changed after the request is made).
  [[nodiscard]] std::shared_ptr<const Payload> payload() const noexcept { return payload_; }

 private:
  friend class HttpTransport;
  void Finish(WebResult result);

  std::string method_;
  std::string url_;
  BodyKind kind_;
  std::vector<HttpHeader> headers_;
  std::shared_ptr<const Payload> payload_;
  bool sent_ = false;
  bool fireAndForget_ = false;
  bool done_ = false;
  WebResult result_;
};

/// @brief True when `a` and `b` are the same header name (HTTP names ignore letter case).
[[nodiscard]] bool SameHeaderName(std::string_view a, std::string_view b) noexcept;

}  // namespace platform
