#include "platform/net/CurlTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/Log.h"
#include "platform/core/Engine.h"

namespace platform {

// Everything the worker needs. The small parts are copied on the main thread so the worker never
// reads a request; the form or body is shared, as it never changes after the request is made.
struct CurlTransport::Transfer {
  uint64_t id = 0;
  std::string method;
  std::string url;
  WebRequest::BodyKind kind = WebRequest::BodyKind::None;
  std::vector<HttpHeader> headers;
  std::shared_ptr<const WebRequest::Payload> payload;
  long connectMs = 0;
  long totalMs = 0;
  // A report waits for the earlier ones to its service; its time allowed runs from its sending.
  bool inOrder = false;
  std::string destination;
  std::chrono::steady_clock::time_point deadline;

  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  curl_mime* mime = nullptr;
  std::string response;
  bool tooLarge = false;
  char errorText[CURL_ERROR_SIZE] = {};

  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    curl_mime_free(mime);
    curl_slist_free_all(headerList);
  }
};

namespace {

// An answer larger than this is cut off: no service of the game sends anything near it.
constexpr size_t kMaxResponseBytes = size_t{64} << 20;
constexpr int kMaxRedirects = 10;

void GlobalInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

using Transfer = CurlTransport::Transfer;
using SteadyClock = std::chrono::steady_clock;

// How long a report on the wire holds back the next one to its service. A service answers a
// report in about a millisecond; one that takes this long is stalled, not busy.
constexpr auto kPatience = std::chrono::milliseconds(250);

// The service an address names: its scheme, host and port, as written (letter case aside).
std::string DestinationOf(const std::string& url) {
  const size_t scheme = url.find("://");
  const size_t host = scheme == std::string::npos ? 0 : scheme + 3;
  std::string destination = url.substr(0, url.find_first_of("/?#", host));
  std::transform(destination.begin(), destination.end(), destination.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return destination;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  if (transfer.response.size() + bytes > kMaxResponseBytes) {
    transfer.tooLarge = true;
    return 0;  // makes curl end the transfer with a write error
  }
  transfer.response.append(data, bytes);
  return bytes;
}

bool HasHeader(const Transfer& t, std::string_view name) {
  for (const HttpHeader& header : t.headers) {
    if (SameHeaderName(header.name, name)) return true;
  }
  return false;
}

// Builds the easy handle; the first failing step's code is returned.
CURLcode Configure(Transfer& t) {
  t.easy = curl_easy_init();
  if (!t.easy) return CURLE_FAILED_INIT;
  CURL* e = t.easy;
  CURLcode code = CURLE_OK;
  auto set = [&](CURLoption option, auto value) {
    if (code == CURLE_OK) code = curl_easy_setopt(e, option, value);
  };
  set(CURLOPT_ERRORBUFFER, t.errorText);
  set(CURLOPT_URL, t.url.c_str());
  // Only the web: an address from a setting or a link must not read local files.
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
  set(CURLOPT_NOSIGNAL, 1L);  // timeouts must not raise signals on a worker thread
  set(CURLOPT_CONNECTTIMEOUT_MS, t.connectMs);
  set(CURLOPT_TIMEOUT_MS, t.totalMs);
  set(CURLOPT_WRITEFUNCTION, &OnBody);
  set(CURLOPT_WRITEDATA, static_cast<void*>(&t));

  for (const HttpHeader& header : t.headers) {
    // "Name:" would delete the header; "Name;" is curl's way of sending it empty.
    std::string line = header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
    t.headerList = curl_slist_append(t.headerList, line.c_str());
  }
  // A raw body goes with the caller's type or none, never curl's own form type.
  if (t.kind == WebRequest::BodyKind::Raw && !HasHeader(t, "Content-Type")) {
    t.headerList = curl_slist_append(t.headerList, "Content-Type:");
  }
  // Without this, a PUT or a larger POST idles a second waiting for "100 Continue".
  if (!HasHeader(t, "Expect")) t.headerList = curl_slist_append(t.headerList, "Expect:");
  set(CURLOPT_HTTPHEADER, t.headerList);

  switch (t.kind) {
    case WebRequest::BodyKind::None:
      set(CURLOPT_HTTPGET, 1L);
      break;
    case WebRequest::BodyKind::Form:
      t.mime = curl_mime_init(e);
      if (!t.mime) return CURLE_OUT_OF_MEMORY;
      for (const FormField& field : t.payload->form) {
        curl_mimepart* part = curl_mime_addpart(t.mime);
        if (!part || curl_mime_name(part, field.name.c_str()) != CURLE_OK ||
            curl_mime_data(part, field.value.data(), field.value.size()) != CURLE_OK) {
          return CURLE_OUT_OF_MEMORY;
        }
      }
      set(CURLOPT_MIMEPOST, t.mime);
      break;
    case WebRequest::BodyKind::Raw:
      set(CURLOPT_POSTFIELDS, t.payload->body.data());
      set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.payload->body.size()));
      if (t.method != "POST") set(CURLOPT_CUSTOMREQUEST, t.method.c_str());
      break;
  }
  return code;
}

