// The animator: triggers and conditions move it between states, states run for their length,
// events call the object's methods by name, and leaving a state is told to whoever listens.
#include "platform/anim/Animator.h"

#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/core/Assets.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "support/TempContent.h"

namespace platform {
namespace {

// A quarter second is exact in binary, so frames add up to 0.5, 1 and 2 without rounding and meet
// event times and state ends on a known frame.
constexpr float kFrame = 0.25f;

// A snail that waits, catches its prey once when told, and goes back to waiting.
constexpr const char* kSnail = R"({
  "parameters": [{"name": "CatchPrey", "type": "Trigger"},
                 {"name": "Hungry", "type": "Bool", "default": true},
                 {"name": "Swim Speed", "type": "Float", "default": 1},
                 {"name": "Level", "type": "Int"}],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "length": 1, "loop": true,
     "events": [{"time": 0.5, "function": "Blink"}]},
    {"name": "CatchPrey", "length": 1,
     "events": [{"time": 0.5, "function": "Bite", "arg": "hard"},
                {"time": 0, "function": "Reach", "arg": 3}],
     "behaviours": ["CountingBehaviour"]},
    {"name": "Swim", "length": 2, "loop": true, "speedParameter": "Swim Speed"},
    {"name": "Rest", "length": 1}],
  "transitions": [
    {"from": "Any", "to": "CatchPrey", "conditions": [{"param": "CatchPrey", "mode": "If"}]},
    {"from": "CatchPrey", "to": "Idle", "hasExitTime": true, "exitTime": 1},
    {"from": "Idle", "to": "Swim", "conditions": [{"param": "Hungry", "mode": "IfNot"},
                                                  {"param": "Swim Speed", "mode": "Greater",
                                                   "threshold": 0.5}]},
    {"from": "Swim", "to": "Rest", "duration": 0.5,
     "conditions": [{"param": "Level", "mode": "Equals", "threshold": 2}]}]})";

// Records each event call as text. The JSON argument reaches a handler as a string, so the number
// 3 given to Reach becomes "Reach 3".
struct Snail : Component {
  std::vector<std::string> calls;
  void Bite(const std::string& how) { calls.push_back("Bite " + how); }
  void Reach(const std::string& arg) { calls.push_back("Reach " + arg); }
  void Blink() { calls.push_back("Blink"); }
};
// Runs during static initialization, because the controller's JSON knows these methods only by the
// names given here. The && chain stops at the first Add that returns false, which would leave the
// later names unregistered.
[[maybe_unused]] const bool kHandlers = Handlers::Add("Bite", &Snail::Bite) &&
                                        Handlers::Add("Reach", &Snail::Reach) &&
                                        Handlers::Add("Blink", &Snail::Blink);

// Global because the controller creates the behaviour from its name, so a test holds no pointer to
// it. It outlives a single test, hence the clear in SetUp.
std::vector<std::string> behaviourCalls;
struct CountingBehaviour : StateMachineBehaviour {
  void OnStateEnter(Animator&, const AnimatorStateInfo& info, int) override {
    behaviourCalls.push_back("enter " + info.name);
  }
  void OnStateExit(Animator&, const AnimatorStateInfo& info, int) override {
    behaviourCalls.push_back("exit " + info.name);
  }
};
REEFSCOPE_STATE_BEHAVIOUR(CountingBehaviour);

std::shared_ptr<const AnimatorController> Controller(const char* text) {
  return AnimatorController::FromJson(Json::parse(text), "test");
}

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    behaviourCalls.clear();
    auto& obj = SceneObject::Create("Cone Snail");
    snail = &obj.AddComponent<Snail>();
    animator = &obj.AddComponent<Animator>();
    animator->SetController(Controller(kSnail));
  }
  [[nodiscard]] AnimatorStateInfo State() const { return animator->GetCurrentAnimatorStateInfo(0); }
  Engine engine;
  LogCapture log;
  Snail* snail = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ATriggerMovesOnTheSameFrameAndIsUsedUp) {
  engine.Tick(kFrame);
  EXPECT_TRUE(State().IsName("Idle"));
  // One Tick takes the transition first and then advances the new state: 0.25 s of a 1 s state
  // gives normalizedTime 0.25, not 0.
  animator->SetTrigger("CatchPrey");
  EXPECT_TRUE(animator->GetBool("CatchPrey"));
  engine.Tick(kFrame);
  EXPECT_TRUE(State().IsName("CatchPrey"));
  EXPECT_TRUE(State().IsName("Base Layer.CatchPrey"));
  EXPECT_FLOAT_EQ(State().normalizedTime, 0.25f);
  EXPECT_FALSE(animator->GetBool("CatchPrey"));
  EXPECT_EQ(State().shortNameHash, Animator::StringToHash("CatchPrey"));
}

