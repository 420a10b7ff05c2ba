#pragma once
// The game's only client of the teacher dashboard. Activities report what the student does and
// the menu asks for the student's progress. Reports are fire-and-forget: one that cannot be
// delivered is appended to a cache kept in the preference store, and the whole cache is sent
// again in one request later, so a class on a poor connection still ends up with full journals.
// From the moment a report is made until its answer it is also kept in a journal of reports
// awaiting an answer, in a file of its own: a run killed or quit before the answer leaves it
// there, and the next run moves it into the cache, so no report is ever lost (a dashboard may
// then receive one twice; the classroom services count each once).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dashboard/FailedPostCache.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/net/WebRequest.h"
#include "platform/storage/RecordJournal.h"

/// @brief The dashboard client: one component on a surviving object; every operation is static.
class DashboardPoster : public platform::Component {
 public:
  /// @brief Receives the progress answer's body, or a failure text.
  using ProgressCallback = std::function<void(const std::string&)>;

  /// @brief Switch for tracing every request in the log.
  static inline bool DEBUG_API_CALLS = false;
  /// @brief Prefix of every request address; settled when the client is created.
  static inline std::string baseUri;
  /// @brief Preference name of the failed-post cache (kept in plain text).
  static constexpr const char* PLAYERPREF_FAILED_POSTS_KEY = FailedPostCache::PREF_NAME;

  /// @brief The client: an existing one from the loaded scenes, else a new surviving object
  /// "Dashboard" carrying it (which also settles `baseUri`). Needs a running engine.
  [[nodiscard]] static DashboardPoster& instance();

  /// @brief Asks for the record's progress; `method` gets the body ("error" as empty) or a
  /// failure text. Not sent, and `method` never called, without a user and a course.
  static void FindUserProgress(const std::string& check, ProgressCallback method);
  /// @brief The activity's start panel is shown.
  static void InitDive(const std::string& sceneId);
  /// @brief The activity's play session starts.
  static void StartDive(const std::string& sceneId);
  /// @brief The activity's play session ends (or the program quits).
  static void EndDive(const std::string& sceneId);
  /// @brief The activity was completed.
  static void SceneCompleted(const std::string& sceneId);
  /// @brief A hunt was watched; `timeWatched` is already formatted with two decimals.
  static void ViewedHuntAnimation(const std::string& location, int whichAnimation,
                                  const std::string& timeWatched);
  /// @brief An organism was tagged on the tag dive.
  static void TaggedOrganism(const std::string& location, int pyramidLocation,
                             const std::string& creature);
  /// @brief A piece of boat equipment was examined.
  static void ViewedBoatEquipment(const std::string& location, const std::string& equipment);
  /// @brief An observation of a dive site was read.
  static void ViewedObservation(const std::string& location, const std::string& site,
                                const std::string& observation);

  /// @brief Sends the whole cache to "/backlogPoster"; while a re-send is in flight, asks for
  /// one more after it instead of sending the same entries twice.
  static void SubmitCacheOfFailedPosts();
  /// @brief True when the cache entry exists and is not empty.
  [[nodiscard]] static bool IsThereStoredFailedPosts();
  /// @brief True when a report of this run was cached and the cache not delivered since.
  [[nodiscard]] static bool IsThereFailedPosts();
  /// @brief Appends one entry to the cache (written with the frame's other changes).
  static void AddFailedDashboardPost(const std::string& failedPost);
  /// @brief File name of the journal of reports awaiting an answer, beside the preferences.
  static constexpr const char* AWAITING_ANSWER_FILE = "reports-awaiting-answer.log";
  /// @brief Reports sent and not yet answered (in the journal).
  [[nodiscard]] static size_t ReportsAwaitingAnswer();

  /// @brief "sceneId" = `code`, "courseId", "uuid", "diveId", "location", "eventTime".
  [[nodiscard]] static std::vector<platform::FormField> GenerateStandardTagFormData(
      const std::string& code, const std::string& location);
  /// @brief The cache entry of a form request to `url` (a path).
  [[nodiscard]] static std::string FormEntry(const std::string& url,
                                             const std::vector<platform::FormField>& formData);
  /// @brief The cache entry of an update request to `url` (a path) with `data` as its body.
  [[nodiscard]] static std::string UpdateEntry(const std::string& url, const std::string& data);

 private:
  // A report ready to go: a form (POST) or an update body (PUT) to a path.
  struct Outgoing {
    std::string path;
    std::vector<platform::FormField> form;
    std::string body;
    bool update = false;
  };

  static DashboardPoster* Client();
  static void Run(DashboardPoster& client, platform::Routine routine);
  static void ChooseWebBase();
  static std::string SessionBody(const std::string& sceneId, const char* timeName);
  // The first use in a run: damaged cache entries set aside, files kept aside and the reports an
  // earlier run left awaiting an answer moved into the cache.
  static void StartUp();
  static void RecoverFilesKeptAside();
  static void MoveAwaitingIntoCache();
  // Every report but the progress request: dropped without a signed-in player; otherwise the
  // report is made (only then, as its dive id may be new), journaled and run on the client.
  static void Report(const std::function<Outgoing()>& make);
  // An event report: the standard fields for `sceneId` and `location`, then `extraFields`.
  static void ReportEvent(const char* path, const char* sceneId, const std::string& location,
                          std::vector<platform::FormField> extraFields);

  static platform::Routine PostRequest(std::string url, std::vector<platform::FormField> formData,
                                       uint64_t journaled, ProgressCallback callback);
  static platform::Routine PutRequest(std::string url, std::string data, uint64_t journaled);
  // The answer came: a success closes the journal record, a failure moves it into the cache.
  static void Answered(uint64_t journaled, bool succeeded);
  static platform::Routine SubmitBacklog();
  static void CacheFailedDashboardPost(const std::string& url,
                                       const std::vector<platform::FormField>& formData);
  static void CacheFailedDashboardPost(const std::string& url, const std::string& data);

  static void Debug_Log(const std::string& text);
  static void Debug_LogWarning(const std::string& text);

  static void ResetStatics();
  static const bool resetHookAdded;
  static inline bool failedToSubmit = false;
  static inline bool backlogInFlight = false;
  static inline bool backlogWanted = false;  // a re-send was asked for while one was in flight
  static inline platform::Ref<DashboardPoster> _instance;
  static inline std::unique_ptr<platform::RecordJournal> awaitingAnswer;
};
