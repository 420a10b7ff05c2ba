// Writes a picture of every scene into a folder (default "pictures"): `make pictures`.
#include <string>
#include <vector>

#include "autopilot/ScenePictures.h"

int main(int argc, char** argv) {
  return WriteScenePictures(std::vector<std::string>(argv + 1, argv + argc));
}
