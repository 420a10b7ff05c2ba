/*
 * Registers the audio, rendering and animation component types, then tells the asset store how to
 * read the asset types they use from JSON. It also adds a hook that runs at each engine's
 * creation. RegisterBuiltinComponents calls it once; a direct second call would pass the hook to
 * AddResetHook again.
 */
#include "platform/Animator.h"
#include "platform/AnimatorController.h"
#include "platform/Assets.h"
#include "platform/AudioClip.h"
#include "platform/AudioMixer.h"
#include "platform/AudioSource.h"
#include "platform/BuiltinComponents.h"
#include "platform/Caustics.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Light.h"
#include "platform/LineRenderer.h"
#include "platform/Material.h"
#include "platform/MeshFilter.h"
#include "platform/MeshRenderer.h"
#include "platform/Projector.h"
#include "platform/RenderSettings.h"
#include "platform/UnderwaterEffect.h"

namespace platform {

void RegisterPresentationComponents() {
  ComponentRegistry::Add<AudioSource>("AudioSource");
  ComponentRegistry::Add<MeshRenderer>("MeshRenderer");
  ComponentRegistry::Add<MeshFilter>("MeshFilter");
  ComponentRegistry::Add<LineRenderer>("LineRenderer");
  ComponentRegistry::Add<Light>("Light");
  ComponentRegistry::Add<Projector>("Projector");
  ComponentRegistry::Add<UnderwaterEffect>("UnderwaterEffect");
  ComponentRegistry::Add<Caustics>("Caustics");
  ComponentRegistry::Add<Animator>("Animator");

  // Each loader pairs a type name with that type's FromJson. AudioClip is the one type here that
  // also gets a catalogue.
  Assets::AddLoader<AudioClip>("AudioClip", &AudioClip::FromJson);
  Assets::AddCatalogue<AudioClip>("audio", "clips");
  Assets::AddLoader<AudioMixer>("AudioMixer", &AudioMixer::FromJson);
  Assets::AddLoader<Material>("Material", &Material::FromJson);
  Assets::AddLoader<AnimatorController>("AnimatorController", &AnimatorController::FromJson);

  // Each engine starts with a fresh look and fresh assets (a test's changed material must not
  // leak into the next).
  Engine::AddResetHook([] {
    // The hook captures nothing and calls static functions only, so it stays valid long after this
    // function returns.
    RenderSettings::Reset();
    QualitySettings::Reset();
    Assets::Clear();
  });
}

}  // namespace platform