TEST_F(AnimatorTest, AFinishedStateIsSeenForAFrameBeforeItsExitTimeLeavesIt) {
  animator->SetTrigger("CatchPrey");
  // Four frames take the state to 4 x 0.25 = 1. The exit time is checked before time advances, so
  // the state stays visible at 1 until the fifth frame, which moves to Idle and gives it that
  // frame's 0.25 s.
  engine.RunFrames(4, kFrame);
  EXPECT_TRUE(State().IsName("CatchPrey"));
  EXPECT_FLOAT_EQ(State().normalizedTime, 1);
  engine.Tick(kFrame);
  EXPECT_TRUE(State().IsName("Idle"));
  EXPECT_FLOAT_EQ(State().normalizedTime, 0.25f);
}

// An event fires in the frame whose step reaches its time, and one at time 0 in the frame that
// enters the state. Reach comes before Bite although the JSON lists it second, so time decides,
// not the listing order.
TEST_F(AnimatorTest, EventsCallTheObjectsMethodsByNameWhenTheirTimeIsPassed) {
  animator->SetTrigger("CatchPrey");
  engine.Tick(kFrame);
  EXPECT_EQ(snail->calls, std::vector<std::string>{"Reach 3"});  // at the state's start
  engine.Tick(kFrame);                                           // 0.25 -> 0.5 reaches 0.5
  EXPECT_EQ(snail->calls, (std::vector<std::string>{"Reach 3", "Bite hard"}));
  engine.Tick(kFrame);
  EXPECT_EQ(snail->calls.size(), 2u);
  snail->calls.clear();
  engine.RunFrames(2, kFrame);  // to the end, then back to Idle at 0.25
  engine.RunFrames(8, kFrame);  // Idle from 0.25 to 2.25 s: a blink at 0.5 and at 1.5
  EXPECT_EQ(snail->calls, (std::vector<std::string>{"Blink", "Blink"}));
}

TEST_F(AnimatorTest, AnEventWithoutReceiverIsReportedOnce) {
  snail->SetEnabled(false);
  SceneObject::Destroy(*snail);
  // Twelve frames are 3 s of the looping 1 s Idle, so Blink comes due at 0.5, 1.5 and 2.5 s, but
  // only one warning may be logged.
  engine.RunFrames(12, kFrame);
  EXPECT_TRUE(
      log.Contains("Animation event 'Blink' of state 'Idle' on 'Cone Snail' has no "
                   "receiver"));
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST_F(AnimatorTest, LeavingAStateIsToldToListenersAndBehaviours) {
  std::vector<std::string> heard;
  animator->AddStateExitListener("CatchPrey", [&](Animator&, const AnimatorStateInfo& info) {
    heard.push_back(info.name + " " + std::to_string(info.normalizedTime));
  });
  const int removed = animator->AddStateExitListener(
      "CatchPrey",
      [&](Animator&, const AnimatorStateInfo&) { heard.push_back("removed listener"); });
  animator->AddStateExitListener(
      "Idle", [&](Animator&, const AnimatorStateInfo& info) { heard.push_back(info.name); });
  animator->RemoveStateExitListener(removed);
  animator->SetTrigger("CatchPrey");
  // The first frame leaves Idle, the fourth brings CatchPrey to 1 and the fifth leaves it.
  // Listeners get the state as it was when left, printed by std::to_string with six decimals. Idle
  // lists no behaviour, so behaviourCalls has no entry for it.
  engine.RunFrames(5, kFrame);
  EXPECT_EQ(heard, (std::vector<std::string>{"Idle", "CatchPrey 1.000000"}));
  EXPECT_EQ(behaviourCalls, (std::vector<std::string>{"enter CatchPrey", "exit CatchPrey"}));
}

TEST_F(AnimatorTest, ConditionsOnBoolsAndNumbersAndATransitionWithDuration) {
  engine.Tick(kFrame);
  // Both conditions of Idle to Swim must hold. With Hungry off the speed decides, and Greater is
  // strict: 0.5 against the threshold 0.5 keeps Idle, 2 lets it go.
  animator->SetBool("Hungry", false);
  animator->SetFloat("Swim Speed", 0.5f);  // not greater than 0.5
  engine.Tick(kFrame);
  EXPECT_TRUE(State().IsName("Idle"));
  animator->SetFloat("Swim Speed", 2);
  engine.Tick(kFrame);
  EXPECT_TRUE(State().IsName("Swim"));
  EXPECT_FLOAT_EQ(State().normalizedTime, 0.25f);  // 0.25 s at speed 2 of a 2 s state

  bool left = false;
  animator->AddStateExitListener("Swim", [&](Animator&, const AnimatorStateInfo&) { left = true; });
  // Swim to Rest takes 0.5 s, two frames. During the first, Swim is still current and Rest only
  // the next state, though its clock already runs. The second frame completes the move, makes Rest
  // current at 2 x 0.25 = 0.5 of its 1 s, and tells the exit listener only then.
  animator->SetInteger("Level", 2);
  engine.Tick(kFrame);
  EXPECT_TRUE(animator->IsInTransition(0));
  EXPECT_TRUE(State().IsName("Swim"));
  EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Rest"));
  EXPECT_FALSE(left);
  engine.Tick(kFrame);
  EXPECT_FALSE(animator->IsInTransition(0));
  EXPECT_TRUE(State().IsName("Rest"));
  EXPECT_FLOAT_EQ(State().normalizedTime, 0.5f);  // it ran during the transition
  EXPECT_TRUE(left);
  EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).name, "");
}

