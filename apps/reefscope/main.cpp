// The game program. For now it starts the engine and says which build it is.
#include <iostream>

#include "platform/Application.h"

int main() {
  std::cout << "Reefscope " << platform::Application::version() << "\n";
  return 0;
}
