/*
 * Runs the student's script as a coroutine on an object of its own. The constructor copies the
 * plan into a shared script state, the first frame starts the routine on it, and the three
 * accessors read back what the routine has written there.
 */
#include "autopilot/Autopilot.h"

#include "autopilot/StudentScript.h"
#include "autopilot/Transcript.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace {

// Carries the student's script: routines need a component, and this one survives scene loads.
class StudentAtTheControls : public platform::Component {};

}  // namespace

struct Autopilot::State {
  autopilot::Script script;
  platform::Ref<StudentAtTheControls> driver;
};

Autopilot::Autopilot(Plan plan, Transcript& transcript) : state_(std::make_unique<State>()) {
  state_->script.mode = plan.mode;
  state_->script.classCode = plan.classCode;
  state_->script.player = plan.player;
  state_->script.transcript = &transcript;
}

Autopilot::~Autopilot() = default;

void Autopilot::BeginFrame() {
  // Called every frame, but starts the script only while no driver exists and the script has not
  // finished, so later frames fall through here.
  if (state_->driver || state_->script.finished) return;
  auto& obj = platform::SceneObject::Create("Student");
  platform::SceneObject::DontDestroyOnLoad(obj);
  auto& driver = obj.AddComponent<StudentAtTheControls>();
  state_->driver = &driver;
  driver.StartCoroutine(autopilot::PlayEverything(state_->script));
}

bool Autopilot::finished() const noexcept {
  return state_->script.finished;
}
bool Autopilot::succeeded() const noexcept {
  return state_->script.succeeded;
}
const std::string& Autopilot::failure() const noexcept {
  return state_->script.failure;
}
