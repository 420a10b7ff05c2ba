#include "autopilot/Autopilot.h"

#include "autopilot/Transcript.h"

struct Autopilot::State {
  Plan plan;
  Transcript* transcript = nullptr;
  bool finished = false;
  bool succeeded = false;
  std::string failure;
};

Autopilot::Autopilot(Plan plan, Transcript& transcript)
    : state_(std::make_unique<State>()) {
  state_->plan = std::move(plan);
  state_->transcript = &transcript;
}
Autopilot::~Autopilot() = default;

void Autopilot::BeginFrame() {
  if (state_->finished) return;
  state_->finished = true;
  state_->failure = "there is nothing to play yet";
}

bool Autopilot::finished() const noexcept { return state_->finished; }
bool Autopilot::succeeded() const noexcept { return state_->succeeded; }
const std::string& Autopilot::failure() const noexcept { return state_->failure; }
std::string Autopilot::courseId() const { return {}; }
std::string Autopilot::userId() const { return {}; }
