#pragma once
// The standalone headset's platform service: its core, the signed-in user and the online
// leaderboards. Every request is answered later, on the main thread, at one fixed point of the
// frame (with the web results), in the order the service delivers its answers. The desktop
// build has no such service: its core does not start and every request is answered with an
// error. Tests install a scriptable fake (FakeHeadsetPlatform).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

/// @brief One row of a platform leaderboard.
struct LeaderboardEntry {
  int64_t score = 0;
  int rank = 0;
  uint64_t userId = 0;
  std::string userName;
};

/// @brief Whose entries a leaderboard read returns.
enum class LeaderboardFilter { None, Friends };
/// @brief Where a leaderboard read starts.
enum class LeaderboardStart { Top, CenteredOnViewer };

/// @brief The answer to a request for the signed-in user.
struct HeadsetUserAnswer {
  bool isError = false;
  std::string error;
  uint64_t userId = 0;
};

/// @brief The answer to a leaderboard read.
struct LeaderboardAnswer {
  bool isError = false;
  std::string error;
  std::vector<LeaderboardEntry> entries;
};

/// @brief What a headset platform service does. Main-thread interface.
class HeadsetPlatformService {
 public:
  using UserCallback = std::function<void(const HeadsetUserAnswer&)>;
  using EntriesCallback = std::function<void(const LeaderboardAnswer&)>;

  virtual ~HeadsetPlatformService() = default;
  /// @brief Starts the platform core for the application `appId`; false (and `error` set)
  /// when there is no platform to start.
  virtual bool InitializeCore(const std::string& appId, std::string* error) = 0;
  /// @brief Asks for the signed-in user.
  virtual void GetLoggedInUser(UserCallback callback) = 0;
  /// @brief Asks for at most `limit` entries of the leaderboard `name`.
  virtual void GetEntries(const std::string& name, int limit, LeaderboardFilter filter,
                          LeaderboardStart start, EntriesCallback callback) = 0;
  /// @brief Writes an entry; `extraData` travels with it. No answer.
  virtual void WriteEntry(const std::string& name, int64_t score, std::vector<uint8_t> extraData,
                          bool forceUpdate) = 0;
  /// @brief Hands the answers that have arrived to their callbacks (the frame loop calls it).
  virtual void DeliverAnswers() = 0;
};

/// @brief The device's headset platform service.
class HeadsetPlatform {
 public:
  /// @brief Replaces the service (a test's fake, a headset build's own).
  static void SetService(std::unique_ptr<HeadsetPlatformService> service);
  /// @brief The current service; the one without a platform when none has been set.
  [[nodiscard]] static HeadsetPlatformService& Service();
  /// @brief Back to the service without a platform.
  static void Reset();
};

/// @brief The desktop's service: there is no headset platform here.
class NoHeadsetPlatform final : public HeadsetPlatformService {
 public:
  /// @brief The error text of every answer.
  static constexpr const char* kNoPlatform = "No headset platform on this device";

  bool InitializeCore(const std::string& appId, std::string* error) override;
  void GetLoggedInUser(UserCallback callback) override;
  void GetEntries(const std::string& name, int limit, LeaderboardFilter filter,
                  LeaderboardStart start, EntriesCallback callback) override;
  void WriteEntry(const std::string& name, int64_t score, std::vector<uint8_t> extraData,
                  bool forceUpdate) override;
  void DeliverAnswers() override;

 private:
  std::vector<std::function<void()>> ready_;
};

}  // namespace platform