WebResult ResultOf(Transfer& t, CURLcode code) {
  WebResult result;
  long status = 0;
  if (t.easy) curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  result.responseCode = status;
  result.text = std::move(t.response);
  if (code == CURLE_OK) {
    if (status >= 400) result.error = "HTTP status " + std::to_string(status);
    return result;
  }
  result.networkError = true;
  if (t.tooLarge) {
    result.error = "Answer larger than " + std::to_string(kMaxResponseBytes) + " bytes";
  } else {
    result.error = t.errorText[0] != '\0' ? t.errorText : curl_easy_strerror(code);
  }
  return result;
}

}  // namespace

struct CurlTransport::Worker {
  struct Finished {
    uint64_t id;
    WebResult result;
  };

  std::mutex mutex;
  std::condition_variable answered;                // told of each entry added to `finished`
  std::deque<std::unique_ptr<Transfer>> incoming;  // guarded by mutex
  std::vector<Finished> finished;                  // guarded by mutex
  bool stopping = false;                           // guarded by mutex
  CURLM* multi = nullptr;
  std::thread thread;
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;  // worker thread only
  // Per service, its reports in the order sent (worker thread only): the next one leaves when
  // the one on the wire is answered, or when that one has taken longer than kPatience, so a
  // service that stalls on one report does not hold back the rest. A service is listed while
  // any of its reports is on the wire or waiting.
  struct Line {
    std::deque<std::unique_ptr<Transfer>> waiting;
    size_t onWire = 0;
    SteadyClock::time_point lastLeft;
  };
  std::unordered_map<std::string, Line> lines;

  Worker() : multi(curl_multi_init()) {
    if (multi) thread = std::thread([this] { Run(); });
  }

  ~Worker() {
    Stop();
    if (multi) curl_multi_cleanup(multi);
  }

  void Stop() {
    if (!thread.joinable()) return;
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    curl_multi_wakeup(multi);
    thread.join();
  }

  void Publish(uint64_t id, WebResult result) {
    {
      std::lock_guard lock(mutex);
      finished.push_back({id, std::move(result)});
    }
    answered.notify_all();
  }

  void Run() {
    std::deque<std::unique_ptr<Transfer>> fresh;
    for (;;) {
      {
        std::lock_guard lock(mutex);
        if (stopping) break;
        fresh.swap(incoming);
      }
      for (auto& transfer : fresh) Add(std::move(transfer));
      fresh.clear();

      int running = 0;
      curl_multi_perform(multi, &running);
      int queued = 0;
      while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        const CURLcode code = message->data.result;  // read before the message is freed
        curl_multi_remove_handle(multi, easy);
        auto it = active.find(easy);
        if (it == active.end()) continue;
        Publish(it->second->id, ResultOf(*it->second, code));
        const bool inOrder = it->second->inOrder;
        const std::string destination = inOrder ? it->second->destination : std::string();
        active.erase(it);
        if (inOrder) Answered(destination);
      }
      curl_multi_poll(multi, nullptr, 0, LinesOutOfPatience(), nullptr);
    }
    // Cut off whatever is still running; the main thread reports these as aborted.
    for (auto& [easy, transfer] : active) curl_multi_remove_handle(multi, easy);
    active.clear();
    lines.clear();
  }

  void Add(std::unique_ptr<Transfer> transfer) {
    if (!transfer->inOrder) {
      Launch(std::move(transfer));
      return;
    }
    const std::string destination = transfer->destination;
    lines[destination].waiting.push_back(std::move(transfer));
    MoveLine(destination);
  }

  // A report to `destination` was answered (or failed): the next in line may go.
  void Answered(const std::string& destination) {
    auto line = lines.find(destination);
    if (line == lines.end()) return;
    --line->second.onWire;
    MoveLine(destination);
  }

  // Sends the next reports of the line that may go; drops the line once it is empty.
  void MoveLine(const std::string& destination) {
    auto found = lines.find(destination);
    if (found == lines.end()) return;
    Line& line = found->second;
    while (!line.waiting.empty() &&
           (line.onWire == 0 || SteadyClock::now() - line.lastLeft >= kPatience)) {
      std::unique_ptr<Transfer> next = std::move(line.waiting.front());
      line.waiting.pop_front();
      if (!Launch(std::move(next))) continue;
      ++line.onWire;
      line.lastLeft = SteadyClock::now();
    }
    if (line.onWire == 0 && line.waiting.empty()) lines.erase(found);
  }

  // Moves every line whose report on the wire has run out of patience; the milliseconds until
  // the next one would, for the wait for network events (at most a second).
  int LinesOutOfPatience() {
    using std::chrono::milliseconds;
    std::vector<std::string> due;
    auto soonest = milliseconds(1000);
    const auto now = SteadyClock::now();
    for (const auto& [destination, line] : lines) {
      if (line.waiting.empty()) continue;
      const auto left = std::chrono::duration_cast<milliseconds>(line.lastLeft + kPatience - now);
      if (left.count() <= 0)
        due.push_back(destination);
      else
        soonest = std::min(soonest, left);
    }
    for (const std::string& destination : due) MoveLine(destination);
    return due.empty() ? static_cast<int>(soonest.count()) : 0;
  }

  // Puts the transfer on the wire with the time it has left; false when it ended at once.
  bool Launch(std::unique_ptr<Transfer> transfer) {
    using std::chrono::milliseconds;
    const long left = static_cast<long>(
        std::chrono::duration_cast<milliseconds>(transfer->deadline - SteadyClock::now()).count());
    if (left <= 0) {
      Publish(transfer->id, {true,
                             0,
                             {},
                             "Timed out waiting for the earlier reports to " +
                                 transfer->destination + " to be answered"});
      return false;
    }
    transfer->totalMs = std::min(transfer->totalMs, left);
    transfer->connectMs = std::min(transfer->connectMs, left);
    const CURLcode code = Configure(*transfer);
    if (code != CURLE_OK) {
      Publish(transfer->id, ResultOf(*transfer, code));
      return false;
    }
    if (curl_multi_add_handle(multi, transfer->easy) != CURLM_OK) {
      Publish(transfer->id, ResultOf(*transfer, CURLE_FAILED_INIT));
      return false;
    }
    CURL* easy = transfer->easy;
    active.emplace(easy, std::move(transfer));
    return true;
  }
};

