// The game program; everything it does lives in the autopilot folder's runner.
#include <string>
#include <vector>

#include "autopilot/GameOptions.h"
#include "autopilot/GameRunner.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  HideOpenUrlFromProcessList(argc, argv);
  return RunGame(args);
}