TEST_F(AnimatorTest, APausedGameHoldsItUnlessItRunsOnRealTime) {
  animator->SetTrigger("CatchPrey");
  engine.Tick(kFrame);
  // At scale 0 the ten frames add no time. unscaledTime switches the animator to real frame time,
  // so one more frame takes it from 0.25 to 0.5 with the scale still at 0.
  Time::SetTimeScale(0);
  engine.RunFrames(10, kFrame);
  EXPECT_TRUE(State().IsName("CatchPrey"));
  EXPECT_FLOAT_EQ(State().normalizedTime, 0.25f);
  animator->unscaledTime = true;
  engine.Tick(kFrame);
  EXPECT_FLOAT_EQ(State().normalizedTime, 0.5f);
}

TEST_F(AnimatorTest, PlayJumpsAtOnceAndTellsTheStateLeft) {
  animator->SetTrigger("CatchPrey");
  engine.Tick(kFrame);
  // Play needs no Tick and no transition: the state changes inside the call, starts at the given
  // normalizedTime, and the exit of CatchPrey is told before the call returns. An unknown name is
  // logged and leaves the current state alone.
  animator->Play("Rest", 0, 0.5f);
  EXPECT_TRUE(State().IsName("Rest"));
  EXPECT_FLOAT_EQ(State().normalizedTime, 0.5f);
  EXPECT_EQ(behaviourCalls, (std::vector<std::string>{"enter CatchPrey", "exit CatchPrey"}));
  animator->Play("Sleep");
  EXPECT_TRUE(State().IsName("Rest"));
  EXPECT_TRUE(log.Contains("Animator on 'Cone Snail': no state 'Sleep' to play"));
}

TEST_F(AnimatorTest, ShowingTheObjectAgainStartsOverUnlessToldToKeepItsState) {
  animator->SetBool("Hungry", false);
  animator->Play("Rest");
  // Hiding and showing puts back the default state and the parameters' defaults, so Hungry is true
  // again. The second half switches the component alone, with the flag set, and Rest survives.
  animator->gameObject().SetActive(false);
  animator->gameObject().SetActive(true);
  EXPECT_TRUE(State().IsName("Idle"));
  EXPECT_TRUE(animator->GetBool("Hungry"));

  animator->keepStateOnDisable = true;
  animator->Play("Rest");
  animator->SetEnabled(false);
  animator->SetEnabled(true);
  EXPECT_TRUE(State().IsName("Rest"));
}

TEST_F(AnimatorTest, UnknownParametersAreReportedOnceAndReadAsNothing) {
  // Two writes and one read of a missing parameter share a single warning, so a call repeated each
  // frame does not flood the log. The read gives 0: neither 3 nor 4 was stored.
  animator->SetFloat("Fin Speed", 3);
  animator->SetFloat("Fin Speed", 4);
  EXPECT_FLOAT_EQ(animator->GetFloat("Fin Speed"), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains("no parameter 'Fin Speed' to set"));
  animator->SetBool("Swim Speed", true);  // wrong type: ignored
  EXPECT_FLOAT_EQ(animator->GetFloat("Swim Speed"), 1);
  EXPECT_FALSE(animator->HasParameter("Fin Speed"));
  EXPECT_TRUE(animator->HasParameter("Level"));
}