CurlTransport::CurlTransport() = default;

CurlTransport::~CurlTransport() {
  Shutdown();
}

void CurlTransport::Start(std::shared_ptr<WebRequest> request) {
  if (!request) return;
  GlobalInitOnce();
  if (!worker_) worker_ = std::make_unique<Worker>();

  auto transfer = std::make_unique<Transfer>();
  transfer->id = nextId_++;
  transfer->method = request->method();
  transfer->url = request->url();
  transfer->kind = request->bodyKind();
  transfer->headers = request->requestHeaders();
  transfer->payload = request->payload();
  transfer->connectMs = std::lround(Http::ConnectTimeoutSeconds() * 1000.0);
  transfer->totalMs = std::lround(Http::TotalTimeoutSeconds() * 1000.0);
  transfer->deadline = SteadyClock::now() + std::chrono::milliseconds(transfer->totalMs);
  transfer->inOrder = request->isFireAndForget();
  if (transfer->inOrder) transfer->destination = DestinationOf(transfer->url);
  if (!transfer->inOrder) ++awaitedInFlight_;
  inFlight_.emplace(transfer->id, std::move(request));

  if (!worker_->multi) {
    worker_->Publish(transfer->id, {true, 0, {}, "The HTTP client could not start"});
    return;
  }
  // Within a frame the transfers wait for its end, so the worker is woken once per frame.
  outgoing_.push_back(std::move(transfer));
  if (!Engine::Exists() || !Engine::Current().inFrame()) Dispatch();
}

void CurlTransport::Dispatch() {
  if (outgoing_.empty() || !worker_) return;
  {
    std::lock_guard lock(worker_->mutex);
    for (auto& transfer : outgoing_) worker_->incoming.push_back(std::move(transfer));
  }
  outgoing_.clear();
  curl_multi_wakeup(worker_->multi);
}

void CurlTransport::DeliverFinished() {
  if (!worker_) return;
  std::vector<Worker::Finished> finished;
  {
    std::lock_guard lock(worker_->mutex);
    finished.swap(worker_->finished);
  }
  for (auto& item : finished) Deliver(item.id, std::move(item.result));
}

void CurlTransport::Deliver(uint64_t id, WebResult result) {
  auto it = inFlight_.find(id);
  if (it == inFlight_.end()) return;
  std::shared_ptr<WebRequest> request = std::move(it->second);
  inFlight_.erase(it);
  if (!request->isFireAndForget()) --awaitedInFlight_;
  Finish(*request, std::move(result));
}

bool CurlTransport::WaitForAnswer(std::chrono::microseconds limit) {
  if (!worker_) return false;
  std::unique_lock lock(worker_->mutex);
  return worker_->answered.wait_for(lock, limit, [this] { return !worker_->finished.empty(); });
}

void CurlTransport::Shutdown() {
  if (!worker_) return;
  outgoing_.clear();  // never handed over: they finish as aborted below
  worker_->Stop();
  DeliverFinished();
  while (!inFlight_.empty()) Deliver(inFlight_.begin()->first, {true, 0, {}, kAborted});
  worker_.reset();
}

}  // namespace platform
