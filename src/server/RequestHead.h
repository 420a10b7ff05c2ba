#pragma once
// Just enough reading of an HTTP/1.1 request head for the front door to know when a whole
// request has arrived: where the head ends, how long the body is, and where it is going. The
// router reads the request properly once it is complete.

#include <cstddef>
#include <string>
#include <string_view>

namespace server {

/// @brief What the bytes received so far on a connection hold.
enum class HeadState {
  Incomplete,  ///< the blank line that ends the head has not arrived yet
  Complete,    ///< the head is whole; the body's length is known
  Malformed,   ///< not a request head this front door takes (answered 400)
  TooLarge,    ///< the head is longer than allowed (answered 431)
  Chunked,     ///< a body sent in chunks, which no client of ours sends (answered 411)
};

/// @brief The front door's view of one request head.
struct RequestHead {
  HeadState state = HeadState::Incomplete;
  size_t headBytes = 0;          ///< the head's length, its closing blank line included
  size_t bodyBytes = 0;          ///< the body's length ("Content-Length"; 0 when absent)
  bool expectsContinue = false;  ///< "Expect: 100-continue": the client waits before its body
  std::string target;            ///< the request target, for example "/api/taggedOrganism"
};

/// @brief Reads the head at the start of `received`. Heads longer than `maxHeadBytes` are
/// `TooLarge`; a head with two lengths, a bad length, a bare line feed or no request line is
/// `Malformed`, so that the router and this door never disagree on where a request ends.
[[nodiscard]] RequestHead ScanRequestHead(std::string_view received, size_t maxHeadBytes);

/// @brief Removes the "Expect" header from the head at the start of `request` (whose head is
/// `head.headBytes` long) and returns the head's new length: once the front door has answered
/// "100 Continue" itself, the router must not answer it again.
size_t RemoveExpectHeader(std::string& request, const RequestHead& head);

}  // namespace server