TEST(AnimatorControllerFile, MistakesAreRefusedWithTheReason) {
  // Each row pairs a controller holding one mistake with the full message expected. The comparison
  // is exact, so rewording an error means changing its row. In the fourth row the event at 2 s
  // lies past the state's length of 1 s.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"states": []})", "an animator controller needs at least one state"},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})", "state 'A' is listed twice"},
      {R"({"states": [{"name": "A"}], "defaultState": "B"})", "no state 'B' to start in"},
      {R"({"states": [{"name": "A", "length": 1, "events": [{"time": 2, "function": "F"}]}]})",
       "state 'A': event 'F' lies outside the state"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B"}]})",
       "transition 0: no state 'B' to go to"},
      {R"({"parameters": [{"name": "Go", "type": "Float"}], "states": [{"name": "A"}],
           "transitions": [{"from": "Any", "to": "A",
                            "conditions": [{"param": "Go", "mode": "If"}]}]})",
       "transition 0: \"If\" does not fit the parameter's type"},
      {R"({"parameters": [{"name": "Go", "type": "Number"}], "states": [{"name": "A"}]})",
       "parameter 'Go': type should be \"Trigger\", \"Bool\", \"Float\" or \"Int\""},
      {R"({"states": [{"name": "A", "speedParameter": "Fast"}]})",
       "state 'A': \"speedParameter\" should name a Float parameter"}};
  for (const auto& [text, why] : cases) {
    try {
      (void)AnimatorController::FromJson(Json::parse(text), "test");
      ADD_FAILURE() << "accepted " << text;
    } catch (const AssetError& e) {
      EXPECT_STREQ(e.what(), why);
    }
  }
}

TEST(AnimatorControllerFile, TransitionsThatWouldFireEveryFrameAreLeftOut) {
  LogCapture log;
  // A to B has neither condition nor exit time and is dropped; the one from "Any" is dropped too,
  // since an exit time alone is not enough there. The controller still loads. Indexes follow the
  // file, so the second is reported as transition 1 although the first was left out.
  auto c = AnimatorController::FromJson(Json::parse(R"({"states": [{"name": "A"}, {"name": "B"}],
                     "transitions": [{"from": "A", "to": "B"}, {"from": "Any", "to": "B",
                                      "hasExitTime": true}],
                     "behaviours": []})"),
                                        "content/data/Hands.json");
  EXPECT_TRUE(c->transitions.empty());
  EXPECT_TRUE(
      log.Contains("content/data/Hands.json: transition 0 has no condition and no exit "
                   "time; it is left out"));
  EXPECT_TRUE(
      log.Contains("content/data/Hands.json: transition 1 has no condition; it is left "
                   "out"));
}

TEST(AnimatorScene, TheControllerSettingLoadsTheAssetAndItRunsInTheFrameLoop) {
  testing::TempContent content;
  content.Data("Chest", R"({"kind": "AnimatorController",
    "parameters": [{"name": "Is Open", "type": "Bool"}],
    "states": [{"name": "Closed"}, {"name": "Open", "behaviours": ["Lid"]}],
    "transitions": [{"from": "Closed", "to": "Open",
                     "conditions": [{"param": "Is Open", "mode": "If"}]}]})");
  content.Scene("Treasure", R"({"objects": [{"name": "Treasure Chest",
    "components": [{"type": "Animator", "controller": "Chest", "speed": 2}]}]})");
  Engine engine;
  LogCapture log;
  SceneManager::LoadScene("Treasure");
  auto* chest = SceneObject::Find("Treasure Chest")->GetComponent<Animator>();
  ASSERT_NE(chest->runtimeAnimatorController(), nullptr);
  // An unknown behaviour is only logged; the state stays usable, as the move to Open below shows.
  EXPECT_TRUE(log.Contains(Assets::PathOf("Chest") + ": state 'Open': unknown behaviour 'Lid'"));
  chest->SetBool("Is Open", true);
  engine.Tick(0.25f);
  EXPECT_TRUE(chest->GetCurrentAnimatorStateInfo(0).IsName("Open"));
  // 0.25 s at the component's speed 2 gives 0.5. Open has no length in its JSON, so this also pins
  // a default length of 1 s. Layer 1 does not exist and reads as an empty info.
  EXPECT_FLOAT_EQ(chest->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
  EXPECT_EQ(chest->GetCurrentAnimatorStateInfo(1).name, "");
}

TEST(AnimatorScene, AnEventNamingAMethodNoComponentHasRefusesTheScene) {
  testing::TempContent content;
  // Bite passes though the clam has no Snail: loading asks whether a component type registers the
  // method, not whether this object has that component. Snapp is registered by none, so the object
  // is missing from the scene.
  content.Data("Clam", R"({"kind": "AnimatorController", "states": [{"name": "Open", "length": 1,
    "events": [{"time": 0.5, "function": "Bite"}, {"time": 1, "function": "Snapp"}]}]})");
  content.Scene("Lagoon", R"({"objects": [{"name": "Giant Clam",
    "components": [{"type": "Animator", "controller": "Clam"}]}]})");
  Engine engine;
  LogCapture log;
  SceneManager::LoadScene("Lagoon");
  EXPECT_EQ(SceneObject::Find("Giant Clam"), nullptr);
  EXPECT_TRUE(log.Contains(SceneLoader::PathOf("Lagoon") +
                           ": object 'Giant Clam': Animator binds the method 'Snapp', which no "
                           "component has"));
}

}  // namespace
}  // namespace platform
