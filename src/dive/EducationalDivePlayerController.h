#pragma once
// The tag-and-learn dive: a timed dive (two minutes by default) in which the student swims by
// holding the button and tags organisms by pointing at them and clicking. The start and end
// panels and every organism card show on the food-pyramid panel ("FoodPyramidPanel"). The dive
// ends when the time runs out, when the organism bar is full and the student clicks once more,
// or when the student quits from the buoy. With half a minute of oxygen left the student is
// warned, once.
//
// A click only answers what was already on show when its press began: the press that tags an
// organism does not also close the card it opened, nor end the dive it has just completed.
//
// Settings: those of every activity controller, plus "warningTitle" and "warningText".

#include <cstdint>
#include <string>

#include "dive/FoodPyramid.h"
#include "dive/PlayerController.h"

/// @brief The controller of the "Tag" scene.
class EducationalDivePlayerController : public PlayerController {
 public:
  std::string warningTitle = "Low oxygen warning!";  ///< the low-oxygen panel's title
  std::string warningText =
      "You only have 30 seconds of oxygen left before you have to surface, tag as many "
      "organisms as you can!";  ///< the low-oxygen panel's text

  /// @brief Every organism on the bar is tagged: the dive waits for one more click to end.
  void FoundAllOrganisms();
  /// @brief Shows an organism's card on the food-pyramid panel with its level picked out and
  /// the click-to-continue hint.
  void ShowOrganismCard(const std::string& title, const std::string& card,
                        FoodPyramid::ConsumerLevel level);

  /// @brief Reads the controller's settings and the warning texts.
  void Configure(const platform::Settings& s) override;
  /// @brief Also takes the food-pyramid panel.
  void Awake() override;
  /// @brief Reads the select button and runs the dive's state.
  void Update() override;

 private:
  void WaitToStart(bool click);
  void Dive(bool click);
  [[nodiscard]] bool PressedSince(int64_t frame) const noexcept { return pressFrame_ > frame; }

  int64_t pressFrame_ = -1;     // frame on which the current (or last) press began
  int64_t shownFrame_ = -1;     // frame on which a card or the warning was last shown
  int64_t foundAllFrame_ = -1;  // frame on which the bar was completed
};
