/*
 * Keeps one map from type name to factory for the whole program.
 */
#include "platform/anim/StateMachineBehaviour.h"

#include <map>

namespace platform {
namespace {

// Built on first use, so registrations during static initialisation work in whatever order source
// files are initialised.
std::map<std::string, StateMachineBehaviour::Factory>& Factories() {
  static std::map<std::string, StateMachineBehaviour::Factory> f;
  return f;
}

}  // namespace

bool StateMachineBehaviour::Register(const std::string& typeName, Factory factory) {
  // Registering a name again replaces its factory.
  Factories()[typeName] = std::move(factory);
  return true;
}

bool StateMachineBehaviour::Has(const std::string& typeName) {
  return Factories().count(typeName) > 0;
}

std::unique_ptr<StateMachineBehaviour> StateMachineBehaviour::Create(const std::string& typeName) {
  auto it = Factories().find(typeName);
  return it == Factories().end() ? nullptr : it->second();
}

}  // namespace platform
