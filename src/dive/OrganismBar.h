#pragma once
// The strip of organism pictures the student is asked to find. Its children come in pairs, in
// child order: the plain picture (its name holds the organism's display name), shown from the
// start, then the lit picture (the display name and "_Tagged"), hidden until the organism is
// tagged. Every cone snail species lights the next unlit cone-snail picture.
//
// No settings: the pictures are the bar's children.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

/// @brief The organism bar of the scene (one per scene; a later one removes itself).
class OrganismBar : public platform::Component {
 public:
  /// @brief The marker of a lit picture's name.
  static constexpr const char* TAGGED_SUFFIX = "_Tagged";
  /// @brief Display names beginning with this match any cone-snail picture.
  static constexpr const char* CONE_SNAIL_PREFIX = "Conus";

  /// @brief The bar of the current scene (non-owning; missing once its scene is gone).
  static platform::Ref<OrganismBar> instance;

  /// @brief Whether the current scene has a bar.
  [[nodiscard]] static bool HasInstance();
  /// @brief Puts the pictures back as at the start (plain ones shown, lit ones hidden, nothing
  /// counted as lit) and counts the organisms: half the pictures, rounded down.
  static void HideAllOrganisms();
  /// @brief Lights the next unlit picture of `creature`; true when one was newly lit.
  static bool HighlightOrganismBar(const std::string& creature);
  /// @brief Pictures lit so far (0 without a bar).
  [[nodiscard]] static int HowManyTaggedItems();
  /// @brief True when every organism on the bar has been lit (false without a bar).
  [[nodiscard]] static bool FoundAllOrganisms();
  /// @brief Organisms on the bar (0 without a bar).
  [[nodiscard]] static int OrganismCount();

  /// @brief Becomes the scene's bar and resets its pictures, or removes a duplicate's object.
  void Awake() override;

 private:
  static OrganismBar* Require();

  int taggedItems = 0;
  int organismCount = 0;
};
