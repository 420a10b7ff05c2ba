#pragma once
// A headset platform service for tests: it records every request and answers it from what the
// test has scripted (whether the core starts, who is signed in, each leaderboard's rows, an
// error for the next reads). Answers are delivered on the next frame, never inside the request.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/xr/HeadsetPlatform.h"

namespace platform {

/// @brief Records requests and answers them from a script on the next delivery.
class FakeHeadsetPlatform final : public HeadsetPlatformService {
 public:
  /// @brief One request as the service received it.
  struct Request {
    enum class Kind { Initialize, LoggedInUser, GetEntries, WriteEntry };
    Kind kind = Kind::Initialize;
    std::string name;  ///< the app id, or the leaderboard's name
    int limit = 0;
    LeaderboardFilter filter = LeaderboardFilter::None;
    LeaderboardStart start = LeaderboardStart::Top;
    int64_t score = 0;
    std::string extraData;  ///< the extra bytes of a write, as text
    bool forceUpdate = false;
  };

  /// @brief Makes a fake the current service and returns it (it lives until replaced).
  static FakeHeadsetPlatform& Install();

  // The script.
  /// @brief Whether the core starts (true unless set).
  void SetCoreStarts(bool starts) { coreStarts_ = starts; }
  /// @brief The signed-in user; an error answer when `error` is given.
  void SetUser(uint64_t id) { userError_.reset(), userId_ = id; }
  void FailUser(std::string error) { userError_ = std::move(error); }
  /// @brief The rows of a leaderboard, best first. `friends` marks the rows a friends-only
  /// read returns.
  void SetEntries(const std::string& name, std::vector<LeaderboardEntry> entries,
                  std::vector<bool> friends = {});
  /// @brief Answers every read with an error until `ClearEntriesError`.
  void FailEntries(std::string error) { entriesError_ = std::move(error); }
  void ClearEntriesError() { entriesError_.reset(); }

  /// @brief Every request received, in order.
  [[nodiscard]] const std::vector<Request>& Requests() const noexcept { return requests_; }
  /// @brief The requests of one kind, in order.
  [[nodiscard]] std::vector<Request> RequestsOf(Request::Kind kind) const;
  /// @brief Answers not yet delivered.
  [[nodiscard]] size_t Pending() const noexcept { return ready_.size(); }

  bool InitializeCore(const std::string& appId, std::string* error) override;
  void GetLoggedInUser(UserCallback callback) override;
  void GetEntries(const std::string& name, int limit, LeaderboardFilter filter,
                  LeaderboardStart start, EntriesCallback callback) override;
  void WriteEntry(const std::string& name, int64_t score, std::vector<uint8_t> extraData,
                  bool forceUpdate) override;
  void DeliverAnswers() override;

 private:
  struct Board {
    std::vector<LeaderboardEntry> entries;
    std::vector<bool> friends;
  };
  bool coreStarts_ = true;
  uint64_t userId_ = 0;
  std::optional<std::string> userError_;
  std::optional<std::string> entriesError_;
  std::map<std::string, Board> boards_;
  std::vector<Request> requests_;
  std::vector<std::function<void()>> ready_;
};

}  // namespace platform
