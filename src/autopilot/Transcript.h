#pragma once
// What the student saw, as lines of text: every shown text that changes (the menu label,
// notices, panel titles and texts, the selector's entries), written as the student reads it
// (without rich-text tags), and one short line per request to the account service and the
// dashboard, with its failure if it failed.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/net/HttpTransport.h"
#include "platform/ui/CanvasGroup.h"

namespace platform {
class Text;
}  // namespace platform

/// @brief Watches the loaded scenes' shown texts and prints each change once.
class Transcript : public platform::EngineSystem {
 public:
  using Sink = std::function<void(const std::string&)>;
  explicit Transcript(Sink sink) : sink_(std::move(sink)) {}

  void PostLateUpdate() override;
  /// @brief Writes one line, stamped with the game clock.
  void Say(const std::string& line);
  /// @brief Every line written so far (the autopilot reads what the student read).
  [[nodiscard]] const std::vector<std::string>& lines() const noexcept { return lines_; }

 private:
  struct Seen {
    std::string text;
    float printedAt = -1000;
    bool shown = false;
  };
  // A text drawn now, found by the last walk of the scenes; good while they keep their shape.
  struct Watched {
    platform::Ref<platform::Text> text;
    Seen* seen;  // its entry in `seen_`, by its path
    bool clock;  // on the dive's clock canvas
    platform::CanvasGroup::Above groups;
    std::string raw;  // the text as last read, and as the student reads it
    std::string line;
  };
  void Rewatch();

  Sink sink_;
  std::map<std::string, Seen> seen_;
  std::vector<Watched> watched_;
  uint64_t shape_ = 0;
  bool watching_ = false;
  std::vector<std::string> lines_;
  int frame_ = 0;
};

/// @brief A transport that tells the transcript about every dashboard report it carries.
class ReportingTransport : public platform::HttpTransport {
 public:
  ReportingTransport(std::unique_ptr<platform::HttpTransport> inner,
                     std::function<void(const std::string&)> say);
  void Start(std::shared_ptr<platform::WebRequest> request) override;
  void DeliverFinished() override;
  void Dispatch() override;
  [[nodiscard]] size_t InFlight() const override { return inner_->InFlight(); }
  [[nodiscard]] size_t AwaitedInFlight() const override { return inner_->AwaitedInFlight(); }
  void Shutdown() override { inner_->Shutdown(); }
  bool WaitForAnswer(std::chrono::microseconds limit) override {
    return inner_->WaitForAnswer(limit);
  }

  /// @brief Requests whose answer was a failure (network error or status of 400 or more).
  [[nodiscard]] int failures() const noexcept { return failures_; }
  [[nodiscard]] int sent() const noexcept { return sent_; }

 private:
  std::unique_ptr<platform::HttpTransport> inner_;
  std::function<void(const std::string&)> say_;
  std::vector<std::shared_ptr<platform::WebRequest>> watching_;
  std::vector<std::string> leaving_;  // lines of requests that leave at the frame's end
  int failures_ = 0;
  int sent_ = 0;
};
