/*
 * Stands in for the headset service by logging requests and answering from scripted data. User and
 * leaderboard reads work out their answer at once but queue it as a closure, which DeliverAnswers
 * runs later. Starting the core is answered directly, and a write is just logged: it queues no
 * answer and leaves the scripted rows alone.
 */
#include "platform/xr/FakeHeadsetPlatform.h"

#include <utility>

namespace platform {
namespace {

FakeHeadsetPlatform::Request Made(FakeHeadsetPlatform::Request::Kind kind,
                                  const std::string& name) {
  FakeHeadsetPlatform::Request request;
  request.kind = kind;
  request.name = name;
  return request;
}

}  // namespace

FakeHeadsetPlatform& FakeHeadsetPlatform::Install() {
  auto fake = std::make_unique<FakeHeadsetPlatform>();
  // Taken before the move, which hands over ownership but leaves the object where it is; the
  // reference dangles once the service is replaced.
  FakeHeadsetPlatform& installed = *fake;
  HeadsetPlatform::SetService(std::move(fake));
  return installed;
}

void FakeHeadsetPlatform::SetEntries(const std::string& name, std::vector<LeaderboardEntry> entries,
                                     std::vector<bool> friends) {
  // Gives every row a flag, since GetEntries indexes both lists alike; rows without one count as
  // not friends.
  friends.resize(entries.size(), false);
  boards_[name] = {std::move(entries), std::move(friends)};
}

std::vector<FakeHeadsetPlatform::Request> FakeHeadsetPlatform::RequestsOf(
    Request::Kind kind) const {
  std::vector<Request> out;
  for (const Request& r : requests_)
    if (r.kind == kind) out.push_back(r);
  return out;
}

bool FakeHeadsetPlatform::InitializeCore(const std::string& appId, std::string* error) {
  requests_.push_back(Made(Request::Kind::Initialize, appId));
  // The message is written on failure only, and a null error pointer is allowed.
  if (!coreStarts_ && error) *error = "The platform core did not start";
  return coreStarts_;
}

void FakeHeadsetPlatform::GetLoggedInUser(UserCallback callback) {
  requests_.push_back(Made(Request::Kind::LoggedInUser, {}));
  // The answer is the script as it stands when the request is made.
  HeadsetUserAnswer answer{userError_.has_value(), userError_.value_or(""), userId_};
  ready_.push_back([callback = std::move(callback), answer] {
    if (callback) callback(answer);
  });
}

void FakeHeadsetPlatform::GetEntries(const std::string& name, int limit, LeaderboardFilter filter,
                                     LeaderboardStart start, EntriesCallback callback) {
  Request request = Made(Request::Kind::GetEntries, name);
  request.limit = limit;
  request.filter = filter;
  request.start = start;
  requests_.push_back(request);
  LeaderboardAnswer answer;
  // A scripted error wins over any rows; a board that was never scripted gives an empty answer
  // without an error.
  if (entriesError_) {
    answer.isError = true;
    answer.error = *entriesError_;
  } else if (auto it = boards_.find(name); it != boards_.end()) {
    const Board& board = it->second;
    for (size_t i = 0; i < board.entries.size(); ++i) {
      // The limit counts rows returned, not rows looked at: limit 2 with friend flags true, false,
      // true returns rows 0 and 2. A limit of 0 or less returns none.
      if (static_cast<int>(answer.entries.size()) >= limit) break;
      if (filter == LeaderboardFilter::Friends && !board.friends[i]) continue;
      answer.entries.push_back(board.entries[i]);
    }
  }
  ready_.push_back([callback = std::move(callback), answer = std::move(answer)] {
    if (callback) callback(answer);
  });
}

void FakeHeadsetPlatform::WriteEntry(const std::string& name, int64_t score,
                                     std::vector<uint8_t> extraData, bool forceUpdate) {
  Request request = Made(Request::Kind::WriteEntry, name);
  request.score = score;
  // Copied by range, so zero bytes are kept and do not end the string.
  request.extraData.assign(extraData.begin(), extraData.end());
  request.forceUpdate = forceUpdate;
  requests_.push_back(std::move(request));
}

void FakeHeadsetPlatform::DeliverAnswers() {
  std::vector<std::function<void()>> ready;
  // Emptying the queue first lets a callback make new requests: their answers wait for the next
  // delivery, and the vector being looped over does not change.
  ready.swap(ready_);
  for (auto& answer : ready) answer();
}

}  // namespace platform
