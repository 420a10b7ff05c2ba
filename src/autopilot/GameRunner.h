#pragma once
// The game program: sets the platform up from the command line, starts the classroom services
// in-process when no addresses are given, runs the frame loop from the main menu, and lets the
// autopilot play.

#include <string>
#include <vector>

/// @brief Runs the game; returns the process exit status.
int RunGame(const std::vector<std::string>& args);
