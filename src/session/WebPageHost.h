#pragma once
// Where a web build is served from decides which services it talks to. The page hosts are
// deployment settings; every client that has a development and a local-test service asks here,
// so the order they are tested in is written once.

#include <array>
#include <string>

/// @brief One page host's row of a client's table: the setting holding the client's address
/// there, and the line the client logs when it picks it.
struct PageHostRoute {
  const char* addressSetting;
  const char* line;
};

/// @brief A client's addresses for the known page hosts, in the order local test, development,
/// production, and the warning it logs when the page is served from none of them.
struct PageHostRoutes {
  std::array<PageHostRoute, 3> known;
  const char* unknownWarning;
};

/// @brief Logs the hosting page's address, then the address `routes` gives for the first page
/// host the page address contains (an unset host matches nothing); empty, with the client's
/// warning, when none does. For web builds only.
[[nodiscard]] std::string ChooseWebAddress(const PageHostRoutes& routes);
