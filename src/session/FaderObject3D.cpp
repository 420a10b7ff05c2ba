#include "session/FaderObject3D.h"

#include <algorithm>

#include "platform/base/Math.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/Renderer.h"

REEFSCOPE_COMPONENT(FaderObject3D);

namespace {

platform::Material* MaterialOf(const platform::Component& c) {
  auto* renderer = c.GetComponent<platform::Renderer>();
  return renderer ? renderer->material().get() : nullptr;
}

}  // namespace

void FaderObject3D::SetAlpha(float value) {
  platform::Material* m = MaterialOf(*this);
  if (!m) return;
  platform::Color c = m->GetColor(COLOR_PROPERTY);
  c.a = value;
  m->SetColor(COLOR_PROPERTY, c);
}

float FaderObject3D::Alpha() const {
  const platform::Material* m = MaterialOf(*this);
  return m ? m->GetColor(COLOR_PROPERTY).a : 0.0f;
}

void FaderObject3D::FadeTo(float target, float duration) {
  // A clear-fade that ended just before this one has had its say: the shell shows again.
  hidePending_ = false;
  gameObject().SetActive(true);
  StartCoroutine(Fade(target, duration));
}

platform::Routine FaderObject3D::Fade(float target, float duration) {
  const platform::Material* m = MaterialOf(*this);
  const platform::Color start = m ? m->GetColor(COLOR_PROPERTY) : platform::Color::black();
  float elapsed = 0;
  while (elapsed < duration) {
    elapsed += platform::Time::unscaledDeltaTime();
    platform::Color c = start;
    c.a = start.a + (target - start.a) * std::min(1.0f, elapsed / duration);
    if (platform::Material* now = MaterialOf(*this)) now->SetColor(COLOR_PROPERTY, c);
    co_await platform::NextFrame{};
  }
  SetAlpha(target);
  co_await platform::NextFrame{};
  // Hiding the object stops its routines, this one included, so the hiding is left to
  // LateUpdate of this same frame rather than done from inside the routine.
  if (target == 0) hidePending_ = true;
}

void FaderObject3D::LateUpdate() {
  if (!hidePending_) return;
  hidePending_ = false;
  gameObject().SetActive(false);
}
