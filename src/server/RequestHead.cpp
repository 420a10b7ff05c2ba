/*
 * Finds where an HTTP request head ends, how long its body is and what it targets. ScanRequestHead
 * keeps nothing between calls: each call starts again from the first byte, then walks the head
 * line by line once its closing blank line is there. RemoveExpectHeader edits such a head in place
 * and depends on the length a complete scan reported.
 */
#include "server/RequestHead.h"

#include <cctype>

namespace server {
namespace {

// `name` must be given in lower case, since only the line's letters are lowered. Testing for the
// colon first keeps a longer header name that merely starts with `name` from matching.
bool NameIs(std::string_view line, std::string_view name) {
  if (line.size() <= name.size() || line[name.size()] != ':') return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(line[i])) != name[i]) return false;
  }
  return true;
}

std::string_view ValueOf(std::string_view line) {
  std::string_view value = line.substr(line.find(':') + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  return value;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// A decimal length without sign, blanks or more than 15 digits.
bool ParseLength(std::string_view text, size_t* length) {
  // Fifteen digits keep the value below 10^15, which a 64-bit size_t holds without overflow.
  if (text.empty() || text.size() > 15) return false;
  size_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<size_t>(c - '0');
  }
  *length = value;
  return true;
}

// Starts from a fresh head, so lengths or a target already read from a refused request do not
// reach the caller.
RequestHead Malformed() {
  RequestHead head;
  head.state = HeadState::Malformed;
  return head;
}

}  // namespace

RequestHead ScanRequestHead(std::string_view received, size_t maxHeadBytes) {
  RequestHead head;
  size_t end = received.find("\r\n\r\n");
  if (end == std::string_view::npos) {
    head.state = received.size() > maxHeadBytes ? HeadState::TooLarge : HeadState::Incomplete;
    return head;
  }
  head.headBytes = end + 4;
  // Needed besides the test above, because an overlong head can arrive together with its blank
  // line.
  if (head.headBytes > maxHeadBytes) {
    head.state = HeadState::TooLarge;
    return head;
  }
  // Keeps the last line's CRLF but not the blank line, so every line in the loop ends in a line
  // feed and the search for one succeeds. "GET / HTTP/1.1" plus the blank line has end 14,
  // headBytes 18 and 16 bytes of text.
  std::string_view text = received.substr(0, end + 2);
  bool sawLength = false;
  bool firstLine = true;
  while (!text.empty()) {
    size_t lf = text.find('\n');
    if (lf == 0 || text[lf - 1] != '\r') return Malformed();
    std::string_view line = text.substr(0, lf - 1);
    text.remove_prefix(lf + 1);
    if (firstLine) {
      firstLine = false;
      // In "GET /api/x HTTP/1.1" the blanks are at 3 and 10, so the target is the 6 characters
      // from 4.
      size_t blank = line.find(' ');
      size_t second = blank == std::string_view::npos ? blank : line.find(' ', blank + 1);
      if (blank == 0 || second == std::string_view::npos || second == blank + 1) {
        return Malformed();
      }
      head.target = std::string(line.substr(blank + 1, second - blank - 1));
      continue;
    }
    // A leading blank would continue the previous header's value; such folded lines are refused.
    if (line.empty() || line.front() == ' ' || line.front() == '\t') return Malformed();
    if (NameIs(line, "content-length")) {
      size_t length = 0;
      // A second length is refused even when it equals the first.
      if (sawLength || !ParseLength(ValueOf(line), &length)) return Malformed();
      sawLength = true;
      head.bodyBytes = length;
    } else if (NameIs(line, "transfer-encoding")) {
      // Returns at once, leaving later lines unread, so bodyBytes has no meaning in this state.
      head.state = HeadState::Chunked;
      return head;
    } else if (NameIs(line, "expect")) {
      head.expectsContinue = EqualsIgnoringCase(ValueOf(line), "100-continue");
    }
  }
  head.state = HeadState::Complete;
  return head;
}

size_t RemoveExpectHeader(std::string& request, const RequestHead& head) {
  size_t start = request.find("\r\n") + 2;
  size_t headEnd = head.headBytes;
  // Stops at the closing blank line, the last two bytes of the head, so the body is not searched.
  while (start + 2 < headEnd) {
    size_t lineEnd = request.find("\r\n", start);
    std::string_view line(request.data() + start, lineEnd - start);
    if (NameIs(line, "expect")) {
      // `start` stays put because the next line moves into its place, so repeated headers go too.
      // Removing "Expect: 100-continue" shortens the head by 22 bytes, CRLF included; `head` keeps
      // the old length.
      request.erase(start, lineEnd + 2 - start);
      headEnd -= lineEnd + 2 - start;
      continue;
    }
    start = lineEnd + 2;
  }
  return headEnd;
}

}  // namespace server
