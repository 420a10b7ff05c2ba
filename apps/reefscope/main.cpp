// The game program; everything it does lives in the autopilot folder's runner.
#include <string>
#include <vector>

#include "autopilot/GameRunner.h"

int main(int argc, char** argv) {
  return RunGame(std::vector<std::string>(argv + 1, argv + argc));
}
