/*
 * Marks an element as filled by switching one image on or off; the image's enabled flag is the
 * only record of that state. Configure has to run before Awake for a child's image to replace the
 * configured one.
 */
#include "boat/EquipmentBarElement.h"

#include "platform/base/Log.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/ui/Image.h"

REEFSCOPE_COMPONENT(EquipmentBarElement);

const std::string& EquipmentBarElement::Name() const noexcept {
  return gameObject().name();
}

bool EquipmentBarElement::IsFilled() const {
  const platform::Image* image = fill.get();
  return image && image->enabled();
}

void EquipmentBarElement::Fill() {
  if (platform::Image* image = fill.get()) image->SetEnabled(true);
}

void EquipmentBarElement::Unfill() {
  if (platform::Image* image = fill.get()) image->SetEnabled(false);
}

void EquipmentBarElement::Configure(const platform::Settings& s) {
  if (s.Has("fill")) fill = s.Get<platform::Image>("fill");
}

void EquipmentBarElement::Awake() {
  for (const auto& child : gameObject().children())
    if (child->name() == FILL_CHILD) {
      if (platform::Image* image = child->GetComponent<platform::Image>()) fill = image;
      // Only the first child of that name is tried: if it has no Image, the configured one stays.
      break;
    }
  if (!fill)
    platform::Log::Error("EquipmentBarElement on '" + gameObject().Path() +
                         "' expects an Image on a direct child object named \"Fill\"");
}
