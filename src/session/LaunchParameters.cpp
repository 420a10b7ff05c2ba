/*
 * Cuts the query out of a page address and walks it from left to right, collecting names and
 * values in a map that stays empty when there is no "?".
 */
#include "session/LaunchParameters.h"

std::map<std::string, std::string> LaunchParameters::Parse(std::string_view pageAddress) {
  std::map<std::string, std::string> parameters;
  const size_t question = pageAddress.find('?');
  if (question == std::string_view::npos) return parameters;
  std::string_view query = pageAddress.substr(question + 1);
  // Only the piece up to a second "?" is the query the journal wrote.
  if (const size_t next = query.find('?'); next != std::string_view::npos)
    query = query.substr(0, next);

  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view piece = query.substr(0, amp);
    if (const size_t eq = piece.find('='); eq != std::string_view::npos)
      parameters[std::string(piece.substr(0, eq))] = std::string(piece.substr(eq + 1));
    // On the last piece amp is npos, and npos + 1 wraps to 0: without this break nothing would be
    // removed and the loop would never end.
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return parameters;
}
