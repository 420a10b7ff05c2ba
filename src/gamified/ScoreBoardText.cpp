// The score sign's texts: rows of the device tables and the leaderboards, and the heading.
#include <algorithm>
#include <string>

#include "gamified/ScoreBoard.h"
#include "platform/base/AsciiCase.h"

namespace Bluecrest {

// The sign's font draws a "1" narrower than the other digits; a blank per "1" and two per
// missing digit keep the columns straight.
std::string ScoreBoard::WidenScore(int64_t score) {
  std::string text = std::to_string(score);
  if (text.size() < 6) text.insert(0, 2 * (6 - text.size()), ' ');
  text.insert(0, static_cast<size_t>(std::count(text.begin(), text.end(), '1')), ' ');
  return text;
}

std::string ScoreBoard::FormatScoreFromPlayerPrefs(int score, int position, int checkPosition) {
  if (score < 0) return position <= 5 ? "" : "    \t\t            ";
  const bool picked = position == checkPosition;
  std::string row = picked ? HIGHLIGHT : "";
  if (position != 10) row += " ";
  if (position == 1) row += " ";
  row += std::to_string(position) + ".\t\t  " + WidenScore(score);
  if (picked) row += "</color>";
  return row;
}

std::string ScoreBoard::FormatScoreFromOculusLeaderboard(int64_t score, int rank,
                                                         const std::string& username,
                                                         bool matchesUsersLastScore) {
  if (score < 0) return "\n   \t" + std::string(14, ' ') + "\t" + std::string(40, ' ');
  std::string row = "\n";
  if (matchesUsersLastScore) row += HIGHLIGHT;
  row += std::to_string(rank) + ".  \t" + WidenScore(score) + "  \t" + username;
  if (matchesUsersLastScore) row += "</color>";
  return row;
}

std::string ScoreBoard::SignText(const std::string& body, GameMode gameMode,
                                 DisplayFormat scoreMode) {
  const std::string heading =
      scoreMode == DisplayFormat::OculusLeaderboard ? " LEADERBOARD" : " TOP SCORES";
  const std::string title = "<color=\"#AAAA00\"><size=\"20\">" +
                            platform::AsciiUpper(GameModeName(gameMode)) + heading +
                            "</size></color>";
  return body.empty() ? title + "\n\n\nNo scores yet!!\n\n" : title + body;
}

}  // namespace Bluecrest
